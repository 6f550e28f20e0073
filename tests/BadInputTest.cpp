/*
 * Feeds a freshly built TestProcessor hostile conditions and checks that its output and its
 * internal state stay finite. One test puts NaN, infinite and huge samples into a single block and
 * requires the last half second to come back to the level of an untouched reference run. Another
 * test sweeps sample rates and uneven host block sizes, including zero, larger than prepared, and
 * empty blocks around a bypass toggle. A third test sets filter frequencies near or above Nyquist
 * at low rates, both before and during playback, and checks that the noise does not build up.
 */
#include "ProcessorTestSupport.h"

#include <limits>

using namespace vessin::test;

namespace
{
// Used both as the maximum block size given to prepare and as the chunk size for processInBlocks,
// so most runs see exactly the prepared size.
constexpr int block = 512;

// Pairs a label for failure messages with the parameter values applied to each processor in the
// loops below.
struct Setting
{
    const char* name;
    Settings values;
};

// the defaults, and every part of the chain that keeps state switched on
const Setting settings[] = {
    { "defaults", {} },
    { "everything on",
      { { Param::overdrive, 1 }, { Param::drive, 0.6f }, { Param::oversampling, 1 }, { Param::oversamplingType, 2 }, { Param::followerOneOn, 1 }, { Param::followerTwoOn, 1 }, { Param::followerOneAmount, 0.4f }, { Param::followerTwoAmount, -0.4f }, { Param::mu, 1 }, { Param::bandOneOn, 1 }, { Param::bandTwoOn, 1 }, { Param::bandOneCurve, 5 }, { Param::lowCutSlope, 2 }, { Param::highCutSlope, 1 }, { Param::lowCutResonance, 9.5f }, { Param::bandTwoRange, 1 }, { Param::wetDelay, 30 }, { Param::mix, 0.4f } } },
    { "own oversampler, drive after the filters, dry delay, side-chain",
      { { Param::oversampling, 1 }, { Param::oversamplingType, 0 }, { Param::drivePosition, 1 }, { Param::overdrive, 1 }, { Param::wetDelay, 50 }, { Param::delayPosition, 1 }, { Param::mix, 0.5f }, { Param::sideChain, 1 }, { Param::followerOneOn, 1 }, { Param::followerOneRoute, 0 }, { Param::followerOneAmount, 0.5f }, { Param::lowCutSlope, 1 }, { Param::highCutSlope, 2 } } },
};

// Pools every channel into one RMS, summing squares in double. For example, two channels holding a
// constant 0.5 give sqrt(0.25) = 0.5. A single NaN or infinite sample makes the result non-finite,
// which the callers test for. length must be positive.
double rmsOf (const juce::AudioBuffer<float>& b, int start, int length)
{
    double sum = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
            sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return std::sqrt (sum / (length * b.getNumChannels()));
}
} // namespace

TEST (BadInput, RecoversWithinASecondOfFiniteInput)
{
    constexpr double rate = 44100.0;
    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0e30f, std::numeric_limits<float>::max() };

    // half a second of noise, one bad block on every channel (main and side-chain), then a second
    // and a half of noise; the last half second must be finite and as loud as without the bad block
    const auto length = (int) (2.0 * rate);
    // At 44.1 kHz this is 22050 / 512 = 43, so the bad block covers samples 22016 to 22527, just
    // before the half second mark.
    const auto badBlock = (int) (0.5 * rate) / block;
    // The same seeded noise feeds both the reference run and each damaged run, so the bad block is
    // the only difference between them.
    const auto input = makeNoise (4, length, 0.3f, 17);

    for (auto& setting : settings)
    {
        // An undamaged run with the same settings supplies the level that the tail of each damaged
        // run is compared against.
        TestProcessor reference;
        reference.set (setting.values);
        reference.prepare (rate, block);
        auto clean = input;
        reference.processInBlocks (clean, block);
        const auto cleanLevel = rmsOf (clean, length - (int) (0.5 * rate), (int) (0.5 * rate));

        for (const auto bad : badValues)
        {
            const auto name = juce::String (setting.name) + ", input " + juce::String (bad);
            TestProcessor p;
            p.set (setting.values);
            p.prepare (rate, block);

            auto signal = input;
            // Every third sample of the bad block is overwritten, 171 per channel, on all four
            // channels.
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < block; i += 3)
                    signal.setSample (ch, badBlock * block + i, bad);

            p.processInBlocks (signal, block);

            const auto tail = length - (int) (0.5 * rate);
            const auto level = rmsOf (signal, tail, (int) (0.5 * rate));
            // ASSERT rather than EXPECT, because the dB comparison below means nothing for a
            // non-finite level.
            ASSERT_TRUE (std::isfinite (level)) << name;
            EXPECT_NEAR (toDb (level), toDb (cleanLevel), 3.0) << name;

            // The envelopes and the last applied filter values must also be finite, so state that
            // is hidden behind a finite output is caught too.
            EXPECT_TRUE (std::isfinite (p->getEnvelopeValue (1)) && std::isfinite (p->getEnvelopeValue (2))) << name;
            EXPECT_TRUE (std::isfinite (p->getLastAppliedLowCut()) && std::isfinite (p->getLastAppliedHighCut())) << name;
            EXPECT_TRUE (std::isfinite (p->getLastAppliedBandOne()) && std::isfinite (p->getLastAppliedBandTwo())) << name;
        }
    }
}

