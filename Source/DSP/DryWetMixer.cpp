#include "DSP/DryWetMixer.h"

DryWetMixer::DryWetMixer()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0f);
    mixer.setWetMixProportion (appliedProportion);
}

void DryWetMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto sampleRate = spec.sampleRate;
    preparedChannels = juce::jmax (1, (int) spec.numChannels);
    preparedBlockSize = juce::jmax (1, (int) spec.maximumBlockSize);
    wetBuffer.setSize (preparedChannels, preparedBlockSize);
    wetBuffer.clear();

    appliedProportion = wetProportion.load (std::memory_order_relaxed);
    mixer.setWetMixProportion (appliedProportion);
    mixer.prepare ({ sampleRate, static_cast<juce::uint32> (preparedBlockSize), static_cast<juce::uint32> (preparedChannels) });

    // the framework's gains glide over floor (50 ms) samples after a change; none is under way now
    glideLength = (int) std::floor (0.05 * sampleRate);
    glideLeft = 0;
}

void DryWetMixer::setWetMixProportion (float proportion) noexcept
{
    wetProportion.store (juce::jlimit (0.0f, 1.0f, proportion), std::memory_order_relaxed);
}

void DryWetMixer::loadWetSamples (const juce::AudioBuffer<float>& wet) noexcept
{
    const int numChannels = juce::jmin (wet.getNumChannels(), wetBuffer.getNumChannels());
    const int numSamples = juce::jmin (wet.getNumSamples(), wetBuffer.getNumSamples());

    for (int ch = 0; ch < numChannels; ++ch)
        wetBuffer.copyFrom (ch, 0, wet, ch, 0, numSamples);
}

bool DryWetMixer::startBlock() noexcept
{
    if (preparedBlockSize == 0)
        return false;

    // a proportion set from another thread reaches the framework's mixer here, on the audio thread
    const auto proportion = wetProportion.load (std::memory_order_relaxed);

    if (proportion != appliedProportion)
    {
        appliedProportion = proportion;
        mixer.setWetMixProportion (proportion);
        glideLeft = glideLength;
    }
    return true;
}

void DryWetMixer::mix (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& out, size_t numChannels, size_t numSamples) noexcept
{
    if (numChannels == 0 || numSamples == 0)
        return;

    if (glideLeft <= 0)
    {
        // Held gains: the framework's mixer takes wet·p and (1 - p)·dry in separate passes and
        // sums them, its dry samples going through its FIFO. One pass does the same products and
        // sum; its FIFO is left empty, as the framework leaves it after each block.
        const auto wetGain = appliedProportion, dryGain = 1.0f - appliedProportion;
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const auto* wetSamples = wet.getReadPointer ((int) ch);
            const auto* drySamples = dry.getReadPointer ((int) ch);
            auto* outSamples = out.getWritePointer ((int) ch);
            for (size_t i = 0; i < numSamples; ++i)
                outSamples[i] = wetSamples[i] * wetGain + drySamples[i] * dryGain;
        }
        return;
    }
    glideLeft -= (int) numSamples;

    // the framework's mixer writes the mix over the wet samples
    const auto part = [numChannels, numSamples] (auto block) { return block.getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples); };
    auto mixed = part (juce::dsp::AudioBlock<float> (wet));
    mixer.pushDrySamples (part (juce::dsp::AudioBlock<const float> (dry)));
    mixer.mixWetSamples (mixed);
    if (&out != &wet)
        part (juce::dsp::AudioBlock<float> (out)).copyFrom (mixed);
}

void DryWetMixer::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (! startBlock())
        return;

    const auto numChannels = static_cast<size_t> (juce::jmin (buffer.getNumChannels(), wetBuffer.getNumChannels(), preparedChannels));
    const auto numSamples = static_cast<size_t> (juce::jmin (buffer.getNumSamples(), wetBuffer.getNumSamples(), preparedBlockSize));
    mix (wetBuffer, buffer, buffer, numChannels, numSamples);
}

void DryWetMixer::mixIntoWet (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet) noexcept
{
    // the channels and samples that loadWetSamples and process would mix
    size_t numChannels = 0, numSamples = 0;
    if (startBlock())
    {
        // (the own wet buffer has the prepared size, so it bounds nothing further)
        numChannels = static_cast<size_t> (juce::jmin (dry.getNumChannels(), wet.getNumChannels(), preparedChannels));
        numSamples = static_cast<size_t> (juce::jmin (dry.getNumSamples(), wet.getNumSamples(), preparedBlockSize));
        mix (wet, dry, wet, numChannels, numSamples);
    }

    // the rest of wet takes the dry samples, as the copy after process gave it
    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
    {
        const auto from = (size_t) ch < numChannels ? (int) numSamples : 0;
        if (from < wet.getNumSamples())
            wet.copyFrom (ch, from, dry, ch, from, wet.getNumSamples() - from);
    }
}
