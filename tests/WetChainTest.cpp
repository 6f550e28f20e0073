#include "DSP/HoldOversampler.h"
#include "Engine/WetDelay.h"
#include "ProcessorTestSupport.h"

#include <complex>

using namespace vessin::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr float smallLevel = 0.01f; // low enough for every saturation stage to be linear

// settled after 1 s: the drive's loudness compensation starts at 0 and glides up over 100 ms,
// restarting its glide whenever a block's level ratio rises; 0.5 s windows hold whole periods of
// every test frequency (multiples of 2 Hz)
constexpr int settle = 48000, window = 24000;

using Configure = std::function<void (TestProcessor&)>;

double gainOf (double dB) { return std::pow (10.0, dB / 20.0); }

// small-signal slope of a saturation stage, x := (1 - a)·x + curve(a·x)
double clipStageSlope (double amount) { return 1.0 - amount + amount * 3.375 * gainOf (-4.0); }

double stageCascadeSlope (double amount)
{
    // derivative at 0 of: a = sin v; b = sin (a + a^8 - 0.1); c = sin (b + b^4 - 0.1); d = c + c² - 0.1
    const auto b0 = std::sin (-0.1), db = std::cos (-0.1);
    const auto cArgument = b0 + std::pow (b0, 4.0) - 0.1;
    const auto c0 = std::sin (cArgument);
    const auto dc = std::cos (cArgument) * (1.0 + 4.0 * std::pow (b0, 3.0)) * db;
    return 1.0 - amount + amount * (1.0 + 2.0 * c0) * dc * gainOf (4.0);
}

// the output limiter's make-up gain at its threshold of -0.5 dB
const double limiterMakeUp = 1.5399265 * gainOf (0.5);

juce::AudioBuffer<float> render (const Configure& configure, const juce::AudioBuffer<float>& input, double sampleRate = rate, int blockSize = block)
{
    TestProcessor p;
    configure (p);
    p.prepare (sampleRate, blockSize);
    auto out = input;
    p.processInBlocks (out, blockSize);
    return out;
}

/** Output over input at one frequency, for a small sine. */
double responseDb (const Configure& configure, double frequency)
{
    const auto input = makeSine (2, settle + window, frequency, rate, smallLevel);
    const auto out = render (configure, input);
    return toDb (amplitudeAt (out, 0, frequency, rate, settle, window) / smallLevel);
}

/** The wet path alone: the dry bleed does not follow the wet polarity flip, so half the
    difference of an unflipped and a flipped run is the wet signal without it. */
double wetResponseDb (const Configure& configure, double frequency)
{
    const auto input = makeSine (2, settle + window, frequency, rate, smallLevel);
    auto plain = render (configure, input);
    const auto flipped = render ([&] (TestProcessor& p)
                                 { configure (p); p.set (Param::wetPolarity, 1.0f); },
                                 input);
    plain.addFrom (0, 0, flipped, 0, 0, plain.getNumSamples(), -1.0f);
    return toDb (amplitudeAt (plain, 0, frequency, rate, settle, window) / (2.0 * smallLevel));
}

// analogue prototypes at the pre-warped frequency: the state-variable filters and the
// Butterworth sections are bilinear designs matched at their cut-off
double warped (double f, double fc) { return std::tan (juce::MathConstants<double>::pi * f / rate) / std::tan (juce::MathConstants<double>::pi * fc / rate); }
double secondOrder (double w, double q, bool highPass) { return (highPass ? w * w : 1.0) / std::hypot (1.0 - w * w, w / q); }
double butterworth3 (double w, bool highPass) { return (highPass ? w * w * w : 1.0) / std::sqrt (1.0 + std::pow (w, 6.0)); }

// the resonance peak filter at resonance r: gain factor 14.7·p + 0.3, p = ((r - 0.3) / 9.7)^1.6
double resonancePeak (double r, double fc, double f)
{
    const auto g = 14.7 * std::pow ((r - 0.3) / 9.7, 1.6) + 0.3;
    const auto q = g < 1.0 ? 1.0 : 3.0;
    const auto a = std::sqrt (g), w0 = juce::MathConstants<double>::twoPi * fc / rate;
    const auto alpha = std::sin (w0) / (2.0 * q);
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / rate);
    const auto num = (1.0 + alpha * a) + -2.0 * std::cos (w0) * z + (1.0 - alpha * a) * z * z;
    const auto den = (1.0 + alpha / a) + -2.0 * std::cos (w0) * z + (1.0 - alpha / a) * z * z;
    return std::abs (num / den);
}
} // namespace

