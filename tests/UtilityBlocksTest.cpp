/*
 * Tests small DSP blocks of the signal path, mostly against the framework's own buffer and mixer
 * operations, where the block is meant to reproduce them. Wherever the result must match bit for
 * bit, the comparison goes through DoubleBits::bitsOf, so the sign of zero, NaNs and subnormals
 * count. Gain ramps, a bypass crossfade, an alignment delay, a dry/wet mixer with a glide, a
 * sample-hold oversampler, a sanitising copy and a one-pass mix with trims are each fed buffers
 * built here. makeBuffer gives constant buffers, and rampValue gives samples from which the
 * channel and index can be read back, so a misplaced sample shows.
 */
#include "DSP/BypassCrossfader.h"
#include "DSP/DryWetMixer.h"
#include "DSP/AlignmentDelay.h"
#include "DSP/OutputGain.h"
#include "DSP/HoldOversampler.h"
#include "DSP/SanitisedCopy.h"
#include "DSP/MixAndTrim.h"
#include "DSP/DoubleBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793238;

juce::AudioBuffer<float> makeBuffer (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, numSamples);

    return buffer;
}

/** Channel ch, sample i of a running ramp: distinct values, so a wrong index shows. */
float rampValue (int ch, long long i) { return static_cast<float> (i + 1) + 1000.0f * static_cast<float> (ch); }
} // namespace

//==============================================================================
TEST (MasterGainBlock, RampsOverOneBlockThenHolds)
{
    OutputGain gain;
    gain.setCurrentAndTargetGain (1.0f);
    // setCurrentAndTargetGain sets both gains with no ramp; setTargetGain then starts a ramp from
    // 1 toward 0.5.
    gain.setTargetGain (0.5f);

    auto first = makeBuffer (2, 4, 1.0f);
    gain.process (first);

    // The ramp spans one 4-sample block in steps of (0.5 − 1) / 4 = −0.125 from the previous gain,
    // so the last sample is 0.625 and 0.5 is first reached in the next block.
    const float expected[] = { 1.0f, 0.875f, 0.75f, 0.625f };

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (first.getSample (ch, i), expected[i]) << ch << "/" << i;

    auto second = makeBuffer (2, 4, 1.0f);
    gain.process (second);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (second.getSample (ch, i), 0.5f);

    // The previous gain, the one the next block starts from, is now the target.
    EXPECT_EQ (gain.getPreviousGain(), 0.5f);
}

TEST (MasterGainBlock, ConstantGains)
{
    // Each pair is a gain and its output for an input of 0.3: 0.3·1, 0.3·0 and 0.3·2.
    const std::pair<float, float> cases[] = { { 1.0f, 0.3f }, { 0.0f, 0.0f }, { 2.0f, 0.6f } };

    for (const auto& [g, expected] : cases)
    {
        OutputGain gain;
        gain.setCurrentAndTargetGain (g); // loaded without a ramp
        auto buffer = makeBuffer (1, 8, 0.3f);
        gain.process (buffer);

        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ (buffer.getSample (0, i), expected) << "gain " << g;
    }
}

//==============================================================================
// The gain in vector lanes gives the framework buffer's applyGain bit for bit: gains of 1, 0,
// -1, small and tiny, on samples with signed zeros, infinities and not-a-numbers, on a buffer the
// framework marked cleared, and on lengths that leave a remainder after the widest lanes.
TEST (MasterGainBlock, ApplyGainGivesTheFrameworksSamples)
{
    const float gains[] = { 1.0f, 0.0f, -1.0f, 0.7071f, 1.0e-30f, -3.5f };
    for (const int length : { 1, 15, 64, 100 })
        for (const auto gain : gains)
            for (const bool cleared : { false, true })
            {
                juce::AudioBuffer<float> buffer (2, length);
                if (cleared)
                    buffer.clear();
                else
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < length; ++i)
                        {
                            // Five of every seven samples cycle through −0, +0, infinity, NaN and
                            // a subnormal; the other two are ordinary values that differ between
                            // channels.
                            const float odd[] = { -0.0f, 0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.0e-40f };
                            buffer.setSample (ch, i, i % 7 < 5 ? odd[i % 7] : (float) (i - length / 2) * 0.37f - (float) ch);
                        }

                auto expected = buffer;
                if (cleared)
                    expected.clear();
                // The framework's applyGain leaves a buffer alone for a gain of 1 or when it is
                // marked cleared, and for a gain of 0 it writes zeros instead of multiplying,
                // which turns NaN and infinity into +0; the vector version has to follow each of
                // these cases.
                expected.applyGain (gain);
                OutputGain::applyGain (buffer, gain);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (DoubleBits::bitsOf (buffer.getSample (ch, i)), DoubleBits::bitsOf (expected.getSample (ch, i)))
                            << "gain " << gain << ", length " << length << (cleared ? ", cleared" : "") << ", channel " << ch << ", sample " << i;
            }
}

