/*
 * Checks that HalfBandOversampler matches juce::dsp::Oversampling with equiripple half-band FIR
 * filters for one to three stages (factors 2, 4 and 8): the same latency, the same factor and
 * identical samples. For each stage count, seven blocks of changing length, filled with seeded
 * noise, go through both oversamplers in lockstep. Each block is sampled up, shaped by the same
 * tanh in both oversampled copies, then sampled down. The oversamplers keep filter state between
 * blocks, so the blocks of 1 and 3 samples test history carried from one call to the next. The
 * test stops at the first sample that differs.
 */
#include "DSP/HalfBandOversampler.h"

#include <gtest/gtest.h>

// The oversampler must give the framework's maximum-quality half-band FIR oversampling exactly:
// its latency is part of the product's contract and the golden renders were made with it.
TEST (HalfBandOversampler, GivesTheFrameworksSamplesAndLatency)
{
    for (size_t stages = 1; stages <= 3; ++stages)
    {
        constexpr size_t channels = 2, maximumBlock = 256;
        HalfBandOversampler ours (channels, stages);
        // true asks for the maximum-quality filters; false keeps the latency fractional rather
        // than rounded to whole samples.
        juce::dsp::Oversampling<float> theirs (channels, stages, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
        ours.initProcessing (maximumBlock);
        theirs.initProcessing (maximumBlock);

        EXPECT_EQ (ours.getLatencyInSamples(), theirs.getLatencyInSamples()) << stages;
        EXPECT_EQ (ours.getOversamplingFactor(), theirs.getOversamplingFactor()) << stages;

        juce::Random random (11);
        juce::AudioBuffer<float> a ((int) channels, (int) maximumBlock), b ((int) channels, (int) maximumBlock);

        // blocks of changing length, down to one sample, with a shaping step in between
        for (const int n : { 256, 1, 17, 100, 3, 256, 64 })
        {
            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);
            // Both buffers start equal, so any later difference can only come from the
            // oversamplers.
            b.makeCopyOf (a, true);

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            // Only the first n samples of each buffer are processed; the samples beyond them keep
            // older values and are never compared.
            blockA = blockA.getSubBlock (0, (size_t) n);
            blockB = blockB.getSubBlock (0, (size_t) n);

            auto upA = ours.processSamplesUp (blockA);
            auto upB = theirs.processSamplesUp (blockB);
            ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples());

            for (size_t ch = 0; ch < channels; ++ch)
                for (size_t i = 0; i < upA.getNumSamples(); ++i)
                {
                    ASSERT_EQ (upA.getSample ((int) ch, (int) i), upB.getSample ((int) ch, (int) i)) << stages << " stages, up, sample " << i;
                    // The shaped value comes from our sample, which the assert has just shown
                    // equal to theirs, and goes into both blocks.
                    const auto shaped = std::tanh (3.0f * upA.getSample ((int) ch, (int) i));
                    upA.setSample ((int) ch, (int) i, shaped);
                    upB.setSample ((int) ch, (int) i, shaped);
                }

            ours.processSamplesDown (blockA);
            theirs.processSamplesDown (blockB);

            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << stages << " stages, down, sample " << i;
        }
    }
}
