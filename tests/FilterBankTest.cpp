/*
 * Checks `FilterBank` both as a set of designs and as a processor. Coefficients and magnitude
 * responses are compared with closed-form filter formulas, with each stage's five coefficients
 * read as b0, b1, b2, a1, a2. The processing tests check that a bypassed stage passes samples
 * untouched while its state keeps running, that channels keep separate states, and that
 * neighbouring filters run inside the bank's loop match running them in turn. The `Bank` helper
 * bypasses every stage it is not given, so a single section's response can be measured through
 * `getMagnitudeForFrequency` or by feeding it a sine.
 */
#include "DSP/FilterBank.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Turns an amplitude ratio into decibels: a gain of 2 gives 6.0206 dB and 1/√2 gives −3.01 dB.
double dB (double gain) { return 20.0 * std::log10 (gain); }

// bilinear designs match their analogue prototype at the pre-warped frequency
double warp (double f, double fs) { return std::tan (juce::MathConstants<double>::pi * f / fs); }

/** A bank with only the given stages active. */
struct Bank
{
    // Prepares two channels with 512-sample blocks. A stage stays active only if its index is in
    // `activeStages`.
    Bank (double fs, std::initializer_list<int> activeStages)
    {
        bank.prepare ({ fs, 512, 2 });
        for (int s = 0; s < FilterBank::numStages; ++s)
            bank.bypass[(size_t) s] = std::find (activeStages.begin(), activeStages.end(), s) == activeStages.end();
    }

    /** Gain measured by running a sine through the bank, after the transient. */
    double measuredGain (double f)
    {
        // Starts from cleared state, so an earlier measurement on the same bank cannot leak into
        // this one.
        bank.reset();
        const auto fs = bank.getSampleRate();
        const int n = (int) fs; // one second
        juce::AudioBuffer<float> buffer (1, n);
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * f * i / fs));
        bank.process (buffer);
        // Takes the peak of the second half only; the first half second is left for the transient
        // to die away.
        return buffer.getMagnitude (0, n / 2, n / 2);
    }

    FilterBank bank;
};
} // namespace

// An unprepared bank holds all-zero coefficients, which output silence, and both band frequencies
// start at 500 Hz.
TEST (FilterBank, StartsSilentWithZeroCoefficients)
{
    FilterBank bank;
    for (int s = 0; s < FilterBank::numStages; ++s)
        for (auto c : bank.getCoefficients (s))
            EXPECT_EQ (c, 0.0f);
    EXPECT_EQ (bank.getBandOneFrequency(), 500.0f);
    EXPECT_EQ (bank.getBandTwoFrequency(), 500.0f);
}

