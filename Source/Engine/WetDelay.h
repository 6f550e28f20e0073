#pragma once

#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

/**
    The delay of up to 99 ms on the wet path (or on the dry path when so routed), in whole
    samples. A new delay glides there linearly over a second; the glide counts ten-thousandths of
    a sample and steps once per sample and channel.
*/
class WetDelay
{
public:
    void prepare (int sampleRate, int numChannels, const EngineSettings& settings);

    /** Follows a changed delay. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Delays a block in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The delay the glide heads for, in ten-thousandths of a sample. */
    int getTarget() const noexcept { return smoother.target; }

private:
    /** A linear smoother over whole numbers. */
    struct IntegerSmoother
    {
        void reset (int steps) noexcept;
        void setTarget (int newTarget) noexcept;
        int getNextValue() noexcept;

        int current = 0, target = 0, countdown = 0, step = 0, rampLength = 0;
    };

    // the delay in whole samples for a glide value, at most the ring's reach
    static int samplesFor (int tenThousandths) noexcept { return juce::jlimit (0, maximumDelay, tenThousandths / 10000); }

    static constexpr int maximumDelay = 44101;
    static constexpr int ringSize = maximumDelay + 1;

    int sampleRate = 44100;
    juce::AudioBuffer<float> ring; // one ring per channel, written in step
    int writePosition = 0;
    juce::uint32 channels = 0;
    IntegerSmoother smoother;
};
