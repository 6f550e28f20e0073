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

    SectionOversampler oversampler;

private:
    SaturationStage stage;
};
