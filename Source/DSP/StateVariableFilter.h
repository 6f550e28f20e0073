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

    //==============================================================================
    /** The per-sample step with the settings of now, for owners that run the filter inside a
        loop of their own: the same arithmetic as process. */
    struct Step
    {
        float g, gR, h; // gR = g + R2
        Type type;

        [[gnu::always_inline]] float operator() (float x, float& z1, float& z2) const noexcept { return tick (x, z1, z2, g, gR, h, type); }

        /** The step on a sample, or on lanes of samples side by side (a vector type, each lane
            with its own settings and state). */
        template <typename Value>
        [[gnu::always_inline]] static Value tick (Value x, Value& z1, Value& z2, Value g, Value gR, Value h, Type type) noexcept
        {
            const auto yHP = h * (x - z1 * gR - z2);
            const auto yBP = yHP * g + z1;
            z1 = yHP * g + yBP;
            const auto yLP = yBP * g + z2;
            z2 = yBP * g + yLP;
            return type == Type::highpass ? yHP : (type == Type::bandpass ? yBP : yLP);
        }
    };

    Step getStep() const noexcept { return { g, g + R2, h, filterType }; }

    /** The state of one channel, for owners that run getStep in their own loop. */
    struct State
    {
        float z1, z2;
    };

    State getState (size_t channel) const noexcept { return { s1[channel], s2[channel] }; }
    void setState (size_t channel, State state) noexcept { s1[channel] = state.z1; s2[channel] = state.z2; }

    /** The number of channels the state was prepared for. */
    size_t getNumChannels() const noexcept { return s1.size(); }

    /** What process does after each block: states too small to matter become zero. Owners that
        run getStep call it after their block. */
    void finishBlock() noexcept;

private:
    void update() noexcept;
    void processChannels (float* left, float* right, size_t numSamples, size_t firstChannel) noexcept;

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::vector<float> s1 { 2 }, s2 { 2 };
    double sampleRate = 44100.0;
    Type filterType = Type::lowpass;
    float cutoffFrequency = 1000.0f, resonance = 1.0f / juce::MathConstants<float>::sqrt2;
};
