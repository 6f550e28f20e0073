#include "DSP/Compressor.h"
#include "DSP/Limiter.h"
#include "DSP/BrickWallLimiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Peak = juce::dsp::BallisticsFilterLevelCalculationType;

juce::dsp::ProcessSpec processSpec (double sampleRate, int channels, int blockSize = 512)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

template <typename T>
void processConstant (Compressor<T>& compressor, T value, int numSamples, T& lastOutput)
{
    for (int i = 0; i < numSamples; ++i)
        lastOutput = compressor.processSample (0, value);
}

template <typename T, typename Processor>
void processBuffer (juce::AudioBuffer<T>& buffer, Processor& processor)
{
    juce::dsp::AudioBlock<T> block (buffer);
    processor.process (juce::dsp::ProcessContextReplacing<T> (block));
}

// deterministic noise, so a failure can be reproduced
template <typename T>
juce::AudioBuffer<T> makeNoise (int channels, int samples, T amplitude, juce::int64 seed = 1234)
{
    juce::Random random (seed);
    juce::AudioBuffer<T> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, amplitude * (T) (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}
// sample-exact comparison of one channel (or all channels when channel is -1)
template <typename T>
::testing::AssertionResult sameSamples (const juce::AudioBuffer<T>& actual, const juce::AudioBuffer<T>& expected, int channel = -1)
{
    for (int c = 0; c < expected.getNumChannels(); ++c)
    {
        if (channel >= 0 && c != channel)
            continue;

        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (actual.getSample (c, i) != expected.getSample (c, i))
                return ::testing::AssertionFailure() << "channel " << c << ", sample " << i << ": "
                                                     << actual.getSample (c, i) << " != " << expected.getSample (c, i);
    }

    return ::testing::AssertionSuccess();
}
} // namespace

//==============================================================================
template <typename T>
class CompressorTest : public ::testing::Test
{
};

using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE (CompressorTest, SampleTypes);

TYPED_TEST (CompressorTest, CoefficientsAt44100)
{
    Compressor<TypeParam> compressor;
    compressor.prepare (processSpec (44100.0, 2));
    compressor.setAttack (2);
    compressor.setRelease (200);

    // the float values are the double ones rounded once: half an ulp near 1 is 6e-8
    const double tolerance = std::is_same_v<TypeParam, float> ? 1.0e-7 : 1.0e-8;
    EXPECT_NEAR (compressor.getAttackCoefficient(), 0.93124030, tolerance);
    EXPECT_NEAR (compressor.getReleaseCoefficient(), 0.99928787, tolerance);

    // times below 0.001 ms are instant
    compressor.setAttack ((TypeParam) 0.0009);
    compressor.setRelease (0);
    EXPECT_EQ (compressor.getAttackCoefficient(), (TypeParam) 0);
    EXPECT_EQ (compressor.getReleaseCoefficient(), (TypeParam) 0);
    compressor.setAttack ((TypeParam) 0.01);
    EXPECT_NEAR (compressor.getAttackCoefficient(), std::exp (-juce::MathConstants<double>::twoPi * 1000.0 / (44100.0 * 0.01)), 1.0e-12);
}

TYPED_TEST (CompressorTest, PeakSteadyStateIsFifteenDbDown)
{
    // -20 dB threshold, 4:1: a 0 dB input lands 15 dB below the threshold's complement
    Compressor<TypeParam> compressor;
    compressor.setLevelCalculationType (Peak::peak);
    compressor.setThreshold (-20);
    compressor.setRatio (4);
    compressor.prepare (processSpec (44100.0, 1));

    TypeParam out = 0;
    processConstant<TypeParam> (compressor, 1, 44100, out);

    EXPECT_NEAR (out, std::pow (10.0, -0.75), 1.0e-5);
    EXPECT_NEAR (compressor.getLastGain(), 0.17782794, 1.0e-5);
}