TEST (BadInput, EverySampleRateAndHostBlockSize)
{
    const double rates[] = { 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000 };
    // Zero appears twice, and 513, 4096 and 8192 exceed the 512 given to prepare. Each block
    // restarts from the start of the same noise rather than continuing it.
    const int blockSizes[] = { 0, 1, 7, 64, 512, 513, 4096, 8192, 0, 100 };

    for (auto& setting : settings)
        for (const auto rate : rates)
        {
            const auto name = juce::String (setting.name) + " at " + juce::String (rate);
            TestProcessor p;
            p.set (setting.values);
            p.prepare (rate, block);

            auto input = makeNoise (4, 8192, 0.3f, 23);
            for (const auto n : blockSizes)
            {
                juce::AudioBuffer<float> b (4, n);
                for (int ch = 0; ch < 4; ++ch)
                    b.copyFrom (ch, 0, input, ch, 0, n);
                p.process (b);

                // Only the first two channels are checked.
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto peak = peakOf (b, ch, 0, n);
                    ASSERT_TRUE (std::isfinite (peak)) << name << ", block of " << n;
                    ASSERT_LT (peak, 10.0f) << name << ", block of " << n;
                }
            }

            // a bypass round trip with empty blocks in between
            p.set (Param::effectOn, 0.0f);
            juce::AudioBuffer<float> empty (4, 0);
            p.process (empty);
            p.set (Param::effectOn, 1.0f);
            p.process (empty);
            // makeCopyOf takes all 8192 samples, and setSize with keepExistingContent then trims
            // the buffer to its first 512.
            juce::AudioBuffer<float> b (4, block);
            b.makeCopyOf (input, true);
            b.setSize (4, block, true);
            p.process (b);
            ASSERT_TRUE (std::isfinite (peakOf (b, 0, 0, block))) << name;
        }
}
// Each case checks that an unstable filter cannot pin the output, by requiring the RMS of the
// second second to stay below 1.
TEST (BadInput, FrequenciesAtTheTopOfTheirRangesStayBelowNyquist)
{
    // fixed and user frequencies that lie above half of a low sample rate must not make a filter
    // unstable; the high cut's drift must respect the same limit as the high cut itself
    struct Case
    {
        const char* name;
        double rate;
        // settings are applied right after prepare, and later is applied at the block that begins
        // about 0.1 s in.
        Settings settings, later; // set after preparation, and after 0.1 s
    };

    const Case cases[] = {
        { "crosstalk at 22.05 kHz", 22050, { { Param::drive, 1 }, { Param::bandTwoRange, 1 } }, {} },
        { "band 1 at 20 kHz, 32 kHz", 32000, { { Param::bandOneOn, 1 }, { Param::bandOneFrequency, 20000 } }, {} },
        { "band 2 bell at 20 kHz, 22.05 kHz", 22050, { { Param::bandTwoOn, 1 }, { Param::bandTwoCurve, 5 }, { Param::bandTwoFrequency, 20000 } }, {} },
        { "followed band at 22.05 kHz", 22050, { { Param::bandOneOn, 1 }, { Param::followerOneOn, 1 }, { Param::followerOneAmount, 1 } }, {} },
        // the resonance handler redesigns the peak filter at the high cut's own value
        { "18 dB high cut at 24 kHz, 44.1 kHz", 44100, { { Param::highCutFrequency, 24000 }, { Param::highCutSlope, 2 } }, { { Param::highCutResonance, 5 } } },
        { "18 dB high cut at 20 kHz, 22.05 kHz", 22050, { { Param::highCutFrequency, 20000 }, { Param::highCutSlope, 2 } }, { { Param::highCutResonance, 0.5f } } },
        { "high cut 24 kHz drifting at 44.1 kHz", 44100, { { Param::highCutFrequency, 24000 }, { Param::highCutResonance, 10 }, { Param::highCutSlope, 2 } }, {} },
    };

    for (auto& c : cases)
    {
        TestProcessor p;
        p.prepare (c.rate, block);
        p.set (c.settings);

        // noise of -15 dB RMS; an unstable filter ends up pinned at the wet chain's clip level
        const auto blocks = (int) (2.0 * c.rate / block);
        auto signal = makeNoise (4, blocks * block, 0.3f, 29);
        for (int k = 0; k < blocks; ++k)
        {
            // At 22.05 kHz this is block (int) (2205 / 512) = 4, which starts at 2048 samples,
            // about 0.093 s.
            if (k == (int) (0.1 * c.rate / block))
                p.set (c.later);

            p.clockMs += 100; // drift about once a second
            // The buffer points into signal at this block's offset, so processing happens in place
            // and signal ends up holding the output measured below.
            juce::AudioBuffer<float> b (signal.getArrayOfWritePointers(), 4, k * block, block);
            p.process (b);
        }
        const auto level = rmsOf (signal, blocks * block / 2, blocks * block / 2);
        EXPECT_TRUE (std::isfinite (level) && level < 1.0) << c.name << ": RMS " << level;
    }
}
