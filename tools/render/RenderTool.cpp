/*
 * Turns the parsed command line into one run of the tool. RenderOptions::parse fills the options,
 * and run dispatches on the command: help, preset listing, demo generation and folder plots return
 * before any processor exists. For the other commands a processor is built, and applySettings
 * loads the preset and then every --set in order, so later values win. That configured processor
 * then serves a parameter listing, a picture or an offline render. Results go to out, messages and
 * errors go to err, and run returns one of RenderTool's exit codes. A signal handler sets a shared
 * atomic flag, and the render's progress callback polls it.
 */
#include "RenderTool.h"

#include "DemoSignal.h"
#include "OfflineRenderer.h"
#include "PluginProcessor.h"
#include "Presets/PresetManager.h"
#include "PresetLookup.h"
#include "PresetPlots.h"
#include "ProcessorParameters.h"
#include "ProgressBar.h"
#include "RenderOptions.h"

#include <atomic>
#include <csignal>

namespace vessin::render
{
// Ctrl-C or a kill ends the render between two blocks, so the temporary output is removed
static std::atomic<bool> interrupted { false };
// Only stores into the atomic flag; the render's progress callback reads it between blocks.
static void onInterrupt (int) { interrupted.store (true); }

// Writes one line and flushes at once, so messages on err and results on out appear in the order
// they were produced, even when both reach the same terminal.
static void print (std::FILE* stream, const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stream);
    std::fputc ('\n', stream);
    std::fflush (stream);
}

// A folder given on the command line is resolved against the working directory, and getChildFile
// keeps an absolute path as it is; with none given, PresetManager's default folder is used.
static juce::File presetsFolderOf (const RenderOptions& options)
{
    return options.presetsFolder.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (options.presetsFolder)
                                              : PresetManager::getDefaultPresetsFolder();
}

// the preset first, then every --set in order
static juce::Result applySettings (const RenderOptions& options, juce::AudioProcessor& processor, std::FILE* err)
{
    // A failed lookup and a failed load both end the run with the same Result, before any --set
    // assignment is applied.
    if (options.preset.isNotEmpty())
    {
        const PresetLookup presets (presetsFolderOf (options));
        juce::File presetFile;
        auto result = presets.resolve (options.preset, presetFile);
        if (result.wasOk())
            result = PresetLookup::load (presetFile, processor);
        if (result.failed())
            return result;
        if (! options.quiet)
            print (err, "preset: " + presetFile.getFullPathName());
    }

    juce::StringArray applied;
    for (auto& assignment : options.assignments)
    {
        // Each assignment names its parameter through ParameterTable; if the processor lacks that
        // id, the whole run fails instead of skipping the assignment.
        const auto id = juce::String (ParameterTable::get (assignment.param).id);
        auto* parameter = findParameter (processor, id);
        if (parameter == nullptr)
            return juce::Result::fail ("the processor has no parameter '" + id + "'");

        // The assignment holds a value in the parameter's own range; convertTo0to1 maps it to the
        // normalised value the setter takes, and listeners are notified as for a panel edit.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (assignment.value));
        // Echoes the parameter's own display text after the change, so the user sees the value as
        // the parameter stored it.
        applied.add (id + " = " + parameter->getCurrentValueAsText().trim());
    }

    if (! options.quiet && ! applied.isEmpty())
        print (err, "set: " + applied.joinIntoString (", "));

    return juce::Result::ok();
}

// columns are separated by at least two spaces, so scripts can split the lines
static void listParameters (juce::AudioProcessor& processor, std::FILE* out)
{
    // Padding never truncates, so an id over 14 or a name over 9 characters shifts later columns
    // but keeps the two-space separator.
    auto row = [out] (const juce::String& index, const juce::String& id, const juce::String& name, const juce::String& range, const juce::String& text)
    { print (out, index.paddedLeft (' ', 2) + "  " + id.paddedRight (' ', 14) + "  " + name.paddedRight (' ', 9) + "  " + range.paddedRight (' ', 16) + "  " + text); };

    row ("#", "id", "name", "range", "current");
    int index = 0;
    for (auto& info : ParameterTable::all())
    {
        auto* parameter = findParameter (processor, info.id);
        // Numbering starts at 1 through the pre-increment; a table entry missing from the
        // processor shows '?' instead of failing.
        row (juce::String (++index),
             info.id,
             info.name,
             juce::String (info.minimum) + " .. " + juce::String (info.maximum),
             parameter != nullptr ? parameter->getCurrentValueAsText().trimEnd() : juce::String ("?"));
    }
}