TYPED_TEST (CompressorTest, RmsDetectorConvergesToRmsLevel)
{
    Compressor<TypeParam> compressor;
    compressor.setLevelCalculationType (Peak::RMS);
    compressor.prepare (processSpec (48000.0, 1));

    TypeParam level = 0;

    for (int i = 0; i < 48000; ++i)
        level = compressor.processDetector (0, (TypeParam) 0.5);

    EXPECT_NEAR (level, 0.5, 1.0e-6);

    // pulses of 1 on every fourth sample: RMS 0.5, while a peak detector with equal times would settle at 0.25
    compressor.reset();
    compressor.setAttack (50);
    compressor.setRelease (50);

    for (int i = 0; i < 96000; ++i)
        level = compressor.processDetector (0, (TypeParam) ((i % 4) == 0 ? 1.0 : 0.0));

    EXPECT_NEAR (level, 0.5, 0.02);
}

TYPED_TEST (CompressorTest, RatioOneIsTransparentForAnyThreshold)
{
    for (const auto thresholdDb : { 0.0, -20.0, -60.0, -200.0, -300.0 })
    {
        Compressor<TypeParam> compressor;
        compressor.setThreshold ((TypeParam) thresholdDb);
        compressor.setRatio (1);
        compressor.prepare (processSpec (44100.0, 2));

        auto input = makeNoise<TypeParam> (2, 2048, (TypeParam) 4);
        juce::AudioBuffer<TypeParam> output;
        output.makeCopyOf (input);
        processBuffer (output, compressor);

        EXPECT_TRUE (sameSamples (output, input)) << "threshold " << thresholdDb;
    }
}

TYPED_TEST (CompressorTest, AttackAndReleaseFollowTheirTimeConstants)
{
    // the detector is a one-pole smoother with a time constant of time / 2pi:
    // after one attack time a step has risen to 1 - e^-2pi, after one release time it has fallen to e^-2pi
    constexpr double sampleRate = 48000.0;
    constexpr int attackMs = 10, releaseMs = 50;
    Compressor<TypeParam> compressor;
    compressor.setAttack (attackMs);
    compressor.setRelease (releaseMs);
    compressor.prepare (processSpec (sampleRate, 1));

    const auto remainder = std::exp (-juce::MathConstants<double>::twoPi);
    TypeParam level = 0;

    for (int i = 0; i < attackMs * 48; ++i)
        level = compressor.processDetector (0, 1);

    // float: a few hundred multiply-adds, each within an ulp
    EXPECT_NEAR (level, 1.0 - remainder, 1.0e-5);
    EXPECT_FALSE (compressor.isReleasing());

    const auto peak = level;

    for (int i = 0; i < releaseMs * 48; ++i)
        level = compressor.processDetector (0, 0);

    EXPECT_NEAR (level / peak, remainder, 1.0e-4);
    EXPECT_TRUE (compressor.isReleasing());
}

TYPED_TEST (CompressorTest, ReleasePhaseFlagFollowsTheLastSample)
{
    Compressor<TypeParam> compressor;
    compressor.setThreshold (-50);
    compressor.setRatio (5000);
    compressor.prepare (processSpec (44100.0, 1));
    EXPECT_FALSE (compressor.isReleasing());

    juce::AudioBuffer<TypeParam> block (1, 64);
    block.clear();

    // rising input: the last sample used the attack coefficient
    for (int i = 0; i < 64; ++i)
        block.setSample (0, i, (TypeParam) (i + 1) / 64);

    processBuffer (block, compressor);
    EXPECT_FALSE (compressor.isReleasing());

    // falling input: release
    for (int i = 0; i < 64; ++i)
        block.setSample (0, i, (TypeParam) (64 - i) / 128);

    processBuffer (block, compressor);
    EXPECT_TRUE (compressor.isReleasing());

    // a block that falls and then jumps up on its last sample ends in the attack phase
    block.setSample (0, 63, 1);
    processBuffer (block, compressor);
    EXPECT_FALSE (compressor.isReleasing());

    // an input equal to the envelope is not above it: release
    compressor.setAttack (0);
    compressor.processSample (0, (TypeParam) 0.25);
    compressor.processSample (0, (TypeParam) 0.25);
    EXPECT_TRUE (compressor.isReleasing());
}