TEST (CrossfaderBlock, FadesFromOneBufferToTheOther)
{
    auto from = makeBuffer (2, 4, 1.0f);
    auto to = makeBuffer (2, 4, 3.0f);

    // The fade is written into to, which is read for the new signal; from is only read.
    BypassCrossfader::process (from, to);

    // to·i/n + from·(1 - i/n)
    const float expected[] = { 1.0f, 3.0f * 0.25f + 0.75f, 3.0f * 0.5f + 0.5f, 3.0f * 0.75f + 0.25f };

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (to.getSample (ch, i), expected[i]) << ch << "/" << i;

    EXPECT_EQ (from.getSample (0, 2), 1.0f); // the source is left alone
}

//==============================================================================
TEST (MDelayLineBlock, DelaysAcrossBlocksAndWraps)
{
    // The delay asked for, the maximum given to prepare, the block size given to prepare, and the
    // size actually processed.
    struct Case
    {
        int delay;
        int maximumDelay;
        int preparedBlock;
        int block;
    };

    const Case cases[] = {
        { 0, 64, 32, 32 },
        { 20, 64, 32, 32 },
        { 64, 64, 32, 7 },
        { 5, 8, 16, 16 },
        { 17, 32, 16, 50 }, // a longer block than prepared is done in pieces
        { 100, 40, 16, 16 }, // limited to the prepared maximum
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delay << " block " << c.block);
        AlignmentDelay line;
        line.prepare ({ 44100.0, (juce::uint32) c.preparedBlock, 2 }, c.maximumDelay);
        line.setDelay (c.delay);
        line.setBypass (false);
        // A delay over the maximum is limited to it: in the last case 100 becomes 40.
        const int effective = std::min (c.delay, c.maximumDelay);

        // t counts samples from the start across blocks, so the delay can be checked past block
        // boundaries and the wrap.
        long long t = 0;

        for (int blockIndex = 0; blockIndex < 12; ++blockIndex)
        {
            juce::AudioBuffer<float> buffer (2, c.block);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.block; ++i)
                    buffer.setSample (ch, i, rampValue (ch, t + i));

            line.process (buffer);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.block; ++i)
                {
                    // With delay 20, sample 5 of the first block has source −15 and must be 0;
                    // sample 25 of the second 32-sample block (t = 32) has source 37, a ramp value
                    // of 38 on channel 0.
                    const long long source = t + i - effective;
                    ASSERT_EQ (buffer.getSample (ch, i), source < 0 ? 0.0f : rampValue (ch, source)) << "block " << blockIndex << " ch " << ch << " i " << i;
                }

            t += c.block;
        }
    }
}

TEST (MDelayLineBlock, BypassLeavesTheBlockAndRestartsClean)
{
    AlignmentDelay line;
    // A fresh line starts bypassed and reports a sample rate of −1 before prepare.
    EXPECT_TRUE (line.isBypassed());
    EXPECT_EQ (line.getSampleRate(), -1.0);

    line.prepare ({ 48000.0, 8, 1 }, 16);
    line.setDelay (4);

    auto untouched = makeBuffer (1, 8, 0.5f);
    // While bypassed, process leaves the block unchanged, even with a delay of 4 set.
    line.process (untouched);

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (untouched.getSample (0, i), 0.5f);

    line.setBypass (false);
    auto first = makeBuffer (1, 8, 0.5f);
    line.process (first);

    // nothing from the time it was bypassed comes back
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (first.getSample (0, i), i < 4 ? 0.0f : 0.5f) << i;
}

TEST (MDelayLineBlock, ExtraChannelsAreLeftAlone)
{
    AlignmentDelay line;
    // Prepared for one channel, so only channel 0 is delayed by 3; channel 1 must come through
    // unchanged.
    line.prepare ({ 44100.0, 8, 1 }, 16);
    line.setDelay (3);
    line.setBypass (false);

    auto buffer = makeBuffer (2, 8, 1.0f);
    line.process (buffer);

    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 3), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 0), 1.0f);
}