static void listPresets (const juce::File& folder, std::FILE* out, std::FILE* err)
{
    const PresetLookup presets (folder);
    const auto files = presets.list();
    // The folder and count go to err, so out carries only the list of names, numbered from 0.
    print (err, "presets in " + presets.getFolder().getFullPathName() + ": " + juce::String (files.size()));
    for (int i = 0; i < files.size(); ++i)
        print (out, juce::String (i).paddedLeft (' ', 3) + "  " + PresetManager::getPresetName (files[i]));
}

// Reads a whole mono or stereo file into buffer and reports its rate. Files longer than ten
// minutes at their own rate are refused before the buffer is sized; at 48000 Hz the limit is
// 28,800,000 samples.
static juce::Result readWholeFile (const juce::File& file, const juce::String& role, juce::AudioBuffer<float>& buffer, double& sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // existsAsFile is checked first, so a missing path and an unreadable format give the same
    // message.
    std::unique_ptr<juce::AudioFormatReader> reader (file.existsAsFile() ? formats.createReaderFor (file) : nullptr);
    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + role + " '" + file.getFullPathName() + "': no such file or not a readable WAV, AIFF, FLAC or Ogg file");
    if (reader->numChannels < 1 || reader->numChannels > 2 || reader->sampleRate <= 0.0)
        return juce::Result::fail ("cannot use " + role + " '" + file.getFullPathName() + "': only mono and stereo files with a sample rate are supported");
    if (reader->lengthInSamples > (juce::int64) (reader->sampleRate * 600.0))
        return juce::Result::fail ("cannot plot " + role + " '" + file.getFullPathName() + "': longer than ten minutes");

    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    // Reads from the file's start into the buffer's start; both channel flags are set so a stereo
    // file fills both buffer channels.
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    sampleRate = reader->sampleRate;
    return juce::Result::ok();
}

// --plot-response and --plot-envelope: the title names the preset and the --set assignments
static juce::Result writePicture (const RenderOptions& options, FilterSetVessinAudioProcessor& processor, std::FILE* err)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto picture = cwd.getChildFile (options.output);

    juce::StringArray title;
    juce::File presetFile;
    // The preset is resolved again only for its display name; if resolving fails here, the title
    // leaves the name out instead of failing.
    if (options.preset.isNotEmpty() && PresetLookup (presetsFolderOf (options)).resolve (options.preset, presetFile).wasOk())
        title.add (PresetManager::getPresetName (presetFile));
    for (const auto& assignment : options.assignments)
        title.add (juce::String (ParameterTable::get (assignment.param).id) + "=" + assignment.text);
    const auto titleText = title.isEmpty() ? juce::String ("Default settings") : title.joinIntoString (", ");

    juce::Result result = juce::Result::ok();
    if (options.command == RenderOptions::Command::plotResponse)
    {
        result = PresetPlots::writeResponse (processor, picture, titleText);
    }
    else
    {
        juce::AudioBuffer<float> input, sidechain;
        double rate = 0.0, sidechainRate = 0.0;
        result = readWholeFile (cwd.getChildFile (options.input), "input", input, rate);
        if (result.wasOk() && options.sidechain.isNotEmpty())
        {
            result = readWholeFile (cwd.getChildFile (options.sidechain), "side-chain", sidechain, sidechainRate);
            // Both signals go to the envelope plot with one rate, so files with differing rates
            // are refused rather than resampled.
            if (result.wasOk() && sidechainRate != rate)
                result = juce::Result::fail ("the side-chain's sample rate (" + juce::String (sidechainRate) + " Hz) differs from the input's ("
                                             + juce::String (rate) + " Hz)");
        }
        if (result.wasOk())
            result = PresetPlots::writeEnvelope (processor, picture, titleText, input, options.sidechain.isNotEmpty() ? &sidechain : nullptr, rate);
    }

    if (result.wasOk() && ! options.quiet)
        print (err, "wrote " + picture.getFullPathName());
    return result;
}

