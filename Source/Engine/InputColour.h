#pragma once

#include "../DSP/SaturationStage.h"
#include "EngineSettings.h"
#include "SectionOversampler.h"

/**
    The first oversampled section: the input colour, a stage-cascade saturation (biased sines with
    a DC blocker) ahead of the filters, oversampled while oversampling is on.
*/
class InputColour
{
public:
    explicit InputColour (int numChannels);

    void prepare (double sampleRate, int maximumBlockSize, int numInputChannels, int numOutputChannels);

    void process (const EngineSettings& settings, juce::AudioBuffer<float>& buffer);

    /** The stage, where it runs at the base rate (no oversampling): then process would render it
        channel after channel, and an owner may do that in its own loop instead. */
    SaturationStage* baseRateStage (const EngineSettings& settings) noexcept { return settings.oversampling ? nullptr : &stage; }

    SectionOversampler oversampler;

private:
    SaturationStage stage;
};