//==============================================================================
TEST (WetChain, DefaultsColourTheSignalByFixedGains)
{
    const auto none = [] (TestProcessor&) {};

    // input colour stage, filters (flat at 1 kHz), the resonance branch's -30 dB copy, -0.7 dB,
    // the second colour stages, the -55 dB dry bleed, -0.9 and -4 dB, the limiter's make-up
    const auto wet = stageCascadeSlope (0.1) * (1.0 + gainOf (-30.0) * clipStageSlope (1.0)) * gainOf (-0.7)
                     * clipStageSlope (0.1) * clipStageSlope (0.022);
    const auto expected = (wet + gainOf (-55.0)) * gainOf (-0.9) * gainOf (-4.0) * limiterMakeUp;
    EXPECT_NEAR (responseDb (none, 1000.0), toDb (expected), 0.01);

    // with the wet path cut away by a steep high-pass, the dry bleed is what remains
    const auto bleedOnly = [] (TestProcessor& p)
    {
        p.set (Param::lowCutFrequency, 7500.0f);
        p.set (Param::lowCutSlope, 1.0f);
    };
    EXPECT_NEAR (responseDb (bleedOnly, 30.0), toDb (gainOf (-55.0 - 0.9 - 4.0) * limiterMakeUp), 0.01);
}

TEST (WetChain, SlopeSelectorIsTwelveTwentyFourEighteenDb)
{
    constexpr double cut = 2000.0;
    constexpr float flat = 1.74685f; // the resonance at which the 18 dB slope's peak filter is flat

    struct Case
    {
        bool highCut;
        int slope;
        float resonance;
        double dbPerOctave; // 0: not checked (the peak filter bends the slope)
    };

    const Case cases[] = {
        { false, 0, 0.707f, 12 },
        { false, 1, 0.707f, 24 },
        { false, 2, flat, 18 },
        { false, 2, 0.707f, 0 },
        { true, 0, 0.707f, 0 },
        { true, 1, 0.707f, 0 },
        { true, 2, 0.707f, 0 },
    };

    for (auto& c : cases)
    {
        const Configure on = [&] (TestProcessor& p)
        {
            p.set (c.highCut ? Param::highCutFrequency : Param::lowCutFrequency, (float) cut);
            p.set (c.highCut ? Param::highCutSlope : Param::lowCutSlope, (float) c.slope);
            p.set (c.highCut ? Param::highCutResonance : Param::lowCutResonance, c.resonance);
        };
        const Configure off = [&] (TestProcessor& p)
        {
            on (p);
            p.set (c.highCut ? Param::highCutOn : Param::lowCutOn, 0.0f);
        };

        // one and two octaves into the stop band; the high cut's fall steepens towards the
        // Nyquist frequency, which the pre-warped prototypes account for
        const double frequencies[] = { c.highCut ? 2.0 * cut : cut / 2.0, c.highCut ? 4.0 * cut : cut / 4.0 };
        double measured[2];

        for (int k = 0; k < 2; ++k)
        {
            const auto f = frequencies[k];
            measured[k] = wetResponseDb (on, f) - wetResponseDb (off, f);

            const auto w = warped (f, cut);
            const auto q = (double) c.resonance;
            const auto gain = c.slope == 0   ? secondOrder (w, q, ! c.highCut)
                              : c.slope == 1 ? std::pow (secondOrder (w, q, ! c.highCut), 2.0)
                                             : butterworth3 (w, ! c.highCut) * resonancePeak (q, cut, f);
            EXPECT_NEAR (measured[k], toDb (gain), 0.05) << "high cut " << c.highCut << ", slope " << c.slope << ", " << f << " Hz";
        }

        if (c.dbPerOctave > 0)
        {
            EXPECT_NEAR (measured[0] - measured[1], c.dbPerOctave, 0.6) << "slope " << c.slope;
        }
    }
}

