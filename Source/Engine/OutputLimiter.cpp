#include "OutputLimiter.h"

#include "DerivedSettings.h"

using DerivedSettings::decibelsToGainOrZero;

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

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.addFrom (ch, 0, dry, ch, 0, n, decibelsToGainOrZero (-55.0));
    buffer.applyGain (decibelsToGainOrZero (-0.9));
    buffer.applyGain (decibelsToGainOrZero (-4.0));

    {
        juce::dsp::AudioBlock<float> block (buffer);
        limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), buffer.getReadPointer (ch), -clipLevel, clipLevel, n);
}
