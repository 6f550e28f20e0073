/*
 * Runs two stateless clip-cascade stages over the block. With the intelligent type they run
 * through the own ×2 oversampler, otherwise through the half-band oversampler the selector picks,
 * and at the base rate when oversampling is off or no oversampler applies. Drift only rescales the
 * two blends.
 */
#include "OutputColour.h"

#include "../DSP/StageRendering.h"

OutputColour::OutputColour (int numChannels)
    : oversampler (numChannels)
{
    // A factor of 1 gives the stages their undrifted blends, 0.1 and 0.022, before any drift step
    // arrives.
    applyDrift (1.0f);
}

void OutputColour::prepare (double sampleRate, int blockSize, int inputs, int outputs)
{
    // clip cascades have no rate-dependent coefficient
    for (auto* stage : { &colourA, &colourB })
        stage->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, outputs) });
    oversampler.prepare (sampleRate, blockSize, inputs, outputs);
}

void OutputColour::applyDrift (float factor)
{
    colourA.setAmount (0.1f * factor);
    colourB.setAmount (0.022f * factor);
}

void OutputColour::process (const EngineSettings& s, juce::AudioBuffer<float>& buffer)
{
    const auto n = (size_t) buffer.getNumSamples();

    if (s.oversampling)
    {
        if (s.oversamplingType() == OversamplingType::intelligent)
        {
            oversampler.own.process (buffer, oversampler.ownBuffer);
            // The own oversampler's buffer holds 2 * n samples per channel for an n-sample block,
            // so only that sub-block is rendered.
            StageRendering::stateless ({ &colourA, &colourB }, juce::dsp::AudioBlock<float> (oversampler.ownBuffer).getSubBlock (0, 2 * n));
            oversampler.own.decimator (buffer, oversampler.ownBuffer);
            return;
        }

        // A null oversampler means the selector has none at the prepared rate, and the block falls
        // through to base-rate rendering below.
        if (auto* os = oversampler.getHalfBandOversampler (s.oversamplingSelector))
        {
            juce::dsp::AudioBlock<float> block (buffer);
            StageRendering::stateless ({ &colourA, &colourB }, os->processSamplesUp (block));
            os->processSamplesDown (block);
            return;
        }
    }

    StageRendering::stateless ({ &colourA, &colourB }, juce::dsp::AudioBlock<float> (buffer));
}
