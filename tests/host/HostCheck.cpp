// Loads the built VST3 and LV2 bundles the way a host does and checks them against the plug-in's
// own processor, run in-process by vessin-render:
//  - the 52 parameters: names, and (VST3, which carries texts) the texts of their current values;
//  - audio: the same input and settings give the same output and latency;
//  - state: a state saved through the host restores into a fresh instance;
//  - editor: opens and closes, twice, on a (virtual) display.
// Usage: VessinHostCheck --vst3 BUNDLE --lv2 BUNDLE --render PATH_TO_VESSIN_RENDER
// Prints one line per check and "N passed, N failed"; exits non-zero on any failure.

#include <juce_audio_formats/juce_audio_formats.h>
#include <unistd.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <vector>

namespace
{
// Without a window manager, Xvfb answers some window requests with errors; the default
// handler would end the process, so carry on as hosts do.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

//==============================================================================
struct Checks
{
    int passed = 0, failed = 0;

    bool expect (bool ok, const juce::String& what)
    {
        std::printf ("%s %s\n", ok ? "[pass]" : "[FAIL]", what.toRawUTF8());
        std::fflush (stdout);
        (ok ? passed : failed)++;
        return ok;
    }
};

// one parameter setting, given both as the text the plug-in reads and as its real value
// (the LV2 port carries real values and has no text rule)
struct Setting
{
    const char* id;
    const char* text;
    float real;
};

struct Scenario
{
    const char* name;
    std::vector<Setting> settings;
};

const std::vector<Scenario>& scenarios()
{
    // switches and selectors as raw numbers: their text rule reads "1" followed by two characters
    static const std::vector<Scenario> all {
        { "defaults", {} },
        { "telephone band", { { "lcut", "400", 400.0f }, { "hcut", "3000", 3000.0f }, { "lcslope", "1", 1.0f }, { "hcslope", "1", 1.0f } } },
        { "bell half dry", { { "rio1", "1  ", 1.0f }, { "np1", "1200", 1200.0f }, { "np1st", "5  ", 5.0f }, { "mix", "50", 0.5f } } },
        { "oversampled drive", { { "x2", "1  ", 1.0f }, { "hcut", "800", 800.0f }, { "hcutres", "4", 4.0f }, { "drive", "60", 0.6f } } },
    };
    return all;
}

//==============================================================================
struct ParameterRow
{
    juce::String id, name, text;
};

juce::String runProcess (const juce::StringArray& command, int& exitCode)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return exitCode = -1, juce::String();
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    exitCode = (int) process.getExitCode();
    return output;
}

// the in-process processor's parameter list, as vessin-render --list-params prints it
std::vector<ParameterRow> listParameters (const juce::String& render, Checks& checks)
{
    int exitCode = 0;
    const auto output = runProcess ({ render, "--list-params" }, exitCode);
    std::vector<ParameterRow> rows;
    for (auto& line : juce::StringArray::fromLines (output))
    {
        juce::StringArray columns;
        columns.addTokens (line.trim().replace ("  ", "\t"), "\t", {});
        columns.removeEmptyStrings();
        columns.trim();
        if (columns.size() >= 5 && columns[0].containsOnly ("0123456789"))
            rows.push_back ({ columns[1], columns[2], columns[4] });
        else if (columns.size() == 4 && columns[0].containsOnly ("0123456789"))
            rows.push_back ({ columns[1], columns[2], {} }); // an empty current text
    }
    checks.expect (exitCode == 0 && rows.size() == 52, "vessin-render lists 52 parameters (got " + juce::String ((int) rows.size()) + ")");
    return rows;
}