// The first- and second-order sections together form a third-order Butterworth, whose gain is
// 1/√(1+x⁶) with x the ratio of pre-warped cut-off to frequency. At f = fc, x = 1 and both cuts
// sit at −3.01 dB.
TEST (FilterBank, ThirdOrderButterworthCuts)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        for (double fc : { 20.0, 150.0, 1000.0, 7500.0 })
        {
            Bank highPass (fs, { FilterBank::lowCutFirstOrder, FilterBank::lowCutSecondOrder });
            highPass.bank.updateLowCutoffFilter ((float) fc);

            Bank lowPass (fs, { FilterBank::highCutFirstOrder, FilterBank::highCutSecondOrder });
            lowPass.bank.updateHighCutoffFilter ((float) fc);

            for (double ratio : { 0.25, 0.5, 1.0, 2.0, 4.0 })
            {
                const auto f = fc * ratio;
                // Skips frequencies near Nyquist. For example, at 44.1 kHz with fc 7500 the ratio
                // 4 gives 30 kHz, which is at least 19845 Hz and is dropped, while 15 kHz is kept.
                if (f >= fs * 0.45)
                    continue;

                const auto x = warp (fc, fs) / warp (f, fs);
                const auto expectedHighPass = dB (1.0 / std::sqrt (1.0 + std::pow (x, 6.0)));
                const auto expectedLowPass = dB (1.0 / std::sqrt (1.0 + std::pow (1.0 / x, 6.0)));
                SCOPED_TRACE (juce::String (fs) + " Hz, cut-off " + juce::String (fc) + ", at " + juce::String (f));

                // single-precision coefficients: a few hundredths of a dB, more deep in the stop band; at 20 Hz
                // the poles sit within 0.3 % of the unit circle and the float rounding of the coefficients shows
                const auto tolerance = [fc] (double expected)
                { return (fc < 100.0 ? 0.25 : 0.02) + std::abs (expected) * 0.01; };
                // For fc 1000 and an expected −30 dB, the tolerance is 0.02 + 0.3 = 0.32 dB; below
                // 100 Hz the base widens to 0.25.
                EXPECT_NEAR (dB (highPass.bank.getMagnitudeForFrequency (f)), expectedHighPass, tolerance (expectedHighPass));
                EXPECT_NEAR (dB (lowPass.bank.getMagnitudeForFrequency (f)), expectedLowPass, tolerance (expectedLowPass));
            }

            // 18 dB per octave well inside the high-pass stop band
            if (fc >= 1000.0)
            {
                // A third-order slope falls about 18 dB per octave, so going from fc/4 down to
                // fc/8 must cost close to 18 dB.
                EXPECT_NEAR (dB (highPass.bank.getMagnitudeForFrequency (fc / 8.0)) - dB (highPass.bank.getMagnitudeForFrequency (fc / 4.0)), -18.0, 0.2);
            }
        }
    }
}

// Pins the closed-form coefficients for a 1 kHz low cut at 44.1 kHz, with n = tan(π·fc/fs). The
// first-order section has b2 and a2 at zero. The second-order denominator 1 + n + n² is the s² + s
// + 1 factor that, with the first-order s + 1, makes up the third-order Butterworth.
TEST (FilterBank, CutCoefficientsAt44k)
{
    FilterBank bank;
    bank.prepare ({ 44100.0, 512, 1 });
    bank.updateLowCutoffFilter (1000.0f);

    const auto n = std::tan (juce::MathConstants<float>::pi * 1000.0f / 44100.0f);
    const auto first = bank.getCoefficients (FilterBank::lowCutFirstOrder);
    EXPECT_FLOAT_EQ (first[0], 1.0f / (n + 1.0f));
    EXPECT_FLOAT_EQ (first[1], -1.0f / (n + 1.0f));
    EXPECT_FLOAT_EQ (first[3], (n - 1.0f) / (n + 1.0f));
    EXPECT_EQ (first[2], 0.0f);
    EXPECT_EQ (first[4], 0.0f);

    const auto c = 1.0f / (1.0f + n + n * n);
    const auto second = bank.getCoefficients (FilterBank::lowCutSecondOrder);
    EXPECT_FLOAT_EQ (second[0], c);
    EXPECT_FLOAT_EQ (second[1], -2.0f * c);
    EXPECT_FLOAT_EQ (second[2], c);
    EXPECT_FLOAT_EQ (second[3], 2.0f * c * (n * n - 1.0f));
    EXPECT_FLOAT_EQ (second[4], c * (1.0f - n + n * n));
}

