#pragma once

#include <JuceHeader.h>

namespace vessin::render
{
/**
    Writes an audio file so that the target never holds a partial result: the samples go to a
    hidden temporary file beside the target, which replaces the target only in commit().
    Without commit() (an error on the way), the temporary file is deleted and the target is
    left as it was. The format follows the target's extension (WAV, AIFF, FLAC, Ogg).
*/
class SafeAudioFileWriter
{
public:
    /** Prepares nothing yet; call open(). */
    explicit SafeAudioFileWriter (const juce::File& target);

    /** Deletes the temporary file unless it was committed. */
    ~SafeAudioFileWriter();

    /** Opens the temporary file and a writer for it. bitsPerSampleWanted is used when the format
        offers it, else 24 bits, else the format's deepest. Returns an error for an unknown
        extension, an unwritable folder or settings the format cannot write. */
    juce::Result open (juce::AudioFormatManager& formats, double sampleRate, int numChannels, int bitsPerSampleWanted);

    /** Appends samples; an error when the disk refuses them. */
    juce::Result write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    /** Finishes the file and moves it over the target. */
    juce::Result commit();

    /** The file that will be replaced. */
    const juce::File& getTarget() const noexcept { return target; }

private:
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (SafeAudioFileWriter)
};
} // namespace vessin::render
