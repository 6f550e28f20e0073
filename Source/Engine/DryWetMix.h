#pragma once

#include "../DSP/DryWetMixer.h"
#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

/**
    The final mix of the wet path with the dry copy (its polarity flipped when so set); the mix
    control is the dry share and glides over 50 ms.
*/
class DryWetMix
{
public:
    void prepare (double sampleRate, int maximumBlockSize, int numChannels, const EngineSettings& settings);

    /** Follows a changed mix. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Mixes the wet buffer with the (already aligned) dry buffer; the result is in the wet buffer. */
    void process (const EngineSettings& settings, juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry);

private:
    static float wetProportion (const EngineSettings& s) noexcept { return juce::jlimit (0.0f, 1.0f, 1.0f - s.dryShare); }

    DryWetMixer mixer;
};
