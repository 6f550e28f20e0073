#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** Output level with a one-block linear ramp whenever the gain changes.

    The target may be written from any thread; the audio thread ramps from the gain used at
    the end of the previous block to the target across the next block.
*/
class OutputGain
{
public:
    OutputGain() = default;

    /** Sets the gain the next block ramps to (linear). */
    void setTargetGain (float gain) noexcept { targetGain.store (gain, std::memory_order_relaxed); }

    /** Sets target and previous gain at once, so the next block has no ramp. */
    void setCurrentAndTargetGain (float gain) noexcept
    {
        targetGain.store (gain, std::memory_order_relaxed);
        previousGain.store (gain, std::memory_order_relaxed);
    }

    /** The gain the next block ramps to. */
    float getTargetGain() const noexcept { return targetGain.load (std::memory_order_relaxed); }

    /** The gain at the end of the previous block. */
    float getPreviousGain() const noexcept { return previousGain.load (std::memory_order_relaxed); }

    /** Applies the gain: constant when unchanged (nothing at 1, cleared at 0), otherwise
        sample i of n is multiplied by a + i·(b - a)/n. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** buffer.applyGain (gain), the same samples: a gain of 1 or a cleared buffer leaves it as it
        is, a gain of 0 clears each channel, any other multiplies each sample, in the widest vector
        lanes the CPU has (the framework's product is built for the x86-64 baseline). */
    static void applyGain (juce::AudioBuffer<float>& buffer, float gain) noexcept;

    /** The gains of one block as process applies them, for owners that apply them in a loop of
        their own. */
    struct Ramp
    {
        float start, increment; // the increment is 0 while the gain holds
        bool holds, clears; // clears: the gain holds at 0, which process applies by clearing

        /** Sample i with process's arithmetic: x·a, 0 for a held 0, x·(a + i·increment) on a ramp. */
        float apply (float x, int i) const noexcept { return clears ? 0.0f : x * (start + static_cast<float> (i) * increment); }
    };

    /** The ramp of the next block of this many samples, which it takes over as process does: the
        block after it starts from the target read here. */
    Ramp takeBlock (int numSamples) noexcept;

private:
    const float scale = 1.0f;
    std::atomic<float> targetGain { 1.0f };
    std::atomic<float> previousGain { 1.0f };
};
