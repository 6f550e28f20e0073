#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "DSP/DoubleBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Signal helpers shared by the colour-module and compressor-module tests.
namespace vessin::test
{
/** A sample's bits, for comparing samples exactly (a zero's sign and a NaN's payload included). */
using DoubleBits::bitsOf;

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

/** Settings given before prepare or after it, then three blocks of stereo noise: the output,
    channel by channel, block by block. */
template <typename Module, typename Settings>
std::vector<float> renderWithSettings (Module& module, const Settings& settings, bool setBeforePrepare)
{
    constexpr int blockSize = 256;
    if (setBeforePrepare)
        module.setSettings (settings);
    module.prepare ({ 44100.0, (juce::uint32) blockSize, 2 });
    if (! setBeforePrepare)
        module.setSettings (settings);

    juce::Random noise (8);
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> out;
    for (int block = 0; block < 3; ++block)
    {
        fillNoise (buffer, noise, 0.5f);
        module.process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    return out;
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