TYPED_TEST (CompressorTest, BlockAndPerSampleFormsAgreeAndChannelsAreIndependent)
{
    Compressor<TypeParam> byBlock, bySample;

    for (auto* c : { &byBlock, &bySample })
    {
        c->setThreshold (-12);
        c->setRatio (6);
        c->setAttack (3);
        c->setRelease (40);
        c->prepare (processSpec (44100.0, 2));
    }

    auto input = makeNoise<TypeParam> (2, 1024, (TypeParam) 1);
    input.applyGain (1, 0, 1024, (TypeParam) 0.1); // channel 1 far quieter than channel 0

    juce::AudioBuffer<TypeParam> output;
    output.makeCopyOf (input);
    processBuffer (output, byBlock);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (output.getSample (c, i), bySample.processSample (c, input.getSample (c, i)));

    // channel 1 stays below -12 dB throughout and so is untouched by channel 0's compression
    EXPECT_TRUE (sameSamples (output, input, 1));
}

TYPED_TEST (CompressorTest, BypassedContextAndThresholdFloor)
{
    Compressor<TypeParam> compressor;
    compressor.setThreshold (-40);
    compressor.setRatio (10);
    compressor.prepare (processSpec (44100.0, 1));

    auto input = makeNoise<TypeParam> (1, 256, (TypeParam) 1);
    juce::AudioBuffer<TypeParam> output;
    output.makeCopyOf (input);

    juce::dsp::AudioBlock<TypeParam> block (output);
    juce::dsp::ProcessContextReplacing<TypeParam> context (block);
    context.isBypassed = true;
    compressor.process (context);

    EXPECT_TRUE (sameSamples (output, input));

    compressor.setThreshold (-200);
    EXPECT_EQ (compressor.getThresholdLinear(), (TypeParam) 0);
    compressor.setThreshold (-199);
    EXPECT_GT (compressor.getThresholdLinear(), (TypeParam) 0);
}

// A double compressor's blocks (detector over a stretch, then the gain law over it, in lanes where
// the library's pow is copied) give the per-sample form's bits, last gain and release flag, for
// blocks of any length, one after another, with loud and quiet stretches.
TEST (Compressor, DoubleBlocksGiveThePerSampleBitsGainAndFlag)
{
    struct Case
    {
        const char* name;
        double thresholdDb, ratio, attackMs, releaseMs;
        Peak detection;
    };
    const Case cases[] = {
        { "peak, ratio 4", -24.0, 4.0, 2.0, 60.0, Peak::peak },
        { "RMS, ratio 2", -18.0, 2.0, 10.0, 200.0, Peak::RMS },
        { "peak, ratio 100, instant", -40.0, 100.0, 0.0, 0.0, Peak::peak },
        { "RMS, ratio 1.5, high threshold", -3.0, 1.5, 0.5, 5.0, Peak::RMS },
        { "ratio 1", -30.0, 1.0, 1.0, 100.0, Peak::peak },
    };
    const int blockLengths[] = { 1, 255, 256, 257, 0, 700, 3, 512 };

    for (const auto& c : cases)
    {
        Compressor<double> byBlock, bySample;
        for (auto* compressor : { &byBlock, &bySample })
        {
            compressor->setThreshold (c.thresholdDb);
            compressor->setRatio (c.ratio);
            compressor->setAttack (c.attackMs);
            compressor->setRelease (c.releaseMs);
            compressor->setLevelCalculationType (c.detection);
            compressor->prepare (processSpec (48000.0, 2));
        }

        juce::int64 seed = 1;
        for (const auto length : blockLengths)
        {
            // loud noise, falling to near silence in the block's second half
            auto input = makeNoise<double> (2, length, 4.0, seed++);
            input.applyGainRamp (length / 2, length - length / 2, 1.0, 1.0e-4);
            juce::AudioBuffer<double> output;
            output.makeCopyOf (input);
            processBuffer (output, byBlock);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto expected = bySample.processSample (ch, input.getSample (ch, i));
                    ASSERT_EQ (std::memcmp (output.getReadPointer (ch) + i, &expected, sizeof expected), 0)
                        << c.name << ", block of " << length << ", channel " << ch << ", sample " << i;
                }

            ASSERT_EQ (byBlock.getLastGain(), bySample.getLastGain()) << c.name << ", block of " << length;
            ASSERT_EQ (byBlock.isReleasing(), bySample.isReleasing()) << c.name << ", block of " << length;
        }
    }
}

