#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>

// Signal helpers shared by the colour-module tests.
namespace vessin::test
{
inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

/** A sine continuing from sample index `start`, the same on every channel. */
inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude, int start = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) (start + i) / sampleRate));
}

inline float rmsDb (const juce::AudioBuffer<float>& buffer, int channel)
{
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (channel, 0, buffer.getNumSamples()), -200.0f);
}

inline void expectFiniteAndBounded (const juce::AudioBuffer<float>& buffer, float bound)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = buffer.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (x)) << "channel " << ch << " sample " << i;
            ASSERT_LE (std::abs (x), bound) << "channel " << ch << " sample " << i;
        }
}

/** A millisecond counter the test moves by hand. */
struct ManualClock
{
    juce::uint32 now = 0;
    std::function<juce::uint32()> function()
    {
        return [this]
        { return now; };
    }
};
} // namespace vessin::test
