#include "DSP/OutputGain.h"

void OutputGain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const float target = targetGain.load (std::memory_order_relaxed);
    const float a = previousGain.load (std::memory_order_relaxed) * scale;
    const float b = target * scale;
    const int n = buffer.getNumSamples();

    if (a == b)
    {
        if (a != 1.0f)
            buffer.applyGain (a); // a gain of 0 clears the buffer
    }
    else if (n > 0)
    {
        const float increment = (b - a) / static_cast<float> (n);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* samples = buffer.getWritePointer (ch);

            for (int i = 0; i < n; ++i)
                samples[i] *= a + static_cast<float> (i) * increment;
        }
    }

    previousGain.store (target, std::memory_order_relaxed);
}
