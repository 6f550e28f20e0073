/*
 * Accumulates peak and sum of squares across calls to add, and converts them to dBFS when asked.
 */
#include "LevelMeter.h"

#include <cmath>
#include <limits>

namespace vessin::render
{
// A gain of 0.5 gives about -6.02 dB; zero gives minus infinity.
static double toDecibels (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
}

void LevelMeter::add (const juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch, startSample);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = (double) samples[i];
            peak = juce::jmax (peak, std::abs (x));
            sumOfSquares += x * x;
        }
    }
    // Counts each sample of each channel, so 100 stereo samples add 200 and the RMS covers all
    // channels together.
    count += (juce::int64) numChannels * numSamples;
}

double LevelMeter::getPeakDecibels() const noexcept { return toDecibels (peak); }

double LevelMeter::getRmsDecibels() const noexcept
{
    return count > 0 ? toDecibels (std::sqrt (sumOfSquares / (double) count)) : toDecibels (0.0);
}

juce::String LevelMeter::format (double decibels)
{
    if (std::isnan (decibels))
        return "nan";
    return std::isinf (decibels) ? juce::String ("-inf") : juce::String (decibels, 1);
}
} // namespace vessin::render