// Two compressors in series, each sample through both at once (channels in pairs), against the
// two run one after the other: the same samples, last gains and release flags, for odd channel
// counts too, with peak detectors (the limiter's) and with an RMS one. The programmes: loud noise
// falling to near silence; quiet noise that stays below both thresholds (where the detectors run
// without the gains); and quiet noise with a burst from sample 200 on (below them for three
// stretches of 64 and part of a fourth).
TEST (Compressor, InSeriesGivesTheBitsOfTheTwoInTurn)
{
    for (const auto& [channels, secondDetector] : { std::pair { 1, Peak::peak }, { 2, Peak::peak }, { 3, Peak::peak }, { 2, Peak::RMS }, { 3, Peak::RMS } })
    {
        SCOPED_TRACE (channels);
        SCOPED_TRACE (secondDetector == Peak::RMS ? "RMS" : "peak");
        Compressor<float> firstTogether, secondTogether, firstAlone, secondAlone;
        for (auto* c : { &firstTogether, &firstAlone })
        {
            c->setThreshold (-12.0f);
            c->setRatio (4.0f);
            c->setAttack (2.0f);
            c->setRelease (80.0f);
        }
        for (auto* c : { &secondTogether, &secondAlone })
        {
            c->setThreshold (-3.0f);
            c->setRatio (50.0f);
            c->setAttack (0.001f);
            c->setRelease (20.0f);
            c->setLevelCalculationType (secondDetector);
        }
        for (auto* c : { &firstTogether, &secondTogether, &firstAlone, &secondAlone })
            c->prepare (processSpec (48000.0, channels));

        enum class Programme
        {
            loudFalling,
            quiet,
            quietThenBurst
        };
        for (const auto programme : { Programme::quiet, Programme::quietThenBurst, Programme::loudFalling, Programme::quiet })
        for (const int length : { 300, 1, 0, 512 })
        {
            SCOPED_TRACE ((int) programme);
            // every channel louder than the one before
            auto input = makeNoise<float> (channels, length, programme == Programme::loudFalling ? 3.0f : 0.05f, 77 + length);
            for (int ch = 0; ch < channels; ++ch)
                input.applyGain (ch, 0, length, 1.0f + (float) ch);
            if (programme == Programme::loudFalling)
                input.applyGainRamp (length / 2, length - length / 2, 1.0f, 1.0e-3f);
            if (programme == Programme::quietThenBurst && length > 200)
                input.applyGain (200, length - 200, 60.0f);

            auto together = input;
            juce::dsp::AudioBlock<float> block (together);
            Compressor<float>::processInSeries (firstTogether, secondTogether, juce::dsp::ProcessContextReplacing<float> (block));

            auto alone = input;
            processBuffer (alone, firstAlone);
            processBuffer (alone, secondAlone);

            ASSERT_TRUE (sameSamples (together, alone)) << "block of " << length;
            EXPECT_EQ (firstTogether.getLastGain(), firstAlone.getLastGain()) << "block of " << length;
            EXPECT_EQ (secondTogether.getLastGain(), secondAlone.getLastGain()) << "block of " << length;
            EXPECT_EQ (firstTogether.isReleasing(), firstAlone.isReleasing()) << "block of " << length;
            EXPECT_EQ (secondTogether.isReleasing(), secondAlone.isReleasing()) << "block of " << length;
        }
    }
}

