#include "DryWetMix.h"

void DryWetMix::prepare (double sampleRate, int blockSize, int numChannels, const EngineSettings& s)
{
    mixer.prepareToPlay (sampleRate, blockSize, numChannels);
    mixer.setWetMixProportion (wetProportion (s));
}

void DryWetMix::update (const EngineSettings& previous, const EngineSettings& s)
{
    if (s.dryShare != previous.dryShare)
        mixer.setWetMixProportion (wetProportion (s));
}

void DryWetMix::process (const EngineSettings& s, juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry)
{
    mixer.loadWetSamples (wet);

    if (s.dryPolarityFlipped)
        for (int ch = 0; ch < dry.getNumChannels(); ++ch)
            juce::FloatVectorOperations::negate (dry.getWritePointer (ch), dry.getReadPointer (ch), dry.getNumSamples());

    juce::MidiBuffer noMidi;
    mixer.processBlock (dry, noMidi);

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
        wet.copyFrom (ch, 0, dry, ch, 0, wet.getNumSamples());
}
