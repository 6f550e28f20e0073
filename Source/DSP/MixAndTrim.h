#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A signal with another added at a gain, then one or two trims, in one pass:
    x := ((x + added·addedGain)·firstTrim)·secondTrim, each product and sum rounded to float in
    that order. The same samples as AudioBuffer::addFrom with the gain followed by applyGain for
    each trim, which the buffers take where that is not so (a buffer marked clear, a gain of 0 or
    1: the buffer's shortcuts keep the sign of a zero the pass would not).

    Built for several instruction sets (see VectorDispatch.h); every build gives the same samples.
*/
namespace MixAndTrim
{
void process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& added, float addedGain, float firstTrim, float secondTrim = 1.0f) noexcept;
} // namespace MixAndTrim