// detectUntil against processDetector sample after sample: the same levels and release flag, and
// each call ends just after the first sample its test picks (or at the end of the run).
TEST (Compressor, DetectUntilGivesThePerSampleLevelsAndStopsWhereItIsTold)
{
    struct Case
    {
        const char* name;
        std::function<bool (float level, bool releasing)> stop;
    };
    const Case cases[] = {
        { "never", [] (float, bool) { return false; } },
        { "at every sample", [] (float, bool) { return true; } },
        { "at each attack", [] (float, bool releasing) { return ! releasing; } },
        { "at a release above a level", [] (float level, bool releasing) { return releasing && level > 0.2f; } },
    };
    constexpr int n = 400;
    auto input = makeNoise<float> (2, n, 1.0f, 21);
    input.applyGainRamp (n / 2, n / 2, 1.0f, 0.01f);

    for (const auto& c : cases)
    {
        for (const auto type : { Peak::peak, Peak::RMS })
        {
            Compressor<float> detecting, reference;
            for (auto* compressor : { &detecting, &reference })
            {
                compressor->setAttack (1.0f);
                compressor->setRelease (30.0f);
                compressor->setLevelCalculationType (type);
                compressor->prepare (processSpec (48000.0, 2));
            }

            for (int ch = 0; ch < 2; ++ch)
            {
                std::vector<float> levels ((size_t) n, -1.0f);
                const auto* in = input.getReadPointer (ch);
                int calls = 0, expectedCalls = 0;
                for (int i = 0; i < n;)
                {
                    const auto end = detecting.detectUntil (ch, in, levels.data(), i, n, c.stop);
                    ASSERT_GT (end, i) << c.name;
                    ++calls;
                    for (; i < end; ++i)
                    {
                        const auto level = reference.processDetector (ch, in[i]);
                        ASSERT_EQ (levels[(size_t) i], level) << c.name << ", channel " << ch << ", sample " << i;
                        const bool stops = c.stop (level, reference.isReleasing());
                        ASSERT_EQ (stops && i + 1 < n, i + 1 == end && end < n) << c.name << ", sample " << i;
                        expectedCalls += stops ? 1 : 0;
                    }
                    EXPECT_EQ (detecting.isReleasing(), reference.isReleasing()) << c.name << ", after sample " << end - 1;
                }
                EXPECT_EQ (calls, expectedCalls + (c.stop (levels[(size_t) n - 1], reference.isReleasing()) ? 0 : 1)) << c.name;
                EXPECT_EQ (detecting.detectUntil (ch, in, levels.data(), n, n, c.stop), n);
            }
        }
    }
}