// A parse error returns usageError (2) with a hint to try --help; every later error goes through
// fail and returns failure (1).
int RenderTool::run (const juce::StringArray& arguments, std::FILE* out, std::FILE* err, bool showProgress)
{
    RenderOptions options;
    juce::String error;

    if (! RenderOptions::parse (arguments, options, error))
    {
        print (err, "vessin-render: " + error);
        print (err, "Try 'vessin-render --help'.");
        return usageError;
    }

    auto fail = [err] (const juce::Result& r)
    {
        print (err, "vessin-render: " + r.getErrorMessage());
        return (int) failure;
    };

    switch (options.command)
    {
        case RenderOptions::Command::help:
            // Help goes to out like the listings, so it can be piped.
            std::fputs (RenderOptions::usage().toRawUTF8(), out);
            return success;

        case RenderOptions::Command::listPresets:
            listPresets (presetsFolderOf (options), out, err);
            return success;

        case RenderOptions::Command::generateDemo:
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
            // Without --rate the demo is written at 44100 Hz.
            const auto result = DemoSignal::write (file, options.sampleRate > 0.0 ? options.sampleRate : 44100.0, 8.0);
            if (result.failed())
                return fail (result);
            if (! options.quiet)
                print (err, "wrote " + file.getFullPathName());
            return success;
        }

        case RenderOptions::Command::plotPresets:
        {
            const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (options.output);
            // Passing nullptr for the message stream silences the per-file reports under --quiet.
            const auto result = PresetPlots::writeFolder (presetsFolderOf (options), folder, options.quiet ? nullptr : err);
            return result.failed() ? fail (result) : (int) success;
        }

        // These four need a configured processor, so they leave the switch and continue below.
        case RenderOptions::Command::listParameters:
        case RenderOptions::Command::render:
        case RenderOptions::Command::plotResponse:
        case RenderOptions::Command::plotEnvelope:
            break;
    }

    // Settings are applied before the parameter listing too, so the listing shows the preset and
    // --set values.
    FilterSetVessinAudioProcessor processor;
    if (auto result = applySettings (options, processor, err); result.failed())
        return fail (result);

    if (options.command == RenderOptions::Command::listParameters)
    {
        listParameters (processor, out);
        return success;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (options.command == RenderOptions::Command::plotResponse || options.command == RenderOptions::Command::plotEnvelope)
    {
        const auto result = writePicture (options, processor, err);
        return result.failed() ? fail (result) : (int) success;
    }

    // Paths are resolved against the working directory; an empty File means no side-chain.
    OfflineRenderer::Job job;
    job.input = cwd.getChildFile (options.input);
    job.output = cwd.getChildFile (options.output);
    job.sidechain = options.sidechain.isNotEmpty() ? cwd.getChildFile (options.sidechain) : juce::File();
    job.blockSize = options.blockSize;
    job.sampleRate = options.sampleRate;

    // a bar only for inputs long enough to wait for
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Opens the input only to learn its length, then closes it before rendering. 220500 samples at
    // 44100 Hz is exactly 5 s, which is not over 5, so no bar is drawn.
    std::unique_ptr<juce::AudioFormatReader> probe (formats.createReaderFor (job.input));
    const bool longInput = probe != nullptr && probe->sampleRate > 0.0 && (double) probe->lengthInSamples / probe->sampleRate > 5.0;
    probe.reset();

    // The handlers are installed only here, just before the render starts.
    std::signal (SIGINT, onInterrupt);
    std::signal (SIGTERM, onInterrupt);
    OfflineRenderer renderer (processor);
    OfflineRenderer::Summary summary;
    juce::Result result = juce::Result::ok();
    {
        // The bar lives in its own scope, so it is destroyed before any error or the summary is
        // printed.
        ProgressBar bar (err, showProgress && longInput && ! options.quiet);
        result = renderer.render (job, summary, [&bar] (double p)
                                  {
                                          bar.update (p);
                                          // Returns false to stop the render once SIGINT or
                                          // SIGTERM has set the flag.
                                          return ! interrupted.load(); });
    }

    if (result.failed())
        return fail (result);

    if (! options.quiet)
        print (out, summary.toString());
    return success;
}
} // namespace vessin::render