TEST (WetChain, BandCurvesAtTheirCentre)
{
    struct Case
    {
        int band, curve, peakType;
        double centreDb; // NaN: a notch, deep at its centre
    };

    const auto notch = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { 1, 3, 0, 0.0 }, // band-pass, unity at the centre
        { 1, 5, 1, 6.0206 }, // bell, gain factor 2
        { 1, 0, 1, notch },
        { 2, 4, 1, 6.0206 },
        { 2, 2, 0, notch },
    };

    for (auto& c : cases)
    {
        const auto band = [&] (TestProcessor& p, bool active)
        {
            p.set (c.band == 1 ? Param::bandOneFrequency : Param::bandTwoFrequency, 1000.0f);
            p.set (c.band == 1 ? Param::bandOneCurve : Param::bandTwoCurve, (float) c.curve);
            p.set (c.band == 1 ? Param::bandOnePeakType : Param::bandTwoPeakType, (float) c.peakType);
            p.set (c.band == 1 ? Param::bandOneOn : Param::bandTwoOn, active ? 1.0f : 0.0f);
        };

        const auto gain = wetResponseDb ([&] (TestProcessor& p)
                                         { band (p, true); },
                                         1000.0)
                          - wetResponseDb ([&] (TestProcessor& p)
                                           { band (p, false); },
                                           1000.0);

        if (std::isnan (c.centreDb))
        {
            EXPECT_LT (gain, -40.0) << "band " << c.band << " curve " << c.curve;
        }
        else
        {
            EXPECT_NEAR (gain, c.centreDb, 0.02) << "band " << c.band << " curve " << c.curve;
        }
    }
}

TEST (WetChain, WetPolarityFlipsEverythingButTheDryBleed)
{
    // plain + flipped leaves twice the bleed: -55 dB, then -0.9 and -4 dB and the limiter's make-up
    const auto input = makeSine (2, settle + window, 1000.0, rate, smallLevel);
    auto sum = render ([] (TestProcessor&) {}, input);
    const auto flipped = render ([] (TestProcessor& p)
                                 { p.set (Param::wetPolarity, 1.0f); },
                                 input);
    sum.addFrom (0, 0, flipped, 0, 0, sum.getNumSamples());

    const auto bleed = amplitudeAt (sum, 0, 1000.0, rate, settle, window) / (2.0 * smallLevel);
    EXPECT_NEAR (toDb (bleed), toDb (gainOf (-59.9) * limiterMakeUp), 0.05);
}

TEST (WetChain, MixBlendsDryAndWetAndDryPolarityFlipsTheDry)
{
    const auto input = makeNoise (2, 16384, 0.3f, 5);
    const auto wet = render ([] (TestProcessor&) {}, input);

    // fully dry: the input itself, inverted with the dry polarity flip
    const auto dry = render ([] (TestProcessor& p)
                             { p.set (Param::mix, 1.0f); },
                             input);
    const auto inverted = render ([] (TestProcessor& p)
                                  { p.set (Param::mix, 1.0f); p.set (Param::dryPolarity, 1.0f); },
                                  input);

    // a quarter dry, set after the first block: glides for 50 ms, then 0.25 dry + 0.75 wet
    TestProcessor quarter;
    quarter.prepare (rate, block);
    auto out = input;
    juce::AudioBuffer<float> b (2, block);
    for (int start = 0; start < input.getNumSamples(); start += block)
    {
        if (start == block)
            quarter.set (Param::mix, 0.25f);
        for (int ch = 0; ch < 2; ++ch)
            b.copyFrom (ch, 0, input, ch, start, block);
        quarter.process (b);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, b, ch, 0, block);
    }

    const auto blend = [&] (int ch, int i)
    { return 0.25f * input.getSample (ch, i) + 0.75f * wet.getSample (ch, i); };
    const auto glideEnd = block + (int) (0.05 * rate);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = input.getSample (ch, i);
            ASSERT_EQ (dry.getSample (ch, i), x) << i;
            ASSERT_EQ (inverted.getSample (ch, i), -x) << i;

            if (i < block)
            {
                ASSERT_EQ (out.getSample (ch, i), wet.getSample (ch, i)) << i;
            }
            else if (i >= glideEnd)
            {
                ASSERT_NEAR (out.getSample (ch, i), blend (ch, i), 2.0e-6f) << i;
            }
        }

    // halfway through the glide: an eighth dry
    const auto i = block + (int) (0.025 * rate);
    EXPECT_NEAR (out.getSample (0, i), 0.125f * input.getSample (0, i) + 0.875f * wet.getSample (0, i), 1.0e-3f);
}