juce::AudioBuffer<float> makeInput (double rate, double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (rate * seconds));
    juce::Random random (42);
    double phase = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        phase = std::fmod (phase + 110.0 / rate, 1.0);
        const auto saw = (float) (2.0 * phase - 1.0);
        const auto envelope = (float) std::exp (-std::fmod (i / rate, 0.25) * 8.0);
        buffer.setSample (0, i, 0.3f * saw * envelope + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
        buffer.setSample (1, i, 0.3f * saw * (1.0f - envelope) + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
    }
    return buffer;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

//==============================================================================
// Processes the input the way vessin-render does: stereo main bus, side-chain off, the output
// aligned for the reported latency and as long as the input.
juce::AudioBuffer<float> processHosted (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, double rate, int blockSize, int& latency)
{
    auto layout = plugin.getBusesLayout();
    if (layout.inputBuses.size() > 1)
    {
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
        if (! plugin.setBusesLayout (layout))
            plugin.enableAllBuses(); // a silent side-chain then, which the plug-in does not read
    }

    plugin.setNonRealtime (true);
    plugin.setRateAndBufferSizeDetails (rate, blockSize);
    plugin.prepareToPlay (rate, blockSize);
    latency = plugin.getLatencySamples();

    const auto length = input.getNumSamples();
    juce::AudioBuffer<float> output (2, length);
    juce::AudioBuffer<float> block (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2), blockSize);
    juce::MidiBuffer midi;
    int processed = 0, written = 0;

    while (written < length)
    {
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            if (processed < length)
                block.copyFrom (ch, 0, input, ch, processed, juce::jmin (blockSize, length - processed));

        plugin.processBlock (block, midi);
        midi.clear();

        const auto skip = juce::jlimit (0, blockSize, latency - processed);
        const auto count = juce::jmin (blockSize - skip, length - written);
        processed += blockSize;
        if (count > 0)
        {
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, written, block, ch, skip, count);
            written += count;
        }
    }

    plugin.releaseResources();
    return output;
}

// An LV2 host hands parameter values to the plug-in while it processes: one silent block after
// the settings, then the real run prepares again from the values, as the in-process render does.
void handOver (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    int latency = 0;
    processHosted (plugin, silence, 44100.0, 512, latency);
}

// Difference to the reference relative to the reference's level, in dB, from startSample on.
// An LV2 host hands the settings over one block later than they are set in-process, so the
// filter-frequency ramps (up to about a second) run at other times; the comparison starts after them.
double relativeErrorDecibels (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& reference, int startSample)
{
    double error = 0.0, level = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = startSample; i < reference.getNumSamples(); ++i)
        {
            const auto d = (double) output.getSample (ch, i) - reference.getSample (ch, i);
            error += d * d;
            level += (double) reference.getSample (ch, i) * reference.getSample (ch, i);
        }
    if (error == 0.0)
        return -300.0;
    return 10.0 * std::log10 (error / juce::jmax (level, 1.0e-30));
}

