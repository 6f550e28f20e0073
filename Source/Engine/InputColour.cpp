#include "InputColour.h"

#include "../DSP/StageRendering.h"

InputColour::InputColour (int numChannels)
    : oversampler (numChannels)
{
    stage.setCascadeMode (SaturationStage::stageCascade);
    stage.setAmount (0.1f);
}

void InputColour::prepare (double sampleRate, int blockSize, int inputs, int outputs)
{
    // The stage's DC blocker is designed at the base rate, also while it runs oversampled: its
    // corner then sits at 0.5 Hz times the oversampling factor (1 Hz at 2x, 4 Hz at 8x), still far
    // below the audio band, and that is the sound the product has always had.
    stage.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, outputs) });
    oversampler.prepare (sampleRate, blockSize, inputs, outputs);
}

void InputColour::process (const EngineSettings& s, juce::AudioBuffer<float>& buffer)
{
    const auto n = (size_t) buffer.getNumSamples();

    if (s.oversampling && s.oversamplingType() == OversamplingType::intelligent)
    {
        oversampler.own.process (buffer, oversampler.ownBuffer);
        StageRendering::channelByChannel (stage, juce::dsp::AudioBlock<float> (oversampler.ownBuffer).getSubBlock (0, 2 * n));
        oversampler.own.decimator (buffer, oversampler.ownBuffer);
        return;
    }

    if (auto* os = s.oversampling ? oversampler.getHalfBandOversampler (s.oversamplingSelector) : nullptr)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        StageRendering::interleaved (stage, os->processSamplesUp (block));
        os->processSamplesDown (block);
        return;
    }

    StageRendering::channelByChannel (stage, juce::dsp::AudioBlock<float> (buffer));
}
