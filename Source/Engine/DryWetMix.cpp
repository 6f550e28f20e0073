/*
 * Keeps a dry/wet mixer at the wet share given by the dry-share control and blends the dry copy
 * into the wet buffer, flipping the dry polarity first when set.
 */
#include "DryWetMix.h"

void DryWetMix::prepare (double sampleRate, int blockSize, int numChannels, const EngineSettings& s)
{
    // the mix set before preparing applies without a glide
    mixer.setWetMixProportion (wetProportion (s));
    mixer.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, numChannels) });
}

void DryWetMix::update (const EngineSettings& previous, const EngineSettings& s)
{
    if (s.dryShare != previous.dryShare)
        mixer.setWetMixProportion (wetProportion (s));
}

void DryWetMix::process (const EngineSettings& s, juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry)
{
    // The flip is done in place, so the dry buffer passed in is changed.
    if (s.dryPolarityFlipped)
        for (int ch = 0; ch < dry.getNumChannels(); ++ch)
            juce::FloatVectorOperations::negate (dry.getWritePointer (ch), dry.getReadPointer (ch), dry.getNumSamples());

    mixer.mixIntoWet (dry, wet);
}
