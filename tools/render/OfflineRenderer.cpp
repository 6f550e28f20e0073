/*
 * Renders an audio file through a processor into another file. render opens and checks the input
 * and optional side-chain readers, applies the channel layout and opens the writer. It then plays
 * both files as sources, resampled to the processing rate where needed, and runs processBlock
 * block by block. Latency is removed by processing that many extra samples and dropping the first
 * ones, so the output lines up with the input and keeps its length. A Summary collects levels,
 * latency, length and timing, and the writer commits only after the whole length is written.
 */
#include "OfflineRenderer.h"

#include "ProcessorLayout.h"
#include "SafeAudioFileWriter.h"

namespace vessin::render
{
// Audio length over wall time. 480000 samples at 48000 Hz is 10 s; rendered in 2 s, that gives 5.
// A zero rate or zero time gives 0.
double OfflineRenderer::Summary::getRealTimeFactor() const noexcept
{
    const auto audioSeconds = sampleRate > 0.0 ? (double) lengthInSamples / sampleRate : 0.0;
    return secondsTaken > 0.0 ? audioSeconds / secondsTaken : 0.0;
}

juce::String OfflineRenderer::Summary::toString() const
{
    const auto seconds = sampleRate > 0.0 ? (double) lengthInSamples / sampleRate : 0.0;
    return "in: peak " + LevelMeter::format (input.getPeakDecibels()) + " dBFS, RMS " + LevelMeter::format (input.getRmsDecibels())
           + " dBFS | out: peak " + LevelMeter::format (output.getPeakDecibels()) + " dBFS, RMS " + LevelMeter::format (output.getRmsDecibels())
           + " dBFS | latency " + juce::String (latencySamples) + " samples | " + juce::String (seconds, 2) + " s, "
           + juce::String (numChannels) + " ch at " + juce::String (sampleRate, 0) + " Hz | "
           + juce::String (getRealTimeFactor(), 1) + "x real time";
}

OfflineRenderer::OfflineRenderer (juce::AudioProcessor& p)
    : processor (p)
{
    formats.registerBasicFormats();
}

// Checks, in order, that the file exists, that a registered format reads it, that it is mono or
// stereo, and that it has a positive rate. Each failure names the role and path.
juce::Result OfflineRenderer::openReader (const juce::File& file, const juce::String& role, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    const auto path = file.getFullPathName();
    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + role + " '" + path + "': no such file");

    reader.reset (formats.createReaderFor (file));
    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + role + " '" + path + "': not a readable WAV, AIFF, FLAC or Ogg file");

    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail ("cannot use " + role + " '" + path + "': it has " + juce::String (reader->numChannels)
                                   + " channels; only mono and stereo are supported");

    if (reader->sampleRate <= 0.0)
        return juce::Result::fail ("cannot use " + role + " '" + path + "': it has no sample rate");

    return juce::Result::ok();
}

