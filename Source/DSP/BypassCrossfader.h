#pragma once

#include <juce_dsp/juce_dsp.h>

/** One-block linear crossfade, used when the effect is switched on or off. Has no state. */
class BypassCrossfader
{
public:
    /** Fades `to` in and `from` out over the block; the result is in `to`:
        to[i] := to[i]·(i/n) + from[i]·(1 - i/n), i = 0 … n-1, n = to's sample count.
        Channels or samples missing from `from` contribute nothing. */
    static void process (juce::AudioBuffer<float>& from, juce::AudioBuffer<float>& to) noexcept;
};