// A curve without `bellPeak` acts as a band-pass with unity gain at its centre. With `bellPeak` it
// is a bell with a gain factor of 2 there, whether or not `halveQ` is set.
TEST (FilterBank, BandCurvesAtTheirCentre)
{
    struct Case
    {
        FilterBank::Balance curve;
        bool bellPeak, halveQ;
        double expectedCentreDb;
    };

    const Case cases[] = {
        { FilterBank::peak1, false, false, 0.0 }, // band-pass: unity gain at the centre
        { FilterBank::peak3, false, true, 0.0 },
        { FilterBank::peak1, true, false, 6.0206 }, // bell: gain factor 2
        { FilterBank::peak2, true, true, 6.0206 },
    };

    for (double fs : { 44100.0, 96000.0 })
        for (double f : { 100.0, 1000.0, 8000.0 })
            for (auto& c : cases)
            {
                // Only `bandOne` runs, so the magnitude read is that band's alone.
                Bank band (fs, { FilterBank::bandOne });
                band.bank.updateNotchPeakFilter1 ((float) f, c.curve, 1.8f, c.bellPeak, c.halveQ);
                EXPECT_NEAR (dB (band.bank.getMagnitudeForFrequency (f)), c.expectedCentreDb, 0.01)
                    << fs << " " << f << " curve " << c.curve << " bell " << c.bellPeak;
                // far from the centre a band-pass falls away and a bell returns to unity
                const auto far = dB (band.bank.getMagnitudeForFrequency (f / 8.0));
                // At an eighth of the centre frequency a band-pass must be at least 10 dB down,
                // while a bell must be back within 0.5 dB of unity.
                if (! c.bellPeak)
                    EXPECT_LT (far, -10.0);
                else
                    EXPECT_NEAR (far, 0.0, 0.5);
            }
}

// Each notch curve must be over 60 dB deep in the computed response and over 40 dB deep when a
// sine is measured through it, and flat at 100 Hz. Swapping both flags afterwards must leave its
// coefficients unchanged.
TEST (FilterBank, NotchIsDeepAtItsCentreAndMuPlaysNoPart)
{
    for (auto curve : { FilterBank::notch3, FilterBank::notch2, FilterBank::notch1 })
    {
        Bank band (48000.0, { FilterBank::bandTwo });
        band.bank.updateNotchPeakFilter2 (1000.0f, curve, 4.36f, true, false);
        const auto withoutMu = band.bank.getCoefficients (FilterBank::bandTwo);
        EXPECT_LT (dB (band.bank.getMagnitudeForFrequency (1000.0)), -60.0);
        EXPECT_LT (dB (band.measuredGain (1000.0)), -40.0);
        EXPECT_NEAR (dB (band.bank.getMagnitudeForFrequency (100.0)), 0.0, 0.2);

        band.bank.updateNotchPeakFilter2 (1000.0f, curve, 4.36f, false, true);
        EXPECT_EQ (band.bank.getCoefficients (FilterBank::bandTwo), withoutMu);
    }
}

// With `halveQ` set, a Q of 6.6 must give exactly the coefficients of 3.3 without it.
TEST (FilterBank, MuHalvesThePeakQ)
{
    FilterBank a, b;
    a.prepare ({ 44100.0, 64, 1 });
    b.prepare ({ 44100.0, 64, 1 });
    a.updateNotchPeakFilter1 (2000.0f, FilterBank::peak2, 6.6f, true, true);
    b.updateNotchPeakFilter1 (2000.0f, FilterBank::peak2, 3.3f, true, false);
    EXPECT_EQ (a.getCoefficients (FilterBank::bandOne), b.getCoefficients (FilterBank::bandOne));
}

// An out-of-range curve value such as 7 is stored along with the new frequency, but the previous
// band coefficients stay in place.
TEST (FilterBank, CurveBeyondPeak3StoresTheFrequencyOnly)
{
    FilterBank bank;
    bank.prepare ({ 44100.0, 64, 1 });
    bank.updateNotchPeakFilter1 (1000.0f, FilterBank::peak1, 1.0f, true, false);
    const auto before = bank.getCoefficients (FilterBank::bandOne);

    bank.updateNotchPeakFilter1 (3000.0f, (FilterBank::Balance) 7, 1.0f, true, false);
    EXPECT_EQ (bank.getBandOneFrequency(), 3000.0f);
    EXPECT_EQ ((int) bank.getLastCurve(), 7);
    EXPECT_EQ (bank.getCoefficients (FilterBank::bandOne), before);
}

TEST (FilterBank, BellClampsItsFrequencyAtTwoHertz)
{
    const auto low = FilterBank::designBand (0.5f, 44100.0f, FilterBank::peak1, 1.0f, true, false);
    const auto two = FilterBank::designBand (2.0f, 44100.0f, FilterBank::peak1, 1.0f, true, false);
    EXPECT_EQ (low, two);
}

