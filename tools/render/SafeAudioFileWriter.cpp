/*
 * Writes an audio file through a hidden temporary file beside the target, so the target changes
 * only once writing has finished. open picks the format from the extension, checks the folder, and
 * creates the temporary and a writer on it. write appends samples, and commit closes the writer
 * and moves the temporary over the target. If commit is never reached, the destructor drops the
 * writer and then the TemporaryFile, whose destruction deletes the partial file.
 */
#include "SafeAudioFileWriter.h"

namespace vessin::render
{
SafeAudioFileWriter::SafeAudioFileWriter (const juce::File& t)
    : target (t)
{
}

SafeAudioFileWriter::~SafeAudioFileWriter()
{
    writer.reset(); // closes the stream before the temporary file is deleted
    temporary.reset();
}

// Prefers the requested depth, then 24 bits, then the last listed depth, and 16 when the format
// lists none; asking for 32 from a format offering 16 and 24 gives 24.
static int chooseBitDepth (juce::AudioFormat& format, int wanted)
{
    const auto depths = format.getPossibleBitDepths();
    if (depths.contains (wanted))
        return wanted;
    if (depths.contains (24))
        return 24;
    return depths.isEmpty() ? 16 : depths.getLast();
}

static int chooseQuality (juce::AudioFormat& format)
{
    // the format's own default where it names one (FLAC), else a generous rate (Ogg: 192 kbps)
    const auto options = format.getQualityOptions();
    for (int i = 0; i < options.size(); ++i)
        if (options[i].containsIgnoreCase ("default") || options[i] == "192 kbps")
            return i;
    return 0;
}

juce::Result SafeAudioFileWriter::open (juce::AudioFormatManager& formats, double sampleRate, int numChannels, int bitsPerSampleWanted)
{
    auto* format = formats.findFormatForFileExtension (target.getFileExtension());
    if (format == nullptr)
        return juce::Result::fail ("cannot write '" + target.getFullPathName() + "': unknown output format '"
                                   + target.getFileExtension() + "' (use .wav, .aiff, .flac or .ogg)");

    if (target.isDirectory())
        return juce::Result::fail ("cannot write '" + target.getFullPathName() + "': it is a folder");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write '" + target.getFullPathName() + "': the folder does not exist");

    // The temporary sits in the target's own folder, so the final replacement happens within one
    // volume.
    temporary = std::make_unique<juce::TemporaryFile> (target, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());

    if (! stream->openedOk())
        return juce::Result::fail ("cannot write '" + target.getFullPathName() + "': " + stream->getStatus().getErrorMessage());

    const auto bits = chooseBitDepth (*format, bitsPerSampleWanted);
    // The writer gets the stream's raw pointer while stream still owns it, so if creation fails
    // the stream is freed here.
    writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bits, {}, chooseQuality (*format)));

    if (writer == nullptr)
        return juce::Result::fail ("cannot write '" + target.getFullPathName() + "': " + format->getFormatName() + " does not take "
                                   + juce::String (numChannels) + " channels at " + juce::String (sampleRate) + " Hz");

    stream.release(); // the writer owns the stream now
    return juce::Result::ok();
}

juce::Result SafeAudioFileWriter::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    jassert (writer != nullptr);
    // A zero or negative count writes nothing and succeeds.
    if (numSamples > 0 && ! writer->writeFromAudioSampleBuffer (buffer, startSample, numSamples))
        return juce::Result::fail ("writing '" + target.getFullPathName() + "' failed (disk full?)");
    return juce::Result::ok();
}

juce::Result SafeAudioFileWriter::commit()
{
    jassert (writer != nullptr);
    writer.reset(); // closing the writer finishes the file's header

    // A zero-byte file after closing means not even a header was written.
    if (temporary == nullptr || temporary->getFile().getSize() == 0)
        return juce::Result::fail ("writing '" + target.getFullPathName() + "' failed");

    // Moves the finished temporary file over the target, replacing any file already there.
    if (! temporary->overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace '" + target.getFullPathName() + "'");

    return juce::Result::ok();
}
} // namespace vessin::render
