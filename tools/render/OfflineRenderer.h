#pragma once

#include <JuceHeader.h>

#include "LevelMeter.h"

#include <functional>

namespace vessin::render
{
/**
    Renders an audio file through a processor, block by block, the way a host's offline
    bounce does: the processor is prepared for the processing rate and block size, the main
    bus takes the input's channel layout (mono or stereo) and the side-chain bus the side-chain
    file's (or is switched off). The output is aligned for the reported latency: its first
    `latency` samples are dropped and the tail flushed with silence, so the output has the
    input's length (at the processing rate). The output file appears only when complete.
*/
class OfflineRenderer
{
public:
    /** What to render. */
    struct Job
    {
        /** Input file: WAV, AIFF, FLAC or Ogg, mono or stereo. */
        juce::File input;
        /** Output file; its extension picks the format. */
        juce::File output;
        /** Optional side-chain file (mono or stereo); none when it is juce::File(). */
        juce::File sidechain;
        /** Samples per block handed to the processor. */
        int blockSize = 512;
        /** Processing and output rate; 0 keeps the input's rate. */
        double sampleRate = 0.0;
    };

    /** Figures of a finished render. */
    struct Summary
    {
        /** Levels of the input as fed to the processor (at the processing rate). */
        LevelMeter input;
        /** Levels of the output as written. */
        LevelMeter output;
        /** Latency the processor reported after preparation, in samples. */
        int latencySamples = 0;
        /** Output length in samples (the input's length at the processing rate). */
        juce::int64 lengthInSamples = 0;
        /** Processing rate in Hz. */
        double sampleRate = 0.0;
        /** Channels of the main bus. */
        int numChannels = 0;
        /** Wall-clock time spent, in seconds. */
        double secondsTaken = 0.0;

        /** Seconds of audio rendered per second of wall-clock time. */
        double getRealTimeFactor() const noexcept;

        /** The one-line summary the tool prints. */
        juce::String toString() const;
    };

    /** A renderer driving the given processor, which it prepares and runs for each render. */
    explicit OfflineRenderer (juce::AudioProcessor& processor);

    /** Renders a job. progress, when set, is called after each block with values from 0 to 1;
        returning false stops the render, which then fails and leaves the output file as it was. */
    juce::Result render (const Job& job, Summary& summary, const std::function<bool (double)>& progress = {});

private:
    juce::Result openReader (const juce::File& file, const juce::String& role, std::unique_ptr<juce::AudioFormatReader>& reader);

    juce::AudioProcessor& processor;
    juce::AudioFormatManager formats;

    JUCE_DECLARE_NON_COPYABLE (OfflineRenderer)
};
} // namespace vessin::render