TEST (FilterBank, BypassedStagePassesInputButKeepsItsState)
{
    juce::AudioBuffer<float> input (2, 256);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    // only the first-order section of the low cut differs between the two banks
    FilterBank running, bypassed;
    // Both banks are set up identically, with only the first-order low cut active.
    for (auto* bank : { &running, &bypassed })
    {
        bank->prepare ({ 44100.0, 256, 2 });
        bank->updateLowCutoffFilter (300.0f);
        for (int s = 0; s < FilterBank::numStages; ++s)
            bank->bypass[(size_t) s] = s != FilterBank::lowCutFirstOrder;
    }
    // Now every stage of this bank is bypassed, so its output must equal the input bit for bit.
    bypassed.bypass[FilterBank::lowCutFirstOrder] = true;

    auto a = input, b = input;
    running.process (a);
    bypassed.process (b);

    // bit-identical pass-through while bypassed
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (b.getSample (ch, i), input.getSample (ch, i));

    // switched back in, it continues from the state it kept, not from silence
    bypassed.bypass[FilterBank::lowCutFirstOrder] = false;
    // If the bypassed stage had not advanced its state in the first block, these second-block
    // outputs would differ from the bank that ran all along.
    a = input;
    b = input;
    running.process (a);
    bypassed.process (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i));
}

// With every stage bypassed the six keep their states running side by side: each stage, switched
// back in on its own, continues exactly as one that ran in all along on the same input
TEST (FilterBank, EveryStageBypassedKeepsEachStatesRunning)
{
    juce::AudioBuffer<float> input (2, 300);
    juce::Random random (11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    // For each stage, `runningAlone` runs that stage from the start, while `atRest` bypasses
    // everything in block 0 and enables the stage for block 1.
    for (int stage = 0; stage < FilterBank::numStages; ++stage)
    {
        SCOPED_TRACE (stage);
        FilterBank atRest, runningAlone;
        for (auto* bank : { &atRest, &runningAlone })
        {
            bank->prepare ({ 48000.0, 300, 2 });
            bank->updateLowCutoffFilter (120.0f);
            bank->updateHighCutoffFilter (7000.0f);
            bank->updateNotchPeakFilter1 (600.0f, FilterBank::peak3, 2.0f, true, false);
            bank->updateNotchPeakFilter2 (2500.0f, FilterBank::notch2, 3.0f, false, false);
            for (int s = 0; s < FilterBank::numStages; ++s)
                bank->bypass[(size_t) s] = true;
        }
        runningAlone.bypass[(size_t) stage] = false;

        for (int block = 0; block < 2; ++block)
        {
            auto a = input, b = input;
            atRest.process (a);
            runningAlone.process (b);
            // passed through untouched in the first block, then as the stage that ran all along
            const auto& expected = block == 0 ? input : b;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (a.getSample (ch, i), expected.getSample (ch, i)) << "block " << block << ", channel " << ch << ", sample " << i;
            // Switched on after block 0's check, so block 1 shows the state that was kept during
            // bypass.
            atRest.bypass[(size_t) stage] = false;
        }
    }
}

// Only the second-order high cut runs. An impulse on the left must leave the right channel at
// zero, so the channels share no state.
TEST (FilterBank, ChannelsShareCoefficientsButNotState)
{
    FilterBank bank;
    bank.prepare ({ 44100.0, 64, 2 });
    for (int s = 0; s < FilterBank::numStages; ++s)
        bank.bypass[(size_t) s] = s != FilterBank::highCutSecondOrder;
    bank.updateHighCutoffFilter (2000.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f); // impulse on the left only
    bank.process (buffer);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 64), 0.0f);
    EXPECT_GT (buffer.getMagnitude (0, 0, 64), 0.0f);

    // a three-channel buffer: only the prepared channels are filtered
    juce::AudioBuffer<float> wide (3, 16);
    wide.clear();
    wide.setSample (2, 0, 1.0f);
    bank.process (wide);
    // The third channel is beyond the two prepared, so the impulse passes unfiltered and stays
    // exactly 1.0.
    EXPECT_EQ (wide.getSample (2, 0), 1.0f);
}