TEST (WetChain, DrivePositionZeroDrivesBeforeTheFilters)
{
    // a 100 Hz sine, driven hard, under a steep 1 kHz high-pass: driven before the filters, its
    // third harmonic passes the high-pass far better than the fundamental; driven after them, the
    // drive only sees what the high-pass left and adds next to nothing
    const auto input = makeSine (2, settle + window, 100.0, rate, 0.3f);
    const auto thirdOverFirst = [&] (float position)
    {
        const auto out = render ([position] (TestProcessor& p)
                                 {
            p.set (Param::drive, 1.0f);
            p.set (Param::drivePosition, position);
            p.set (Param::lowCutFrequency, 1000.0f);
            p.set (Param::lowCutSlope, 1.0f); },
                                 input);
        return toDb (amplitudeAt (out, 0, 300.0, rate, settle, window) / amplitudeAt (out, 0, 100.0, rate, settle, window));
    };

    EXPECT_GT (thirdOverFirst (0.0f), 0.0);
    EXPECT_LT (thirdOverFirst (1.0f), -30.0);
}

TEST (WetChain, DelayPositionChoosesTheDelayedPath)
{
    constexpr double sampleRate = 44100.0;
    constexpr int delay = 441; // 10 ms
    const auto input = makeNoise (2, 16384, 0.3f, 11);

    const auto run = [&] (float delayMs, float position, float mix)
    {
        return render ([=] (TestProcessor& p)
                       {
            p.set (Param::wetDelay, delayMs);
            p.set (Param::delayPosition, position);
            p.set (Param::mix, mix); },
                       input,
                       sampleRate);
    };

    const auto wet = run (0.0f, 0.0f, 0.0f);
    const auto delayedWet = run (10.0f, 0.0f, 0.0f);
    const auto undelayedWet = run (10.0f, 1.0f, 0.0f);
    const auto delayedDry = run (10.0f, 1.0f, 1.0f);
    const auto undelayedDry = run (10.0f, 0.0f, 1.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 8192; i < input.getNumSamples(); ++i)
        {
            ASSERT_NEAR (delayedWet.getSample (ch, i), wet.getSample (ch, i - delay), 1.0e-6f) << i;
            ASSERT_EQ (undelayedWet.getSample (ch, i), wet.getSample (ch, i)) << i;
            ASSERT_EQ (delayedDry.getSample (ch, i), input.getSample (ch, i - delay)) << i;
            ASSERT_EQ (undelayedDry.getSample (ch, i), input.getSample (ch, i)) << i;
        }
}

TEST (WetChain, WetDelayGlidesToWholeSamples)
{
    // 99 ms at 44.1 kHz is 4365.9 samples: the glide ends at 4365 after 44100 steps, two per
    // sample period in stereo, so 22050 sample periods (50 blocks of 441)
    constexpr int blockSize = 441;
    TestProcessor p;
    p.set (Param::delayPosition, 1.0f); // delay the dry path, heard alone at full mix
    p.set (Param::mix, 1.0f);
    p.prepare (44100.0, blockSize);

    juce::AudioBuffer<float> b (2, blockSize);
    const auto impulseComesOutAfter = [&] (int blocksToListen)
    {
        int found = -1;
        for (int k = 0; k < blocksToListen; ++k)
        {
            b.clear();
            if (k == 0)
                b.setSample (0, 0, 1.0f);
            p.process (b);
            for (int i = 0; i < blockSize; ++i)
                if (b.getSample (0, i) != 0.0f)
                {
                    EXPECT_EQ (found, -1) << "the impulse came out twice";
                    found = k * blockSize + i;
                }
        }
        return found;
    };

    p.setAndApply ({ { Param::wetDelay, 99.0f } });
    EXPECT_EQ (p->getWetDelayTarget(), 43650000);
    EXPECT_EQ (impulseComesOutAfter (1), 0); // the glide starts from no delay

    for (int k = 1; k < 50; ++k)
    {
        b.clear();
        p.process (b);
    }
    EXPECT_EQ (impulseComesOutAfter (11), 4365);
}

