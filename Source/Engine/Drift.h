#pragma once

#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <optional>

/**
    The slow random walk of the analogue colour: about once a second (sooner or later by chance)
    the high cut moves by up to 1 % and the colour stages' blends change. The random draws and the
    millisecond clock sit behind a seam that tests replace.
*/
class Drift
{
public:
    /** One move of the walk. */
    struct Step
    {
        float draw = 0.0f; ///< -0.01 … 0.0099
        float direction = 0.0f; ///< -1 (down) or 0 (stay)

        /** The factor the colour stages' blends are scaled by. */
        float factor() const noexcept { return 3.0f * draw + 1.0f; }
    };

    Drift() { setSource (nullptr, nullptr); }

    /** The random draws and millisecond clock; nullptr restores the own generator and the real clock. */
    void setSource (juce::Random* random, std::function<juce::uint32()> clock);

    juce::Random& getRandom() noexcept { return *random; }
    const std::function<juce::uint32()>& getClock() const noexcept { return clock; }

    /** Draws for this block; a step when the walk moves. */
    std::optional<Step> next();

    /** A high-cut frequency moved by a step: down by up to 1 %, more with more resonance. */
    static float driftedHighCut (float frequency, const Step& step, float resonance) noexcept;

private:
    // each instance draws from a generator of its own: the framework's shared one would be used
    // from several hosts' audio threads at once
    juce::Random ownRandom { juce::Random::getSystemRandom().nextInt64() };
    juce::Random* random = &ownRandom;
    std::function<juce::uint32()> clock;
    float previousDraw = 0.0f;
    juce::uint32 lastMoveTime = 0;
};
