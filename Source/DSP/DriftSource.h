#pragma once

#include <juce_dsp/juce_dsp.h>

#include <functional>

/**
    Where the colour modules take their slow random drift from: integer draws below 200
    from a random generator and the time from a millisecond counter.

    By default the draws come from the framework's shared system random generator and the
    time from juce::Time::getMillisecondCounter(); tests substitute both before processing.
*/
class DriftSource
{
public:
    /** A millisecond counter. */
    using Clock = std::function<juce::uint32()>;

    /** Draws r, an integer in [0, 199], and returns (r - 100) / 100 / 100, a value in -0.01 ... +0.0099. */
    float nextDrift() noexcept
    {
        const auto r = random->nextInt (200);
        return (float) (r - 100) / 100.0f / 100.0f;
    }

    /** The current time of the millisecond counter. */
    juce::uint32 nowMs() const { return clock(); }

    /** Draws from the given generator from now on; it must outlive this source. */
    void setRandom (juce::Random& newRandom) noexcept { random = &newRandom; }

    /** Reads the time from the given counter from now on; set it before processing starts. */
    void setClock (Clock newClock) { clock = std::move (newClock); }

private:
    juce::Random* random = &juce::Random::getSystemRandom();
    Clock clock = []
    { return juce::Time::getMillisecondCounter(); };
};