TEST (WetChain, CrosstalkOnlyForStereoWithRangeTwo)
{
    // a sine on the left only, with full drive (crosstalk level -55 dB)
    auto input = makeSine (2, settle + window, 1000.0, rate, 0.1f);
    input.clear (1, 0, input.getNumSamples());

    const auto run = [&] (float range2)
    {
        return render ([range2] (TestProcessor& p)
                       {
            p.set (Param::drive, 1.0f);
            p.set (Param::bandTwoRange, range2); },
                       input);
    };

    // (a trace does reach the right channel without crosstalk: each stage cascade has one DC
    // blocker, shared by both channels, whose ripple follows the left signal at about -86 dB)
    const auto without = run (0.0f);
    EXPECT_LT (toDb (amplitudeAt (without, 1, 1000.0, rate, settle, window) / amplitudeAt (without, 0, 1000.0, rate, settle, window)), -80.0);

    // the crosstalk stage (+4.5 dB for a small signal) and the 496 Hz high-pass (-0.25 dB) shape it
    const auto with = run (1.0f);
    const auto leak = toDb (amplitudeAt (with, 1, 1000.0, rate, settle, window) / amplitudeAt (with, 0, 1000.0, rate, settle, window));
    EXPECT_NEAR (leak, -55.0 + 4.5 - 0.25, 1.0);

    // mono never gets crosstalk
    const auto mono = makeSine (1, settle, 1000.0, rate, 0.1f);
    const auto monoRun = [&] (float range2)
    {
        return render ([range2] (TestProcessor& p)
                       {
            EXPECT_TRUE (p.setLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));
            p.set (Param::drive, 1.0f);
            p.set (Param::bandTwoRange, range2); },
                       mono);
    };
    const auto a = monoRun (0.0f), b = monoRun (1.0f);
    for (int i = 0; i < settle; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST (WetChain, LatencyFollowsTheOversamplingType)
{
    using Oversampler = juce::dsp::Oversampling<float>;
    const auto frameworkLatency = [] (size_t order)
    {
        Oversampler os (2, order, Oversampler::filterHalfBandFIREquiripple, true, false);
        os.initProcessing (block);
        return (int) os.getLatencyInSamples();
    };
    const auto ownLatency = [] (double sampleRate)
    {
        HoldOversampler os;
        os.prepare ({ sampleRate, (juce::uint32) block, 2 });
        return (int) os.getLatencyInSamples();
    };

    struct Case
    {
        float x2, type;
        double sampleRate;
        int latency; // per oversampled section; two sections
    };

    const Case cases[] = {
        { 0, 1, 48000, 0 },
        { 1, 0, 48000, ownLatency (48000) },
        { 1, 1, 48000, frameworkLatency (1) },
        { 1, 2, 48000, frameworkLatency (3) },
        { 1, 2, 96000, frameworkLatency (2) },
        { 1, 2, 176400, 0 },
    };

    for (auto& c : cases)
    {
        TestProcessor p;
        p.set (Param::oversampling, c.x2);
        p.set (Param::oversamplingType, c.type);
        p.set (Param::mix, 0.0f);
        p.prepare (c.sampleRate, block);
        EXPECT_EQ (p->getLatencySamples(), 2 * c.latency) << "type " << c.type << " at " << c.sampleRate;

        // the wet path lags the input by the reported latency (give or take the cut filters'
        // group delay): the lag of the largest cross-correlation of output and input
        const auto input = makeNoise (2, 8 * block, 0.3f, 3);
        auto out = input;
        p.processInBlocks (out, block);

        int bestLag = -1;
        double best = 0.0;
        for (int lag = 0; lag < 300; ++lag)
        {
            double sum = 0.0;
            for (int i = 4 * block; i < out.getNumSamples(); ++i)
                sum += (double) out.getSample (0, i) * input.getSample (0, i - lag);
            if (sum > best)
            {
                best = sum;
                bestLag = lag;
            }
        }
        EXPECT_NEAR (bestLag, 2 * c.latency, 2) << "type " << c.type << " at " << c.sampleRate;
    }

    // switching oversampling on and off changes the reported latency at once
    TestProcessor p;
    p.prepare (48000, block);
    p.set (Param::oversampling, 1.0f);
    EXPECT_EQ (p->getLatencySamples(), 2 * frameworkLatency (1));
    p.set (Param::oversampling, 0.0f);
    EXPECT_EQ (p->getLatencySamples(), 0);
}

TEST (WetChain, FrequencySmootherStepsOncePerBlock)
{
    // a follower-driven band at speed "3.0" ramps over 22 steps at 44.1 kHz, one per block
    for (const int blockSize : { 64, 512 })
    {
        TestProcessor p;
        p.set (Param::followerOneOn, 1.0f);
        p.set (Param::followerOneRoute, 1.0f);
        p.set (Param::followerOneSpeed, 0.0015f);
        p.set (Param::bandOneFrequency, 1000.0f);
        p.prepare (44100.0, blockSize);
        ASSERT_EQ (p->getSmootherRampLength (FilterSetVessinAudioProcessor::bandOneSmootherIndex), 22);

        juce::AudioBuffer<float> b (2, blockSize);
        b.clear();
        p.process (b);
        const auto from = p->getParameterValue (Param::bandOneFrequency);
        EXPECT_EQ (p->getLastAppliedBandOne(), from);

        p.set (Param::bandOneFrequency, 2000.0f);
        const auto to = p->getParameterValue (Param::bandOneFrequency);
        int blocks = 0;
        while (p->getLastAppliedBandOne() != to && blocks < 100)
        {
            b.clear();
            p.process (b);
            ++blocks;
            if (blocks == 11)
            {
                EXPECT_NEAR (p->getLastAppliedBandOne(), (from + to) / 2.0f, 0.01f);
            }
        }
        EXPECT_EQ (blocks, 22) << "blocks of " << blockSize << " samples";
    }
}

TEST (WetChain, DriveSetsStagesModulesAndMojo)
{
    TestProcessor p;
    p.prepare (44100.0, block);
    p.setAndApply ({ { Param::drive, 0.5f } });

    const float stages[] = { 0.5005f, 0.4505f, 0.4005f, 0.3505f, 0.3005f, 0.2505f };
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (p->getDriveStage (k).getAmount(), stages[k]) << "stage " << k + 1;

    const auto& compressorSettings = p->getCompressorModule().getSettings();
    EXPECT_NEAR (compressorSettings.releaseSeconds, 0.0005055f, 1.0e-9f);
    EXPECT_NEAR (compressorSettings.attackSeconds, -0.0000475f, 1.0e-9f); // negative from drive 0.4691 upward
    EXPECT_FLOAT_EQ (compressorSettings.kneeDb, 6.65f);
    EXPECT_FLOAT_EQ (p->getColourModule (0).getSettings().saturation, 1.1f);

    const auto b = std::pow (0.5, 0.35) * 0.087413;
    EXPECT_FLOAT_EQ (p->getMojoStage (0).getAmount(), (float) (0.1922 + b));
    EXPECT_FLOAT_EQ (p->getMojoStage (1).getAmount(), (float) (0.0172 + b));
}

// At rest the delay takes whole blocks into its ring and out again: every sample comes out exactly
// `delay` samples later, across block edges, the ring's wrap and blocks longer than the ring has
// room for beside the delay (the last one below).
TEST (WetChain, WetDelayAtRestGivesEachSampleDelayBehind)
{
    EngineSettings settings;
    settings.wetDelayMs = 99.0f;
    WetDelay delay;
    delay.prepare (44100, 1, settings); // 4365 samples, without a glide

    constexpr int expectedDelay = 4365;
    int position = 0;
    for (const int length : { 1, 512, 30000, 17, 20000, 44000 })
    {
        juce::AudioBuffer<float> b (1, length);
        for (int i = 0; i < length; ++i)
            b.setSample (0, i, (float) (position + i + 1));
        delay.process (b);
        for (int i = 0; i < length; ++i)
        {
            const auto source = position + i - expectedDelay;
            ASSERT_EQ (b.getSample (0, i), source >= 0 ? (float) (source + 1) : 0.0f) << "block of " << length << ", sample " << i;
        }
        position += length;
    }
}
