#pragma once

#include "../DSP/SaturationStage.h"
#include "EngineSettings.h"
#include "SectionOversampler.h"

/**
    The second oversampled section: two clip-cascade colour stages after the filters, oversampled
    while oversampling is on. Their blends drift with the rest of the colour.
*/
class OutputColour
{
public:
    explicit OutputColour (int numChannels);

    void prepare (double sampleRate, int maximumBlockSize, int numInputChannels, int numOutputChannels);

    /** Scales the stages' blends by a drift factor (1 without drift). */
    void applyDrift (float factor);

    void process (const EngineSettings& settings, juce::AudioBuffer<float>& buffer);

    SectionOversampler oversampler;

private:
    SaturationStage colourA, colourB;
};
