#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/**
    The dip in the output level that covers an A/B swap: the level falls to 0.65 within an eighth
    of a millisecond, holds at the bottom until the swap has run on the message thread (at most a
    fifth of a second), and comes back.
*/
class ABDip
{
public:
    void prepare (double sampleRate);

    /** Starts a dip at the next block unless one is running (any thread). */
    void trigger() noexcept { triggered.store (true); }

    /** True between the dip's bottom and the swap having run. */
    bool isSwapRequested() const noexcept { return swapRequested.load(); }

    /** The message thread has run the swap: the dip may rise again. */
    void swapDone() noexcept { swapRequested.store (false); }

    /** Dips a block; asks for the swap at the bottom when somebody will answer. */
    void process (juce::AudioBuffer<float>& buffer, bool swapWillBeAnswered);

private:
    static constexpr double bottom = 0.65;

    int sampleRate = 44100;
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gain;
    std::atomic<bool> triggered { false }, swapRequested { false };
    bool ready = true, dipping = false, switched = false;
    int holdBlocks = 0;
};
