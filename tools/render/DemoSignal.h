#pragma once

#include <JuceHeader.h>

namespace vessin::render
{
/** A short stereo test signal for demonstrations: a sawtooth bass line, a chord pad, noise
    hats and a kick, all of which show the filters clearly. Always the same samples. */
class DemoSignal
{
public:
    /** The signal: stereo, the given rate and length, peaks around -6 dBFS. */
    static juce::AudioBuffer<float> make (double sampleRate, double seconds);

    /** A kick drum on every beat of the demo signal's tempo, as a side-chain would carry it:
        mono, peaks around -3 dBFS. Always the same samples. */
    static juce::AudioBuffer<float> makeKick (double sampleRate, double seconds);

    /** Writes the signal to a file whose extension picks the format; the file appears only when complete. */
    static juce::Result write (const juce::File& file, double sampleRate, double seconds);
};
} // namespace vessin::render
