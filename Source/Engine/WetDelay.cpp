#include "WetDelay.h"

#include "DerivedSettings.h"

void WetDelay::IntegerSmoother::reset (int steps) noexcept
{
    rampLength = steps;
    current = target;
    countdown = 0;
}

void WetDelay::IntegerSmoother::setTarget (int newTarget) noexcept
{
    if (newTarget == target)
        return;
    if (rampLength <= 0)
    {
        current = target = newTarget;
        countdown = 0;
        return;
    }
    target = newTarget;
    countdown = rampLength;
    step = (target - current) / rampLength;
}

int WetDelay::IntegerSmoother::getNextValue() noexcept
{
    if (countdown <= 0)
        return target;
    --countdown;
    current = countdown > 0 ? current + step : target;
    return current;
}

void WetDelay::prepare (int rate, int blockSize, int numChannels, const EngineSettings& s)
{
    sampleRate = rate;
    channels = (juce::uint32) juce::jmax (1, numChannels);
    delayLine.prepare ({ (double) rate, (juce::uint32) blockSize, channels });
    delayLine.reset();

    // a new preparation starts at the delay set, without a glide
    smoother.target = DerivedSettings::wetDelayTarget (rate, s.wetDelayMs);
    smoother.reset (juce::jmax (44100, rate));
}

void WetDelay::update (const EngineSettings& previous, const EngineSettings& s)
{
    if (s.wetDelayMs != previous.wetDelayMs)
        smoother.setTarget (DerivedSettings::wetDelayTarget (sampleRate, s.wetDelayMs));
}

void WetDelay::process (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), (int) channels);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* x = buffer.getWritePointer (ch);
            delayLine.pushSample (ch, (double) x[i]);
            const auto delay = smoother.getNextValue() / 10000;
            x[i] = (float) delayLine.popSample (ch, (double) delay);
        }
}
