#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The topology-preserving state-variable filter of the framework (juce::dsp::StateVariableTPTFilter),
    with the same design, state and arithmetic, run a block at a time: the settings are read once per
    block and a stereo pair runs in one loop, so the two channels' recursions overlap.

    Its output is the framework filter's, sample for sample.
*/
class StateVariableFilter
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    StateVariableFilter() { update(); }

    void setType (Type newType) noexcept { filterType = newType; }

    /** Cutoff in Hz, below half the sample rate. */
    void setCutoffFrequency (float newCutoffFrequencyHz) noexcept;

    /** Resonance above 0; 1/sqrt(2) gives no resonant peak. */
    void setResonance (float newResonance) noexcept;

    Type getType() const noexcept { return filterType; }
    float getCutoffFrequency() const noexcept { return cutoffFrequency; }
    float getResonance() const noexcept { return resonance; }

    /** Sizes the state for the spec's channels and clears it. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the state. */
    void reset() noexcept;

    /** Filters the context's block; a bypassed context copies its input. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** One sample of one channel, the framework filter's processSample. */
    float processSample (int channel, float inputValue) noexcept;

private:
    void update() noexcept;
    void processChannels (float* left, float* right, size_t numSamples, size_t firstChannel) noexcept;

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::vector<float> s1 { 2 }, s2 { 2 };
    double sampleRate = 44100.0;
    Type filterType = Type::lowpass;
    float cutoffFrequency = 1000.0f, resonance = 1.0f / juce::MathConstants<float>::sqrt2;
};