//==============================================================================
class FormatCheck
{
public:
    FormatCheck (juce::AudioPluginFormat& f, const juce::String& fileOrIdentifier, const juce::String& renderPath, const juce::File& work, Checks& c)
        : format (f)
        , render (renderPath)
        , folder (work)
        , checks (c)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, fileOrIdentifier);
        if (checks.expect (found.size() == 1, tag() + "the bundle holds one plug-in"))
            description = *found[0];
    }

    bool isLoaded() const { return description.name.isNotEmpty(); }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 44100.0, 512, error);
        checks.expect (instance != nullptr, tag() + "instance created" + (error.isNotEmpty() ? " (" + error + ")" : juce::String()));
        return instance;
    }

    void checkIdentity (juce::AudioPluginInstance& plugin)
    {
        checks.expect (description.name == "Vessin Filter Set", tag() + "name is \"" + description.name + "\"");
        checks.expect (description.manufacturerName == "Orvalle", tag() + "manufacturer is \"" + description.manufacturerName + "\"");
        checks.expect (! description.isInstrument, tag() + "is an effect");
        checks.expect (plugin.getTailLengthSeconds() == 0.0, tag() + "reports no tail");
    }

    void checkParameters (juce::AudioPluginInstance& plugin, const std::vector<ParameterRow>& expected)
    {
        const auto& parameters = plugin.getParameters();
        checks.expect (parameters.size() >= (int) expected.size(), tag() + juce::String (parameters.size()) + " host parameters, the first 52 are the plug-in's");

        int wrongNames = 0, wrongTexts = 0;
        for (size_t i = 0; i < expected.size() && (int) i < parameters.size(); ++i)
        {
            auto* parameter = findParameter (plugin, expected, i);
            if (parameter == nullptr)
            {
                ++wrongNames, std::printf ("       %s: not found\n", expected[i].id.toRawUTF8());
                continue;
            }
            if (parameter->getName (100).trim() != expected[i].name)
                ++wrongNames, std::printf ("       %s: name \"%s\", expected \"%s\"\n", expected[i].id.toRawUTF8(), parameter->getName (100).toRawUTF8(), expected[i].name.toRawUTF8());
            if (carriesTexts() && parameter->getCurrentValueAsText().trim() != expected[i].text)
                ++wrongTexts, std::printf ("       %s: text \"%s\", expected \"%s\"\n", expected[i].id.toRawUTF8(), parameter->getCurrentValueAsText().toRawUTF8(), expected[i].text.toRawUTF8());
        }
        checks.expect (wrongNames == 0, tag() + (carriesTexts() ? "parameter names in the plug-in's order" : "parameter names"));
        if (carriesTexts())
            checks.expect (wrongTexts == 0, tag() + "parameter texts at the defaults");
    }

    void apply (juce::AudioPluginInstance& plugin, const Scenario& scenario, const std::vector<ParameterRow>& rows)
    {
        for (auto& setting : scenario.settings)
        {
            for (size_t i = 0; i < rows.size(); ++i)
            {
                auto* parameter = rows[i].id == setting.id ? findParameter (plugin, rows, i) : nullptr;
                if (parameter == nullptr)
                    continue;
                const auto text = carriesTexts() ? juce::String (setting.text) : juce::String (setting.real);
                parameter->setValueNotifyingHost (parameter->getValueForText (text));
            }
        }
    }

    // The colour stages drift at random, so two in-process renders of the same settings already
    // differ: by -32 to -75 dB relative to the signal in trials of these scenarios. The hosted
    // output must match the in-process one within ceilingDecibels; a wrong setting or a misaligned
    // output lands far above it (near 0 dB). The in-process drift is printed beside for reference.
    void checkAudio (const juce::File& inputFile, const juce::AudioBuffer<float>& input, const std::vector<ParameterRow>& rows, double ceilingDecibels)
    {
        for (auto& scenario : scenarios())
        {
            int referenceLatency = -1;
            const auto reference = renderInProcess (inputFile, scenario, referenceLatency);
            const auto secondReference = renderInProcess (inputFile, scenario, referenceLatency);
            if (! checks.expect (reference.getNumSamples() == input.getNumSamples() && secondReference.getNumSamples() == input.getNumSamples(),
                                 tag() + scenario.name + ": vessin-render renders the reference"))
                continue;

            auto plugin = createInstance();
            if (plugin == nullptr)
                continue;
            apply (*plugin, scenario, rows);
            handOver (*plugin);
            int latency = -1;
            const auto output = processHosted (*plugin, input, 44100.0, 512, latency);

            checks.expect (latency == referenceLatency, tag() + scenario.name + ": latency " + juce::String (latency) + " (in-process " + juce::String (referenceLatency) + ")");
            const auto settled = (int) (44100.0 * 1.5);
            const auto drift = relativeErrorDecibels (secondReference, reference, settled);
            const auto error = relativeErrorDecibels (output, reference, settled);
            checks.expect (error < ceilingDecibels,
                           tag() + scenario.name + ": output matches the in-process render (difference " + juce::String (error, 1)
                               + " dB; two in-process renders differ by " + juce::String (drift, 1) + " dB)");
        }
    }

    juce::AudioBuffer<float> renderInProcess (const juce::File& inputFile, const Scenario& scenario, int& latency)
    {
        const auto referenceFile = folder.getChildFile ("reference.wav");
        juce::StringArray command { render, inputFile.getFullPathName(), referenceFile.getFullPathName(), "--block", "512" };
        for (auto& setting : scenario.settings)
            command.addArray ({ "--set", juce::String (setting.id) + "=" + setting.text });
        int exitCode = 0;
        const auto summary = runProcess (command, exitCode);
        if (exitCode != 0)
        {
            std::printf ("%s\n", summary.toRawUTF8());
            return {};
        }
        latency = summary.fromFirstOccurrenceOf ("latency ", false, false).getIntValue();
        return readWav (referenceFile);
    }

    void checkState (const std::vector<ParameterRow>& rows)
    {
        auto source = createInstance();
        auto target = createInstance();
        if (source == nullptr || target == nullptr)
            return;

        apply (*source, scenarios().back(), rows);
        handOver (*source);
        juce::MemoryBlock state, restored;
        source->getStateInformation (state);
        target->setStateInformation (state.getData(), (int) state.getSize());
        handOver (*target);
        target->getStateInformation (restored);

        int differences = 0;
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            auto *from = findParameter (*source, rows, (size_t) i), *to = findParameter (*target, rows, (size_t) i);
            if (from == nullptr || to == nullptr)
                continue; // reported by the parameter check
            const auto a = from->getValue(), b = to->getValue();
            if (std::abs (a - b) > 1.0e-6f)
                ++differences, std::printf ("       %s: %g restored as %g\n", rows[(size_t) i].id.toRawUTF8(), (double) a, (double) b);
        }
        checks.expect (restored == state, tag() + "a restored state saves as the same state");
        checks.expect (state.getSize() > 0 && differences == 0, tag() + "state saved through the host restores every parameter");
    }

    void checkEditor()
    {
        auto plugin = createInstance();
        if (plugin == nullptr || ! checks.expect (plugin->hasEditor(), tag() + "has an editor"))
            return;

        for (int round = 1; round <= 2; ++round)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            if (! checks.expect (editor != nullptr, tag() + "editor opens (" + juce::String (round) + ")"))
                return;
            XSetErrorHandler (ignoreXError); // again: a plug-in may have installed its own
            editor->setVisible (true);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
            checks.expect (editor->getWidth() > 0 && editor->getHeight() > 0,
                           tag() + "editor size " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));
            editor.reset();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            checks.expect (plugin->getActiveEditor() == nullptr, tag() + "editor closes (" + juce::String (round) + ")");
        }
    }

    // VST3 keeps the plug-in's parameter order; an LV2 host orders the parameters by URI,
    // which ends with the identifier
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const std::vector<ParameterRow>& rows, size_t index)
    {
        if (format.getName() != "LV2")
            return plugin.getParameters()[(int) index];

        const auto& id = rows[index].id;
        for (auto* parameter : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (const auto uri = hosted->getParameterID(); uri.endsWith (id) && ! juce::CharacterFunctions::isLetterOrDigit (uri[uri.length() - id.length() - 1]))
                    return parameter;
        return nullptr;
    }

private:
    juce::String tag() const { return "[" + format.getName() + "] "; }
    bool carriesTexts() const { return format.getName() != "LV2"; } // LV2 ports carry real values only

    juce::AudioPluginFormat& format;
    juce::PluginDescription description;
    juce::String render;
    juce::File folder;
    Checks& checks;
};