juce::Result OfflineRenderer::render (const Job& job, Summary& summary, const std::function<bool (double)>& progress)
{
    // Reset first so a failed render leaves no earlier values.
    summary = {};

    std::unique_ptr<juce::AudioFormatReader> inputReader, sidechainReader;
    auto result = openReader (job.input, "input", inputReader);

    // A default-constructed File means no side-chain.
    if (result.wasOk() && job.sidechain != juce::File())
        result = openReader (job.sidechain, "side-chain", sidechainReader);

    const auto mainChannels = inputReader != nullptr ? (int) inputReader->numChannels : 0;
    const auto sidechainChannels = sidechainReader != nullptr ? (int) sidechainReader->numChannels : 0;

    if (result.wasOk())
        result = applyChannelLayout (processor, mainChannels, sidechainChannels);

    if (result.failed())
        return result;

    const auto inputRate = inputReader->sampleRate;
    // The processing rate is the job's when positive, otherwise the input's own.
    const auto rate = job.sampleRate > 0.0 ? job.sampleRate : inputRate;
    const auto blockSize = juce::jmax (1, job.blockSize);
    const auto inputLength = inputReader->lengthInSamples;
    // Output length scales with the rate: 441000 samples at 44100 Hz, processed at 48000 Hz,
    // become 480000.
    const auto outputLength = rate == inputRate ? inputLength : (juce::int64) std::llround ((double) inputLength * rate / inputRate);

    SafeAudioFileWriter writer (job.output);
    // Floating-point inputs are written at 32 bits, others at the input's bit depth.
    result = writer.open (formats, rate, mainChannels, inputReader->usesFloatingPointData ? 32 : (int) inputReader->bitsPerSample);
    if (result.failed())
        return result;

    // the input and side-chain play as sources, resampled to the processing rate where needed
    juce::AudioFormatReaderSource inputFile (inputReader.get(), false);
    juce::ResamplingAudioSource inputResampled (&inputFile, false, mainChannels);
    juce::AudioSource& inputSource = rate == inputRate ? static_cast<juce::AudioSource&> (inputFile) : inputResampled;
    // The ratio is input samples per output sample, for example 44100 / 48000 = 0.91875. It is set
    // even when the plain source is used.
    inputResampled.setResamplingRatio (inputRate / rate);
    inputSource.prepareToPlay (blockSize, rate);

    std::unique_ptr<juce::AudioFormatReaderSource> sidechainFile;
    std::unique_ptr<juce::ResamplingAudioSource> sidechainResampled;
    juce::AudioSource* sidechainSource = nullptr;
    if (sidechainReader != nullptr)
    {
        sidechainFile = std::make_unique<juce::AudioFormatReaderSource> (sidechainReader.get(), false);
        sidechainSource = sidechainFile.get();
        // Resampled only when the side-chain's own rate differs from the processing rate, which
        // may itself differ from the input's.
        if (sidechainReader->sampleRate != rate)
        {
            sidechainResampled = std::make_unique<juce::ResamplingAudioSource> (sidechainFile.get(), false, sidechainChannels);
            sidechainResampled->setResamplingRatio (sidechainReader->sampleRate / rate);
            sidechainSource = sidechainResampled.get();
        }
        sidechainSource->prepareToPlay (blockSize, rate);
    }

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    summary.latencySamples = juce::jmax (0, processor.getLatencySamples());
    summary.lengthInSamples = outputLength;
    summary.sampleRate = rate;
    summary.numChannels = mainChannels;

    juce::AudioBuffer<float> block (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), mainChannels + sidechainChannels),
                                    blockSize);
    juce::MidiBuffer midi;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    // The latency is added so the tail still inside the processor is flushed out by silent input
    // after the file ends.
    const auto totalToProcess = outputLength + summary.latencySamples;
    juce::int64 processed = 0, written = 0;

    while (written < outputLength)
    {
        const auto n = (int) juce::jmin ((juce::int64) blockSize, totalToProcess - processed);
        if (n <= 0)
            break;
        block.clear();

        juce::AudioSourceChannelInfo mainInfo (block);
        mainInfo.numSamples = n;
        inputSource.getNextAudioBlock (mainInfo);

        if (sidechainSource != nullptr)
        {
            // The view starts at channel mainChannels, so the side-chain source fills only its own
            // channels.
            juce::AudioBuffer<float> sidechainView (block.getArrayOfWritePointers() + mainChannels, sidechainChannels, n);
            juce::AudioSourceChannelInfo sidechainInfo (sidechainView);
            sidechainSource->getNextAudioBlock (sidechainInfo);
        }

        // input levels as fed to the processor (the flush after the input's end is not counted)
        const auto inputCount = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, outputLength - processed);
        summary.input.add (block, mainChannels, 0, inputCount);

        juce::AudioBuffer<float> hostView (block.getArrayOfWritePointers(), block.getNumChannels(), n);
        processor.processBlock (hostView, midi);
        midi.clear();

        // the first `latency` samples of the output come before the input's first sample
        const auto skip = (int) juce::jlimit ((juce::int64) 0, (juce::int64) n, (juce::int64) summary.latencySamples - processed);
        // With latency 100 and blocks of 512, the first block skips 100 and writes 412. Later
        // blocks skip 0, and the last is cut to what remains of outputLength.
        const auto count = (int) juce::jmin ((juce::int64) (n - skip), outputLength - written);
        processed += n;

        if (count > 0)
        {
            summary.output.add (block, mainChannels, skip, count);
            // Only the main channels are written. The view keeps the block's full length so
            // writing can start at skip.
            juce::AudioBuffer<float> outputView (block.getArrayOfWritePointers(), mainChannels, block.getNumSamples());
            result = writer.write (outputView, skip, count);
            if (result.failed())
                return result;
            written += count;
        }

        // Progress is written samples over output length. A false return stops before commit, and
        // the message says the file was not written.
        if (progress && ! progress ((double) written / (double) juce::jmax ((juce::int64) 1, outputLength)))
            return juce::Result::fail ("interrupted; '" + job.output.getFullPathName() + "' was not written");
    }

    processor.releaseResources();
    inputSource.releaseResources();
    if (sidechainSource != nullptr)
        sidechainSource->releaseResources();

    // Timing stops before the commit, so finishing the file is not counted.
    summary.secondsTaken = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return writer.commit();
}
} // namespace vessin::render
