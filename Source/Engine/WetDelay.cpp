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
    ring.setSize ((int) channels, ringSize);
    ring.clear();
    writePosition = 0;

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
    const auto n = buffer.getNumSamples();

    // Each channel's sample goes into its ring, and the sample written `delay` samples earlier
    // comes out (0: the sample itself). While the delay glides it is worked out per sample and
    // channel; at rest it is one number for the block.
    if (smoother.countdown > 0)
    {
        for (int i = 0; i < n; ++i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* ringData = ring.getWritePointer (ch);
                auto& x = buffer.getWritePointer (ch)[i];
                ringData[writePosition] = x;
                const auto delay = samplesFor (smoother.getNextValue());
                x = ringData[writePosition >= delay ? writePosition - delay : writePosition - delay + ringSize];
            }
            writePosition = writePosition + 1 < ringSize ? writePosition + 1 : 0;
        }
        return;
    }

    // at rest the glide gives its target for every sample
    const auto delay = samplesFor (smoother.target);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* ringData = ring.getWritePointer (ch);
        auto* x = buffer.getWritePointer (ch);
        auto write = writePosition;
        auto read = writePosition >= delay ? writePosition - delay : writePosition - delay + ringSize;

        for (int i = 0; i < n; ++i)
        {
            ringData[write] = x[i];
            x[i] = ringData[read];
            write = write + 1 < ringSize ? write + 1 : 0;
            read = read + 1 < ringSize ? read + 1 : 0;
        }
    }

    writePosition = (writePosition + n) % ringSize;
}