//==============================================================================
TEST (DSPMixerBlock, MixSettlesAfterTheGlide)
{
    struct Case
    {
        float mix;
        float dryPart;
    };

    // mix is the dry part here: the wet proportion set below is 1 − mix.
    const Case cases[] = { { 0.25f, 0.25f }, { 0.0f, 0.0f }, { 1.0f, 1.0f } };

    constexpr double rate = 48000.0;
    constexpr int block = 256;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mix);
        DryWetMixer mixer;
        mixer.prepare ({ rate, (juce::uint32) block, 2 });
        mixer.setWetMixProportion (1.0f - c.mix);

        const auto dry = makeBuffer (2, block, 1.0f);
        const auto wet = makeBuffer (2, block, -0.5f);
        juce::AudioBuffer<float> buffer;

        // 50 ms is 2400 samples; run 20 blocks (5120 samples)
        for (int b = 0; b < 20; ++b)
        {
            buffer.makeCopyOf (dry);
            // The wet samples are loaded before each process, which mixes them with the dry
            // samples held in buffer.
            mixer.loadWetSamples (wet);
            mixer.process (buffer);
        }

        // For a mix of 0.25 this is 0.25·1 + 0.75·(−0.5) = −0.125.
        const float expected = c.dryPart * 1.0f + (1.0f - c.dryPart) * -0.5f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), expected, 1.0e-6f);
    }
}

// The mixer's samples are the framework mixer's bit for bit (the linear rule, no wet latency):
// with the proportion held, right after a change, through a glide, with a change in the middle of
// a glide and with blocks of many lengths, some shorter than one sample of the glide's end. A
// second mixer takes the same blocks through mixIntoWet.
TEST (DSPMixerBlock, GivesTheFrameworkMixersSamples)
{
    constexpr double rate = 44100.0;
    constexpr int maxBlock = 512;
    DryWetMixer mixer, intoWet;
    juce::dsp::DryWetMixer<float> framework;
    framework.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    framework.setWetLatency (0.0f);
    mixer.setWetMixProportion (0.8f);
    intoWet.setWetMixProportion (0.8f);
    framework.setWetMixProportion (0.8f);
    mixer.prepare ({ rate, (juce::uint32) maxBlock, 2 });
    intoWet.prepare ({ rate, (juce::uint32) maxBlock, 2 });
    framework.prepare ({ rate, (juce::uint32) maxBlock, 2 });

    // (block length, proportion set before it); the glide is floor (0.05 · 44100) = 2205 samples
    const std::pair<int, float> blocks[] = { { 512, 0.8f }, { 100, 0.3f }, { 512, 0.3f }, { 512, 0.3f }, { 512, 0.3f }, { 1, 0.3f },
                                             { 512, 0.3f }, { 7, 0.3f }, { 300, 1.0f }, { 512, 0.0f }, { 512, 0.0f }, { 512, 0.0f },
                                             { 512, 0.0f }, { 512, 0.0f }, { 64, 0.55f }, { 512, 0.55f } };
    juce::Random random (5);
    int sample = 0;
    // The proportion is set on all three mixers before each block. The change to 0.3 starts a
    // 2205-sample glide, and the change to 1.0 comes 2156 samples into it, mid-glide; the 1- and
    // 7-sample blocks are shorter than the glide's remaining steps.
    for (const auto& [length, proportion] : blocks)
    {
        SCOPED_TRACE (sample);
        mixer.setWetMixProportion (proportion);
        intoWet.setWetMixProportion (proportion);
        framework.setWetMixProportion (proportion);

        juce::AudioBuffer<float> dry (2, length), wet (2, length);
        for (auto* b : { &dry, &wet })
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                    b->setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        auto mixed = dry;
        mixer.loadWetSamples (wet);
        mixer.process (mixed);

        auto mixedIntoWet = wet;
        // mixIntoWet takes the dry block and writes the mix into the wet buffer, so its output is
        // compared with the same expected samples.
        intoWet.mixIntoWet (dry, mixedIntoWet);

        auto expected = wet;
        // The framework mixer is given the dry block first, then mixes it into the wet block in
        // place.
        framework.pushDrySamples (juce::dsp::AudioBlock<float> (dry));
        framework.mixWetSamples (juce::dsp::AudioBlock<float> (expected));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                ASSERT_EQ (DoubleBits::bitsOf (mixed.getSample (ch, i)), DoubleBits::bitsOf (expected.getSample (ch, i))) << "channel " << ch << ", sample " << i;
                ASSERT_EQ (DoubleBits::bitsOf (mixedIntoWet.getSample (ch, i)), DoubleBits::bitsOf (expected.getSample (ch, i))) << "into wet: channel " << ch << ", sample " << i;
            }
        sample += length;
    }

    // a block longer than prepared: past the prepared length, wet takes the dry samples, as the
    // copy after process gave it
    juce::AudioBuffer<float> dry (2, maxBlock + 88), wet (2, maxBlock + 88);
    for (auto* b : { &dry, &wet })
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b->getNumSamples(); ++i)
                b->setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    auto expected = dry;
    mixer.loadWetSamples (wet);
    mixer.process (expected);
    // After mixIntoWet, wet holds that mixer's result for the long block and is compared with what
    // process wrote into expected.
    intoWet.mixIntoWet (dry, wet);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < wet.getNumSamples(); ++i)
            ASSERT_EQ (DoubleBits::bitsOf (wet.getSample (ch, i)), DoubleBits::bitsOf (expected.getSample (ch, i))) << "long block: channel " << ch << ", sample " << i;
}