// The cut filters run inside the bank's loop give the samples and states of running them block
// after block around it: for every count of filters before and after, two channels side by side
// or one alone, blocks shorter than the chain of units, and where a filter lacks a state for a
// channel (then they run on their own)
TEST (FilterBank, NeighboursInItsLoopGiveTheSamplesOfRunningThemInTurn)
{
    // Every stage is designed and `bandTwo` is bypassed. The two high-pass filters go before the
    // bank and the two low-pass filters after it, each prepared for `filterChannels` channels.
    struct Setup
    {
        FilterBank bank;
        StateVariableFilter before[2], after[2];

        explicit Setup (int filterChannels)
        {
            bank.prepare ({ 48000.0, 512, 2 });
            bank.updateLowCutoffFilter (80.0f);
            bank.updateHighCutoffFilter (9000.0f);
            bank.updateNotchPeakFilter1 (700.0f, FilterBank::peak2, 2.0f, true, false);
            bank.updateNotchPeakFilter2 (3000.0f, FilterBank::notch1, 4.0f, false, false);
            bank.bypass[(size_t) FilterBank::bandTwo] = true; // bypassed, but its state keeps running
            for (auto& f : before)
            {
                f.prepare ({ 48000.0, 512, (juce::uint32) filterChannels });
                f.setType (StateVariableFilter::Type::highpass);
                f.setCutoffFrequency (150.0f);
                f.setResonance (1.3f);
            }
            for (auto& f : after)
            {
                f.prepare ({ 48000.0, 512, (juce::uint32) filterChannels });
                f.setType (StateVariableFilter::Type::lowpass);
                f.setCutoffFrequency (5000.0f);
            }
        }
    };

    // two channels go side by side, one alone
    for (const int bufferChannels : { 2, 1 })
      for (const int filterChannels : { 2, 1 })
        for (int numBefore = 0; numBefore <= 2; ++numBefore)
            for (int numAfter = 0; numAfter <= 2; ++numAfter)
            {
                SCOPED_TRACE (testing::Message() << numBefore << " before, " << numAfter << " after, filters of " << filterChannels << " channels, buffer of " << bufferChannels);
                // Two identical setups: `together` hands its own filters to the bank through
                // `Neighbours`, while `inTurn` runs before, bank and after as separate passes.
                Setup together (filterChannels), inTurn (filterChannels);
                FilterBank::Neighbours neighbours;
                neighbours.numBefore = numBefore;
                neighbours.numAfter = numAfter;
                for (int j = 0; j < 2; ++j)
                {
                    neighbours.before[j] = &together.before[j];
                    neighbours.after[j] = &together.after[j];
                }

                // Seeded from the counts, so each combination gets its own input, while both
                // setups see the same samples.
                juce::Random random (numBefore * 3 + numAfter);
                // The four blocks run in sequence on the same setups, so states carry across them.
                // The lengths 1 and 5 are shorter than the chain of units.
                for (const int length : { 300, 1, 5, 512 })
                {
                    juce::AudioBuffer<float> input (bufferChannels, length);
                    for (int ch = 0; ch < bufferChannels; ++ch)
                        for (int i = 0; i < length; ++i)
                            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

                    auto a = input;
                    together.bank.process (a, neighbours);

                    auto b = input;
                    juce::dsp::AudioBlock<float> block (b);
                    for (int j = 0; j < numBefore; ++j)
                        inTurn.before[j].process (juce::dsp::ProcessContextReplacing<float> (block));
                    inTurn.bank.process (b);
                    for (int j = 0; j < numAfter; ++j)
                        inTurn.after[j].process (juce::dsp::ProcessContextReplacing<float> (block));

                    // Equality is required bit for bit, not within a tolerance.
                    for (int ch = 0; ch < bufferChannels; ++ch)
                        for (int i = 0; i < length; ++i)
                            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block of " << length << ", channel " << ch << ", sample " << i;
                }
            }
}