// an absolute path without "." and ".." parts
juce::String resolvedPath (const juce::String& path)
{
    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical (path.toStdString(), error);
    return error ? path : juce::String (resolved.string());
}

juce::String argumentAfter (const juce::StringArray& args, const juce::String& option)
{
    const auto index = args.indexOf (option);
    return index >= 0 ? args[index + 1] : juce::String();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    const auto vst3 = resolvedPath (argumentAfter (args, "--vst3")), lv2 = argumentAfter (args, "--lv2"), render = argumentAfter (args, "--render");
    if (vst3.isEmpty() || lv2.isEmpty() || render.isEmpty())
    {
        std::fprintf (stderr, "usage: VessinHostCheck --vst3 BUNDLE --lv2 BUNDLE --render VESSIN_RENDER\n");
        return 2;
    }

    // a home of its own: no user plug-ins, presets or window-size file take part, none is touched
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vessin-host-check-" + juce::String ((int) ::getpid()), "", false);
    home.getChildFile ("data").createDirectory();
    home.getChildFile ("config").createDirectory();
    home.getChildFile ("work").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);

    Checks checks;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        XSetErrorHandler (ignoreXError);
        const auto work = home.getChildFile ("work");
        const auto rows = listParameters (render, checks);
        const auto input = makeInput (44100.0, 4.0);
        const auto inputFile = work.getChildFile ("input.wav");
        checks.expect (writeWav (inputFile, input, 44100.0), "test signal written");

        juce::VST3PluginFormat vst3Format;
        juce::LV2PluginFormat lv2Format;
        lv2Format.searchPathsForPlugins (juce::FileSearchPath (juce::File (lv2).getParentDirectory().getFullPathName()), false, false);

        // the LV2 plug-in is found by its URI
        const juce::String uri (VESSIN_LV2_URI);

        struct Target
        {
            juce::AudioPluginFormat& format;
            juce::String fileOrIdentifier;
        };

        for (auto& target : { Target { vst3Format, vst3 }, Target { lv2Format, uri } })
        {
            FormatCheck check (target.format, target.fileOrIdentifier, render, work, checks);
            if (! check.isLoaded())
                continue;

            if (auto plugin = check.createInstance())
            {
                check.checkIdentity (*plugin);
                check.checkParameters (*plugin, rows);
            }
            check.checkAudio (inputFile, input, rows, -25.0);
            check.checkState (rows);
            check.checkEditor();
        }
    }

    home.deleteRecursively();
    std::printf ("%d passed, %d failed\n", checks.passed, checks.failed);
    return checks.failed == 0 ? 0 : 1;
}
