#include "RenderTool.h"

#include "DemoSignal.h"
#include "OfflineRenderer.h"
#include "PluginProcessor.h"
#include "Presets/PresetManager.h"
#include "PresetLookup.h"
#include "ProgressBar.h"
#include "RenderOptions.h"

#include <atomic>
#include <csignal>

namespace vessin::render
{
// Ctrl-C or a kill ends the render between two blocks, so the temporary output is removed
static std::atomic<bool> interrupted { false };
static void onInterrupt (int) { interrupted.store (true); }

static void print (std::FILE* stream, const juce::String& text)
{
    std::fputs (text.toRawUTF8(), stream);
    std::fputc ('\n', stream);
    std::fflush (stream);
}

static juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}

// the preset first, then every --set in order
static juce::Result applySettings (const RenderOptions& options, juce::AudioProcessor& processor, std::FILE* err)
{
    if (options.preset.isNotEmpty())
    {
        const PresetLookup presets (PresetManager::getDefaultPresetsFolder());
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
        const auto id = juce::String (ParameterTable::get (assignment.param).id);
        auto* parameter = findParameter (processor, id);
        if (parameter == nullptr)
            return juce::Result::fail ("the processor has no parameter '" + id + "'");

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (assignment.value));
        applied.add (id + " = " + parameter->getCurrentValueAsText().trim());
    }

    if (! options.quiet && ! applied.isEmpty())
        print (err, "set: " + applied.joinIntoString (", "));

    return juce::Result::ok();
}

// columns are separated by at least two spaces, so scripts can split the lines
static void listParameters (juce::AudioProcessor& processor, std::FILE* out)
{
    auto row = [out] (const juce::String& index, const juce::String& id, const juce::String& name, const juce::String& range, const juce::String& text)
    { print (out, index.paddedLeft (' ', 2) + "  " + id.paddedRight (' ', 14) + "  " + name.paddedRight (' ', 9) + "  " + range.paddedRight (' ', 16) + "  " + text); };

    row ("#", "id", "name", "range", "current");
    int index = 0;
    for (auto& info : ParameterTable::all())
    {
        auto* parameter = findParameter (processor, info.id);
        row (juce::String (++index),
             info.id,
             info.name,
             juce::String (info.minimum) + " .. " + juce::String (info.maximum),
             parameter != nullptr ? parameter->getCurrentValueAsText().trimEnd() : juce::String ("?"));
    }
}

static void listPresets (std::FILE* out, std::FILE* err)
{
    const PresetLookup presets (PresetManager::getDefaultPresetsFolder());
    const auto files = presets.list();
    print (err, "presets in " + presets.getFolder().getFullPathName() + ": " + juce::String (files.size()));
    for (int i = 0; i < files.size(); ++i)
        print (out, juce::String (i).paddedLeft (' ', 3) + "  " + PresetManager::getPresetName (files[i]));
}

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
            std::fputs (RenderOptions::usage().toRawUTF8(), out);
            return success;

        case RenderOptions::Command::listPresets:
            listPresets (out, err);
            return success;

        case RenderOptions::Command::generateDemo:
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.input);
            const auto result = DemoSignal::write (file, options.sampleRate > 0.0 ? options.sampleRate : 44100.0, 8.0);
            if (result.failed())
                return fail (result);
            if (! options.quiet)
                print (err, "wrote " + file.getFullPathName());
            return success;
        }

        case RenderOptions::Command::listParameters:
        case RenderOptions::Command::render:
            break;
    }

    FilterSetVessinAudioProcessor processor;
    if (auto result = applySettings (options, processor, err); result.failed())
        return fail (result);

    if (options.command == RenderOptions::Command::listParameters)
    {
        listParameters (processor, out);
        return success;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    OfflineRenderer::Job job;
    job.input = cwd.getChildFile (options.input);
    job.output = cwd.getChildFile (options.output);
    job.sidechain = options.sidechain.isNotEmpty() ? cwd.getChildFile (options.sidechain) : juce::File();
    job.blockSize = options.blockSize;
    job.sampleRate = options.sampleRate;

    // a bar only for inputs long enough to wait for
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> probe (formats.createReaderFor (job.input));
    const bool longInput = probe != nullptr && probe->sampleRate > 0.0 && (double) probe->lengthInSamples / probe->sampleRate > 5.0;
    probe.reset();

    std::signal (SIGINT, onInterrupt);
    std::signal (SIGTERM, onInterrupt);
    OfflineRenderer renderer (processor);
    OfflineRenderer::Summary summary;
    juce::Result result = juce::Result::ok();
    {
        ProgressBar bar (err, showProgress && longInput && ! options.quiet);
        result = renderer.render (job, summary, [&bar] (double p)
                                  {
                                          bar.update (p);
                                          return ! interrupted.load(); });
    }

    if (result.failed())
        return fail (result);

    if (! options.quiet)
        print (out, summary.toString());
    return success;
}
} // namespace vessin::render
