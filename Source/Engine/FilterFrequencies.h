#pragma once

#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/**
    The four filter frequencies (low cut, high cut, band 1, band 2) on their way from the controls
    and the envelope followers to the filters: the frequency each control sets (the base), and a
    linear smoother per filter that steps once per block. Followed filters glide at their
    follower's speed, all others within a tenth of a millisecond.

    The audio thread owns the smoothers; the bases and the smoothed values are published as
    atomics for the LED rings.
*/
class FilterFrequencies
{
public:
    enum Index
    {
        lowCut = 0,
        highCut,
        bandOne,
        bandTwo,
        numFrequencies
    };

    /** Starts every smoother at its control's value with the ramp lengths of the settings. The
        high cut starts at most at the design ceiling of the rate. */
    void prepare (int sampleRate, const EngineSettings& settings, float highCutStart);

    /** Follows the controls that changed since the previous block. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Steps a smoother once (one block) and publishes the value. */
    float next (Index i) noexcept;

    /** A smoother, for the envelope followers that move the targets and skip steps. */
    juce::LinearSmoothedValue<float>& smoother (Index i) noexcept { return smoothers[(size_t) i]; }

    /** The frequency the control sets, before envelope modulation (any thread). */
    float getBase (Index i) const noexcept { return bases[(size_t) i].load (std::memory_order_relaxed); }

    /** The smoother's value at the last step (any thread). */
    float getSmoothed (Index i) const noexcept { return smoothed[(size_t) i].load (std::memory_order_relaxed); }

    /** The ramp length in blocks (any thread). */
    int getRampLength (Index i) const noexcept { return rampLengths[(size_t) i].load (std::memory_order_relaxed); }

private:
    void snapAll (const EngineSettings& settings);
    void setControl (Index i, float frequency, bool jump);

    int sampleRate = 44100;
    float highCutControl = 20000.0f; // the high cut as the smoothers start from it
    std::array<juce::LinearSmoothedValue<float>, numFrequencies> smoothers;
    std::array<std::atomic<float>, numFrequencies> bases { { 20.0f, 20000.0f, 1000.0f, 1000.0f } };
    std::array<std::atomic<float>, numFrequencies> smoothed {};
    std::array<std::atomic<int>, numFrequencies> rampLengths {};
};