// Detector runs of channels of two compressors (peak and RMS, other times), stepped together in
// one loop or, for one compressor, several loops: the levels and release flags of the per-sample
// detector, run after run.
TEST (Compressor, DetectorRunsTogetherGiveThePerSampleLevelsAndFlags)
{
    struct Run
    {
        int compressor, channel;
    };
    struct Case
    {
        const char* name;
        std::vector<Run> runs;
        bool oneCompressorAlone; // through processDetector rather than processDetectors
    };
    const Case cases[] = {
        { "one channel", { { 0, 0 } }, false },
        { "two compressors, two channels each", { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } }, false },
        { "two channels, then one of the other", { { 0, 0 }, { 0, 1 }, { 1, 1 } }, false },
        { "one channel of each, the second first", { { 1, 0 }, { 0, 3 } }, false },
        { "six channels of one, in two loops", { { 1, 5 }, { 1, 0 }, { 1, 1 }, { 1, 2 }, { 1, 3 }, { 1, 4 } }, true },
    };
    const int blockLengths[] = { 1, 300, 0, 512, 7 };
    constexpr int channels = 6;

    for (const auto& c : cases)
    {
        Compressor<double> together[2], alone[2];
        for (auto* group : { together, alone })
        {
            group[0].setAttack (2.0);
            group[0].setRelease (60.0);
            group[1].setAttack (10.0);
            group[1].setRelease (200.0);
            group[1].setLevelCalculationType (Peak::RMS);
            for (int k = 0; k < 2; ++k)
                group[k].prepare (processSpec (48000.0, channels));
        }

        juce::int64 seed = 10;
        for (const auto length : blockLengths)
        {
            // loud noise, falling to near silence in the block's second half; the last sample
            // silent on even channels (releasing) and loud on odd ones (rising)
            auto input = makeNoise<double> (channels, length, 2.0, seed++);
            input.applyGainRamp (length / 2, length - length / 2, 1.0, 1.0e-3);
            for (int ch = 0; ch < channels && length > 0; ++ch)
                input.setSample (ch, length - 1, ch % 2 == 0 ? 0.0 : 8.0);
            juce::AudioBuffer<double> levels[2]; // each compressor's copy of the input
            for (auto& copy : levels)
                copy.makeCopyOf (input);

            std::vector<Compressor<double>::DetectorRun> runs;
            for (const auto& run : c.runs)
                runs.push_back ({ &together[run.compressor], run.channel, levels[run.compressor].getWritePointer (run.channel) });
            if (c.oneCompressorAlone)
                together[c.runs[0].compressor].processDetector (runs.data(), (int) runs.size(), length);
            else
                Compressor<double>::processDetectors (runs.data(), (int) runs.size(), length);

            for (const auto& run : c.runs)
                for (int i = 0; i < length; ++i)
                {
                    const auto expected = alone[run.compressor].processDetector (run.channel, input.getSample (run.channel, i));
                    ASSERT_EQ (std::memcmp (levels[run.compressor].getReadPointer (run.channel) + i, &expected, sizeof expected), 0)
                        << c.name << ", block of " << length << ", channel " << run.channel << ", sample " << i;
                }

            for (int k = 0; k < 2; ++k)
                ASSERT_EQ (together[k].isReleasing(), alone[k].isReleasing()) << c.name << ", block of " << length << ", compressor " << k;
        }
    }
}

// Channels of two double compressors compressed side by side against each compressor sample by
// sample, channel after channel: the same bits, last gains and release flags
TEST (Compressor, DoubleRunsTogetherGiveThePerSampleBitsGainsAndFlags)
{
    Compressor<double> together[2], bySample[2];
    for (int k = 0; k < 2; ++k)
        for (auto* c : { &together[k], &bySample[k] })
        {
            c->setThreshold (k == 0 ? -20.0 : -6.0);
            c->setRatio (k == 0 ? 3.0 : 20.0);
            c->setAttack (k == 0 ? 1.0 : 0.0);
            c->setRelease (k == 0 ? 50.0 : 300.0);
            c->setLevelCalculationType (k == 0 ? Peak::peak : Peak::RMS);
            c->prepare (processSpec (48000.0, 2));
        }

    juce::int64 seed = 11;
    for (const int length : { 1, 255, 256, 257, 0, 700 })
    {
        // per compressor a stereo input, loud, then near silence in the second half
        juce::AudioBuffer<double> input[2], output[2];
        Compressor<double>::DetectorRun runs[4];
        int numRuns = 0;
        for (int k = 0; k < 2; ++k)
        {
            input[k] = makeNoise<double> (2, length, 3.0, seed++);
            input[k].applyGainRamp (length / 2, length - length / 2, 1.0, 1.0e-3);
            output[k].makeCopyOf (input[k]);
            for (int ch = 0; ch < 2; ++ch)
                runs[numRuns++] = { &together[k], ch, output[k].getWritePointer (ch) };
        }
        Compressor<double>::compressRuns (runs, numRuns, length);

        for (int k = 0; k < 2; ++k)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto expected = bySample[k].processSample (ch, input[k].getSample (ch, i));
                    ASSERT_EQ (std::memcmp (output[k].getReadPointer (ch) + i, &expected, sizeof expected), 0)
                        << "compressor " << k << ", block of " << length << ", channel " << ch << ", sample " << i;
                }
            ASSERT_EQ (together[k].getLastGain(), bySample[k].getLastGain()) << "compressor " << k << ", block of " << length;
            ASSERT_EQ (together[k].isReleasing(), bySample[k].isReleasing()) << "compressor " << k << ", block of " << length;
        }
    }
}

