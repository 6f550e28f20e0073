#pragma once

#include "../DSP/SaturationStage.h"
#include "../DSP/StateVariableFilter.h"
#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

/**
    Stereo crosstalk: a saturated, band-limited (496 Hz – 11.19 kHz) copy of each channel leaks
    into the other, at a level that rises with the drive (-100 dB at no drive, -55 dB at full).
    It is on for stereo while band 2's range is above ×1.
*/
class Crosstalk
{
public:
    Crosstalk();

    void prepare (int sampleRate, int maximumBlockSize, int numChannels);

    void process (const EngineSettings& settings, juce::AudioBuffer<float>& buffer);

private:
    SaturationStage stage;
    StateVariableFilter lowPass, highPass;
    juce::AudioBuffer<float> copy;
    float levelDrive = -1.0f, level = 0.0f; // the crosstalk's gain and the drive it was worked out for
};
