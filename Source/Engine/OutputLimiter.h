#pragma once

#include "../DSP/Limiter.h"

#include <juce_dsp/juce_dsp.h>

/**
    The end of the filtered path: a trace of the dry signal bled in 55 dB down, the fixed output
    trims, the limiter (-0.5 dB, 1 ms release) and a hard clip at ±5.5.
*/
class OutputLimiter
{
public:
    OutputLimiter();

    void prepare (const juce::dsp::ProcessSpec& spec);

    void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& dry);

private:
    static constexpr float clipLevel = 5.5f;
    Limiter<float> limiter;
};