TEST (Compressor, PreparingWithFewerChannelsShrinksAndClearsTheDetector)
{
    Compressor<float> compressor;
    compressor.prepare (processSpec (44100.0, 2));

    for (int i = 0; i < 100; ++i)
        compressor.processDetector (0, 1.0f);

    compressor.prepare (processSpec (44100.0, 1));
    EXPECT_EQ (compressor.getNumChannels(), 1);

    // a cleared detector rises from zero again
    compressor.setAttack (1);
    EXPECT_NEAR (compressor.processDetector (0, 1.0f), 1.0f - compressor.getAttackCoefficient(), 1.0e-7f);
}

TEST (Compressor, SettingsWrittenDuringProcessingGiveTheSameResult)
{
    // another thread keeps re-writing the current settings; the audio result must not change
    auto configure = [] (Compressor<double>& c)
    {
        c.setThreshold (-30);
        c.setRatio (8);
        c.setAttack (2);
        c.setRelease (80);
    };

    Compressor<double> reference, shared;
    configure (reference);
    configure (shared);
    reference.prepare (processSpec (44100.0, 2));
    shared.prepare (processSpec (44100.0, 2));

    auto input = makeNoise<double> (2, 4096, 1.0);
    juce::AudioBuffer<double> expected, actual;
    expected.makeCopyOf (input);
    processBuffer (expected, reference);

    std::atomic<bool> running { true };
    std::thread writer ([&]
                        {
                            while (running.load())
                                configure (shared); });

    for (int repeat = 0; repeat < 20; ++repeat)
    {
        shared.reset();
        actual.makeCopyOf (input);
        processBuffer (actual, shared);

        ASSERT_TRUE (sameSamples (actual, expected)) << "repeat " << repeat;
    }

    running = false;
    writer.join();
}

//==============================================================================
TEST (Limiter, MakeUpTargetFollowsTheThreshold)
{
    struct Case
    {
        float thresholdDb;
        double makeUp;
    };

    // 1.5399265 * 10^(-threshold / 20); 100 dB and above silence the output
    for (const auto& c : { Case { 0.0f, 1.5399265 }, Case { -6.0f, 3.0725 }, Case { -0.5f, 1.6312 }, Case { 99.0f, 1.7278e-5 }, Case { 100.0f, 0.0 }, Case { 120.0f, 0.0 } })
    {
        Limiter<float> limiter;
        limiter.setThreshold (c.thresholdDb);
        limiter.setRelease (1.0f);
        limiter.prepare (processSpec (44100.0, 2));

        EXPECT_NEAR (limiter.getMakeUpTarget(), c.makeUp, c.makeUp * 1.0e-4 + 1.0e-9) << c.thresholdDb;
        EXPECT_EQ (limiter.getCurrentMakeUpGain(), limiter.getMakeUpTarget()) << "no ramp after prepare";
    }
}

TEST (Limiter, QuietSignalGetsOnlyTheMakeUpGainWhichRampsOverOneMillisecond)
{
    Limiter<float> limiter;
    limiter.setThreshold (-6.0f);
    limiter.prepare (processSpec (44100.0, 2));
    const auto from = limiter.getMakeUpTarget();

    // -40 dB stays below both stages, so the output is input times the make-up gain
    juce::AudioBuffer<float> buffer (2, 128);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            buffer.setSample (c, i, 0.01f);

    processBuffer (buffer, limiter);

    for (int i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), 0.01f * from);

    limiter.setThreshold (0.0f);
    limiter.update();
    const auto to = limiter.getMakeUpTarget();

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            buffer.setSample (c, i, 0.01f);

    processBuffer (buffer, limiter);

    // floor(44.1) = 44 steps; both channels get the same gain per sample
    const int rampLength = 44;

    for (int i = 0; i < 128; ++i)
    {
        const auto expected = i < rampLength ? from + (to - from) * (float) (i + 1) / (float) rampLength : to;
        ASSERT_NEAR (buffer.getSample (0, i) / 0.01f, expected, 1.0e-4f) << i;
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
    }
}

