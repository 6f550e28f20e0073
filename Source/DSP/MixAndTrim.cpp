#include "DSP/MixAndTrim.h"
#include "DSP/VectorDispatch.h"

namespace
{
VESSIN_DISPATCHED
void mixAndTrim (float* __restrict x, const float* __restrict added, float addedGain, float firstTrim, float secondTrim, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = ((x[i] + added[i] * addedGain) * firstTrim) * secondTrim;
}

// a gain the buffer's own steps would take a shortcut for
bool isPlain (float gain) noexcept { return gain != 0.0f && gain != 1.0f; }
} // namespace

namespace MixAndTrim
{
void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& added, float addedGain, float firstTrim, float secondTrim) noexcept
{
    const auto n = buffer.getNumSamples();
    jassert (added.getNumChannels() >= buffer.getNumChannels() && added.getNumSamples() >= n);

    if (buffer.hasBeenCleared() || added.hasBeenCleared() || ! isPlain (addedGain) || ! isPlain (firstTrim) || ! (isPlain (secondTrim) || secondTrim == 1.0f))
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.addFrom (ch, 0, added, ch, 0, n, addedGain);
        buffer.applyGain (firstTrim);
        buffer.applyGain (secondTrim);
        return;
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        mixAndTrim (buffer.getWritePointer (ch), added.getReadPointer (ch), addedGain, firstTrim, secondTrim, n);
}
} // namespace MixAndTrim
