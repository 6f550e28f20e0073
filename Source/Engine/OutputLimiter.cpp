/*
 * Finishes the filtered path in a fixed order: bleed in the dry signal with the two trims, limit,
 * then hard clip every channel to ±clipLevel. The three gains are converted from decibels once, at
 * static initialisation.
 */
#include "OutputLimiter.h"

#include "DerivedSettings.h"
#include "../DSP/MixAndTrim.h"

using DerivedSettings::decibelsToGainOrZero;

namespace
{
// the dry signal bled in under the limiter, and the two trims before it (worked out once, not per block)
const float dryBleedGain = decibelsToGainOrZero (-55.0);
const float firstTrimGain = decibelsToGainOrZero (-0.9);
const float secondTrimGain = decibelsToGainOrZero (-4.0);
} // namespace

OutputLimiter::OutputLimiter()
{
    limiter.setThreshold (-0.5f);
    limiter.setRelease (1.0f);
    limiter.update();
}

void OutputLimiter::prepare (const juce::dsp::ProcessSpec& spec)
{
    limiter.prepare (spec);
    limiter.update();
}

void OutputLimiter::process (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& dry)
{
    const auto n = buffer.getNumSamples();

    // The dry copy is bled in here, before the limiter, so the limiter and the clip also bound it.
    MixAndTrim::process (buffer, dry, dryBleedGain, firstTrimGain, secondTrimGain);

    {
        juce::dsp::AudioBlock<float> block (buffer);
        limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // Clipping reads and writes the same channel, so it works in place, after the limiter has run.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), buffer.getReadPointer (ch), -clipLevel, clipLevel, n);
}