TEST (Limiter, OutputIsClippedAtFivePointFive)
{
    // while the make-up gain ramps down from a low threshold's large value, loud samples overshoot:
    // the final clip keeps them at +-5.5
    Limiter<float> limiter;
    limiter.setThreshold (-40.0f);
    limiter.setRelease (1.0f);
    limiter.prepare (processSpec (44100.0, 2));

    limiter.setThreshold (0.0f);
    limiter.update();

    juce::AudioBuffer<float> buffer (2, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, (i % 2) == 0 ? 0.5f : -0.5f);

    processBuffer (buffer, limiter);

    EXPECT_EQ (buffer.getSample (0, 0), 5.5f);
    EXPECT_EQ (buffer.getSample (1, 1), -5.5f);
    EXPECT_LE (buffer.getMagnitude (0, 256), 5.5f);

    // after the ramp: 0.5 passes both stages untouched and gets the 0 dB make-up of 1.5399265
    EXPECT_NEAR (buffer.getSample (0, 254), 0.5f * 1.5399265f, 1.0e-6f);
}

TEST (Limiter, CompressorModuleLimiterHasNoMakeUpAndNoClip)
{
    BrickWallLimiter<float> limiter;
    limiter.setThreshold (30.0f);
    limiter.setRelease (100.0f);
    limiter.prepare (processSpec (44100.0, 1));

    // below the soft stage's -1 dB nothing changes, and no make-up gain is applied
    juce::AudioBuffer<float> buffer (1, 4096);

    for (int i = 0; i < 4096; ++i)
        buffer.setSample (0, i, 0.85f * std::sin ((float) i * 0.05f));

    juce::AudioBuffer<float> input;
    input.makeCopyOf (buffer);
    processBuffer (buffer, limiter);

    EXPECT_TRUE (sameSamples (buffer, input));

    // a huge level is only softened by the 4:1 stage (0.891 * (10^4 / 0.891)^(1/4) = 9.17) and is not clipped
    for (int i = 0; i < 4096; ++i)
        buffer.setSample (0, i, 10000.0f);

    processBuffer (buffer, limiter);
    EXPECT_NEAR (buffer.getSample (0, 4095), 9.17f, 0.01f);
}

TEST (Limiter, BrickWallStageHoldsTheThreshold)
{
    // a steady level L dB over the brick-wall threshold comes out L/ratio dB over it, then gets the make-up gain
    struct Case
    {
        bool module;
        double ratio;
    };

    for (const auto& c : { Case { false, 5000.0 }, Case { true, 1000.0 } })
    {
        std::unique_ptr<Limiter<float>> limiter;

        if (c.module)
            limiter = std::make_unique<BrickWallLimiter<float>>();
        else
            limiter = std::make_unique<Limiter<float>>();

        limiter->setThreshold (-30.0f);
        limiter->setRelease (10.0f);
        limiter->prepare (processSpec (44100.0, 1));

        // +6 dB: 7 dB over the soft stage's threshold; the brick-wall stage gets the soft stage's output
        const double in = 2.0;
        const double soft = in * std::pow (in / std::pow (10.0, -1.0 / 20.0), 1.0 / 4.0 - 1.0);
        const double wallThreshold = std::pow (10.0, -30.0 / 20.0);
        const double limited = soft * std::pow (soft / wallThreshold, 1.0 / c.ratio - 1.0);
        const double makeUp = c.module ? 1.0 : 1.5399265 * std::pow (10.0, 30.0 / 20.0);

        juce::AudioBuffer<float> buffer (1, 44100);

        for (int i = 0; i < 44100; ++i)
            buffer.setSample (0, i, (float) in);

        processBuffer (buffer, *limiter);
        EXPECT_NEAR (buffer.getSample (0, 44099), limited * makeUp, limited * makeUp * 1.0e-4) << c.ratio;
    }
}