TEST (DSPMixerBlock, ProportionGlidesInsteadOfJumping)
{
    DryWetMixer mixer;
    mixer.prepare ({ 44100.0, 64, 1 });
    // A fresh mixer is fully wet.
    EXPECT_EQ (mixer.getWetMixProportion(), 1.0f);

    mixer.setWetMixProportion (0.0f); // fully dry, reached over 50 ms
    auto buffer = makeBuffer (1, 64, 1.0f);
    // With the wet buffer cleared, the output is the dry part alone, so it traces the dry weight:
    // near 0 at the start and still under 0.1 after 64 of the glide's roughly 2205 samples.
    mixer.getWetBuffer().clear();
    mixer.process (buffer);

    EXPECT_LT (buffer.getSample (0, 0), 0.01f);
    EXPECT_GT (buffer.getSample (0, 63), 0.0f);
    EXPECT_LT (buffer.getSample (0, 63), 0.1f);

    mixer.setWetMixProportion (3.0f);
    // A proportion above 1 is clamped to 1.
    EXPECT_EQ (mixer.getWetMixProportion(), 1.0f);
}

//==============================================================================
class OverSamplingChannels : public testing::TestWithParam<int>
{
};

TEST_P (OverSamplingChannels, HoldsEverySampleTwiceAndDecimatesTwoChannelsAtMost)
{
    // Runs with 1, 2 and 3 channels; the decimator writes only for up to 2.
    const int numChannels = GetParam();
    constexpr int block = 64;
    constexpr int numBlocks = 8;
    constexpr double rate = 44100.0;
    constexpr double hz = 1000.0;

    HoldOversampler overSampling;
    overSampling.prepare ({ rate, (juce::uint32) block, (juce::uint32) numChannels });
    // The reported latency is a whole 20 samples, while the delay measured below is 19.75.
    EXPECT_EQ (overSampling.getLatencyInSamples(), 20.0f);

    // The oversampled buffer is twice the block long and is shared by process and decimator.
    juce::AudioBuffer<float> oversampled (numChannels, 2 * block);

    for (int b = 0; b < numBlocks; ++b)
    {
        const long long t = static_cast<long long> (b) * block;
        juce::AudioBuffer<float> buffer (numChannels, block);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, static_cast<float> ((ch + 1) * 0.25 * std::sin (2.0 * pi * hz * static_cast<double> (t + i) / rate)));

        const auto input = buffer;
        overSampling.process (buffer, oversampled);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < block; ++i)
            {
                // process repeats each input sample in two consecutive oversampled slots.
                ASSERT_EQ (oversampled.getSample (ch, 2 * i), input.getSample (ch, i));
                ASSERT_EQ (oversampled.getSample (ch, 2 * i + 1), input.getSample (ch, i));
            }

        // The output is zeroed and marked with 7 at channel 0, so a decimator that writes nothing
        // leaves the 7 in place.
        buffer.applyGain (0.0f);
        buffer.setSample (0, 0, 7.0f);
        overSampling.decimator (buffer, oversampled);

        if (numChannels > 2)
        {
            // nothing is written
            EXPECT_EQ (buffer.getSample (0, 0), 7.0f);
            continue;
        }

        // the hold and the filter delay by 19.75 samples; the hold's slope costs 0.006 dB at 1 kHz
        if (b < 1)
            continue;

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < block; ++i)
            {
                // The expected sine is the input shifted by 19.75 samples, about 0.45 ms at 44.1
                // kHz; a tolerance of 1e-3 covers the small level loss at 1 kHz.
                const double expected = (ch + 1) * 0.25 * std::sin (2.0 * pi * hz * (static_cast<double> (t + i) - 19.75) / rate);
                ASSERT_NEAR (buffer.getSample (ch, i), expected, 1.0e-3) << "block " << b << " ch " << ch << " i " << i;
            }
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, OverSamplingChannels, testing::Values (1, 2, 3));

