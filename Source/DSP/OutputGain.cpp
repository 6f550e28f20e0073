/*
 * Applies an output gain to float buffers, either as a constant or as a linear ramp across one
 * block. takeBlock() gives each block its ramp and moves the stored previous gain on to the
 * target.
 */
#include "DSP/OutputGain.h"
#include "DSP/VectorDispatch.h"

namespace
{
VESSIN_DISPATCHED
void multiplyInLanes (float* samples, int n, float gain) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] *= gain;
}
} // namespace

void OutputGain::applyGain (juce::AudioBuffer<float>& buffer, float gain) noexcept
{
    if (gain == 1.0f || buffer.hasBeenCleared())
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        // Clearing writes +0 to every sample, where a product with 0 would leave -0 for negative
        // samples and NaN for infinities.
        if (gain == 0.0f)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
        else
            multiplyInLanes (buffer.getWritePointer (ch), buffer.getNumSamples(), gain);
    }
}

OutputGain::Ramp OutputGain::takeBlock (int numSamples) noexcept
{
    const float target = targetGain.load (std::memory_order_relaxed);
    const float a = previousGain.load (std::memory_order_relaxed) * scale;
    const float b = target * scale;
    // Stored now so that the next block ramps from where this block ends.
    previousGain.store (target, std::memory_order_relaxed);

    // a held gain adds 0 to a: the same product as x·a (a held 0 clears instead)
    if (a == b || numSamples <= 0)
        return { a, 0.0f, true, a == 0.0f };

    // Example: a previous gain of 1, a target of 0.5 and 4 samples give an increment of -0.125 and
    // gains of 1, 0.875, 0.75 and 0.625. The next block then starts at 0.5.
    return { a, (b - a) / static_cast<float> (numSamples), false, false };
}

void OutputGain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const auto ramp = takeBlock (n);

    if (ramp.holds)
    {
        if (ramp.start != 1.0f)
            applyGain (buffer, ramp.start); // a gain of 0 clears the buffer
        return;
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
            samples[i] = ramp.apply (samples[i], i);
    }
}
