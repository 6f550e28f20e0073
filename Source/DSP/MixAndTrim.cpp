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

// a gain for which the buffer's own steps take no shortcut
bool isPlain (float gain) noexcept { return gain != 0.0f && gain != 1.0f; }
} // namespace

namespace MixAndTrim
{
void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& added, float addedGain, float firstTrim, float secondTrim) noexcept
{
    const auto n = buffer.getNumSamples();
    jassert (added.getNumChannels() >= buffer.getNumChannels() && added.getNumSamples() >= n);

    // where the buffer's shortcuts decide (a second trim of 1 is exact in the pass: x·1 = x)
    if (buffer.hasBeenCleared() || added.hasBeenCleared() || ! isPlain (addedGain) || ! isPlain (firstTrim) || secondTrim == 0.0f)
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
