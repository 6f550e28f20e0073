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

void WetDelay::prepare (int rate, int numChannels, const EngineSettings& s)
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

    // At rest the glide gives its target for every sample: the block goes into the ring as a whole,
    // then the samples `delay` behind it come out. A chunk is at most ringSize - delay long, so
    // that none of its writes lands where one of its reads takes from.
    const auto delay = samplesFor (smoother.target);
    const auto chunk = ringSize - delay;
    for (int start = 0; start < n; start += chunk)
    {
        const auto length = juce::jmin (chunk, n - start);
        const auto read = writePosition >= delay ? writePosition - delay : writePosition - delay + ringSize;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* ringData = ring.getWritePointer (ch);
            auto* x = buffer.getWritePointer (ch) + start;
            const auto untilTheWrap = juce::jmin (length, ringSize - writePosition);
            juce::FloatVectorOperations::copy (ringData + writePosition, x, untilTheWrap);
            juce::FloatVectorOperations::copy (ringData, x + untilTheWrap, length - untilTheWrap);
            if (delay > 0)
            {
                const auto readUntilTheWrap = juce::jmin (length, ringSize - read);
                juce::FloatVectorOperations::copy (x, ringData + read, readUntilTheWrap);
                juce::FloatVectorOperations::copy (x + readUntilTheWrap, ringData, length - readUntilTheWrap);
            }
        }
        writePosition = (writePosition + length) % ringSize;
    }
}