// The host's samples as the signal path takes them, in every length the vector builds split
// differently: finite samples limited to ±1e4 (the sign of zero kept), the rest 0
TEST (SanitisedCopyBlock, LimitsFiniteSamplesAndZeroesTheRest)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Each pair is an input and the sample the copy must give: 1.0001e4 and −3e38 are limited to
    // ±1e4, while infinities and NaNs of either sign become +0.
    const std::vector<std::pair<float, float>> cases {
        { 0.25f, 0.25f }, { -0.0f, -0.0f }, { 1.0e-40f, 1.0e-40f }, { 9999.0f, 9999.0f }, { 1.0e4f, 1.0e4f }, { 1.0001e4f, 1.0e4f },
        { -3.0e38f, -1.0e4f }, { std::numeric_limits<float>::max(), 1.0e4f }, { inf, 0.0f }, { -inf, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { -std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const int n : { 1, 7, 16, 37, 300 })
    {
        // destination starts at 123, so a sample the copy fails to write shows up.
        std::vector<float> source ((size_t) n), destination ((size_t) n, 123.0f);
        for (int i = 0; i < n; ++i)
            source[(size_t) i] = cases[(size_t) ((i * 5) % (int) cases.size())].first;
        SanitisedCopy::copy (source.data(), destination.data(), n);
        for (int i = 0; i < n; ++i)
        {
            const auto expected = cases[(size_t) ((i * 5) % (int) cases.size())].second;
            EXPECT_EQ (DoubleBits::bitsOf (destination[(size_t) i]), DoubleBits::bitsOf (expected)) << "length " << n << ", sample " << i << ": " << source[(size_t) i];
        }
    }
}

// The one-pass mix and trims give the buffer's own addFrom and applyGain samples bit for bit, in
// lengths the vector builds split differently, and where the buffer's shortcuts decide the sign
// of a zero (a buffer marked clear, a gain of 0 or 1)
TEST (MixAndTrimBlock, GivesTheBuffersOwnSteps)
{
    struct Case
    {
        const char* name;
        float addedGain, firstTrim, secondTrim;
        bool bufferCleared, addedCleared;
    };
    // Besides ordinary factors, the cases include gains and trims of 0 and 1 and buffers marked
    // clear, where the buffer takes shortcuts that decide the sign of a zero.
    const Case cases[] {
        { "two trims", 0.0017782794f, 0.90157127f, 0.63095737f, false, false },
        { "one trim", 0.031622775f, 0.92257143f, 1.0f, false, false },
        { "a gain of 0", 0.0f, 0.5f, 1.0f, false, false },
        { "a trim of 1", 0.25f, 1.0f, 0.5f, false, false },
        { "a trim of 0", 0.25f, 0.0f, 0.5f, false, false },
        { "buffer marked clear", 0.25f, 0.5f, 0.75f, true, false },
        { "added marked clear", 0.25f, 0.5f, 0.75f, false, true },
    };
    for (const auto& c : cases)
        for (const int n : { 1, 7, 16, 37, 300 })
        {
            SCOPED_TRACE (testing::Message() << c.name << ", length " << n);
            juce::AudioBuffer<float> buffer (2, n), added (2, n);
            juce::Random random (n);
            for (auto* b : { &buffer, &added })
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        b->setSample (ch, i, i % 5 == 0 ? -0.0f : random.nextFloat() * 2.0f - 1.0f);
            if (c.bufferCleared)
                buffer.clear();
            if (c.addedCleared)
                added.clear();

            auto expected = buffer; // (a copy of a buffer marked clear is marked clear too)
            // The reference takes the steps in the buffer's own order: add the scaled second
            // buffer on each channel, then apply the first trim and then the second.
            for (int ch = 0; ch < 2; ++ch)
                expected.addFrom (ch, 0, added, ch, 0, n, c.addedGain);
            expected.applyGain (c.firstTrim);
            expected.applyGain (c.secondTrim);

            // MixAndTrim must reach the same bits in a single pass over the samples.
            MixAndTrim::process (buffer, added, c.addedGain, c.firstTrim, c.secondTrim);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (DoubleBits::bitsOf (buffer.getSample (ch, i)), DoubleBits::bitsOf (expected.getSample (ch, i))) << "channel " << ch << ", sample " << i;
        }
}
