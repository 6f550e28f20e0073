#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** Fixed integer delay of whole buffers; keeps the dry path aligned with the latency of the
    oversampled sections.

    The ring holds maximumDelay + maximumBlockSize samples per channel. The delay and the
    bypass flag may be set from any thread; the audio thread picks them up at the next block
    and clears the ring when the delay changes or the line comes out of bypass, so no stale
    audio is replayed. Longer blocks than prepared are processed in pieces.
*/
class AlignmentDelay
{
public:
    AlignmentDelay() = default;

    /** Sizes and clears the ring (allocates; call while preparing). */
    void prepare (const juce::dsp::ProcessSpec& spec, int maximumDelaySamples);

    /** Sets the delay in samples, limited to 0 … the prepared maximum. */
    void setDelay (int delaySamples) noexcept;

    /** The delay in samples as last set (before limiting). */
    int getDelay() const noexcept { return requestedDelay.load (std::memory_order_relaxed); }

    /** While bypassed process() leaves the block untouched (bypassed at construction). */
    void setBypass (bool shouldBeBypassed) noexcept { bypassed.store (shouldBeBypassed, std::memory_order_relaxed); }

    /** True while bypassed. */
    bool isBypassed() const noexcept { return bypassed.load (std::memory_order_relaxed); }

    /** Replaces the block by the same block delayed (channels beyond the prepared count are
        left alone); does nothing while bypassed. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Clears the ring. */
    void reset() noexcept;

    /** The sample rate of the last prepare, -1 before. */
    double getSampleRate() const noexcept { return sampleRate; }

private:
    void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int numSamples) noexcept;

    double sampleRate = -1.0;
    juce::AudioBuffer<float> ring;
    int ringLength = 0;
    int maximumDelay = 0;
    int delay = 0;
    int writePosition = 0;
    bool wasBypassed = true;
    std::atomic<int> requestedDelay { 0 };
    std::atomic<bool> bypassed { true };
};
