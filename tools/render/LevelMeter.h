#pragma once

#include <JuceHeader.h>

namespace vessin::render
{
/** Peak and RMS of a whole signal, over all its channels, in dBFS. */
class LevelMeter
{
public:
    /** Adds numSamples samples from startSample of the first numChannels channels. */
    void add (const juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) noexcept;

    /** Highest absolute sample value, in dBFS (minus infinity for silence). */
    double getPeakDecibels() const noexcept;

    /** Root mean square over every sample of every channel, in dBFS (minus infinity for silence). */
    double getRmsDecibels() const noexcept;

    /** A level as the summary prints it: one decimal, or "-inf". */
    static juce::String format (double decibels);

private:
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
};
} // namespace vessin::render
