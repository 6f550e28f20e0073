/*
 * Crossfades two buffers linearly over one block, leaving the result in the destination buffer.
 */
#include "DSP/BypassCrossfader.h"

void BypassCrossfader::process (juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& to) noexcept
{
    const int n = to.getNumSamples();

    if (n == 0)
        return;

    const float length = static_cast<float> (n);

    for (int ch = 0; ch < to.getNumChannels(); ++ch)
    {
        float* out = to.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
            out[i] *= static_cast<float> (i) / length;
    }

    const int fadeChannels = juce::jmin (from.getNumChannels(), to.getNumChannels());
    const int fadeSamples = juce::jmin (from.getNumSamples(), n);

    for (int ch = 0; ch < fadeChannels; ++ch)
    {
        const float* in = from.getReadPointer (ch);
        float* out = to.getWritePointer (ch);

        for (int i = 0; i < fadeSamples; ++i)
            out[i] += in[i] * (1.0f - static_cast<float> (i) / length);
    }
}
