/*
 * Checks the offline render tool at two levels: the parameter-text and command-line parsers and
 * the OfflineRenderer are called in-process, while the built binary is started as a child process
 * for whole runs, with exit code and console text checked. Inputs are written through
 * SafeAudioFileWriter and outputs read back with JUCE's basic formats, each file test working in
 * its own temporary folder that TearDown removes. DelayingProcessor lets latency compensation be
 * checked sample for sample, and the file tests also cover resampling, side-chain input, every
 * output format, error exits, interrupted renders, plots, parameter listings and preset lookup.
 */
#include "DemoSignal.h"
#include <unistd.h>
#include "OfflineRenderer.h"
#include "ParameterAssignment.h"
#include "PluginProcessor.h"
#include "Presets/PresetManager.h"
#include "RenderOptions.h"
#include "SafeAudioFileWriter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace vessin::render;

namespace
{
//==============================================================================
// files and the tool's binary

struct ToolRun
{
    // Stays -1 when the process cannot be started.
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

ToolRun runTool (const juce::StringArray& arguments)
{
    // The binary's path comes from the VESSIN_RENDER_BINARY macro.
    juce::StringArray command { VESSIN_RENDER_BINARY };
    command.addArray (arguments);
    juce::ChildProcess process;
    ToolRun run;
    if (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        // Output is read to the end before waiting, so the child cannot block on a full pipe; the
        // wait allows up to 120 seconds.
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        run.exitCode = (int) process.getExitCode();
    }
    return run;
}

// Returns an empty buffer when no registered format can read the file, and reports the file's
// sample rate only when asked.
juce::AudioBuffer<float> readFile (const juce::File& file, double* sampleRate = nullptr)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    return buffer;
}

void writeFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    SafeAudioFileWriter writer (file);
    // 32 bits are requested so the float samples go to disk with the least loss the format allows;
    // a failed ASSERT here returns only from this helper, so the calling test carries on.
    ASSERT_TRUE (writer.open (formats, sampleRate, buffer.getNumChannels(), 32).wasOk());
    ASSERT_TRUE (writer.write (buffer, 0, buffer.getNumSamples()).wasOk());
    ASSERT_TRUE (writer.commit().wasOk());
}

// Uniform noise within ±0.25 from a seeded generator, so equal seeds give equal buffers.
juce::AudioBuffer<float> noise (int channels, int length, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

class RenderToolFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name and getNonexistentChildFile keep concurrent or leftover runs
        // from sharing a folder.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vessin-render-test-" + juce::String ((int) ::getpid()), "", false);
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

//==============================================================================
// a processor whose only work is a delay that it reports as its latency
class DelayingProcessor : public juce::AudioProcessor
{
public:
    explicit DelayingProcessor (int latency)
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo())
                              .withOutput ("Output", juce::AudioChannelSet::stereo()))
        , delay (latency)
    {
    }

    void prepareToPlay (double, int) override
    {
        // A ring of delay + 1 samples: each input is written delay slots ahead of the read
        // position, so the sample read back was written delay samples earlier; with delay 0 write
        // and read share a slot and the signal passes straight through.
        history.setSize (getTotalNumInputChannels(), delay + 1);
        history.clear();
        position = 0;
        // Reporting the delay as latency is what lets the renderer remove it from the output.
        setLatencySamples (delay);
    }

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Only input channels are handled, which equal the output channels because
            // isBusesLayoutSupported demands matching sets.
            for (int ch = 0; ch < history.getNumChannels(); ++ch)
            {
                history.setSample (ch, (position + delay) % history.getNumSamples(), buffer.getSample (ch, i));
                buffer.setSample (ch, i, history.getSample (ch, position));
            }
            position = (position + 1) % history.getNumSamples();
        }
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        // Input and output must be the same channel set and not disabled.
        return layout.getMainInputChannelSet() == layout.getMainOutputChannelSet() && ! layout.getMainInputChannelSet().isDisabled();
    }

    void releaseResources() override {}
    const juce::String getName() const override { return "delay"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    int delay = 0;
    int position = 0;
    juce::AudioBuffer<float> history;
};
} // namespace

//==============================================================================
TEST (RenderToolParameterText, ReadsTheParametersOwnTextsAndNumbers)
{
    struct Case
    {
        const char* argument;
        Param param;
        float value;
    };

    // The cases cover unit suffixes (k, K, %, dB, ms), choice texts, bare numbers as raw values,
    // and step frequencies standing for their step index.
    const Case cases[] = {
        { "lcut=2.5k", Param::lowCutFrequency, 2500.0f },
        { "hcut=1.5K", Param::highCutFrequency, 1500.0f },
        { "hcut=250", Param::highCutFrequency, 250.0f },
        { "mix=50", Param::mix, 0.5f },
        { "drive=25 %", Param::drive, 0.25f },
        { "moutvol=-3.5 dB", Param::outputLevel, -3.5f },
        { "attack=10.00", Param::followerOneAttack, 1900.0f },
        { "envsp1=3", Param::followerOneSpeed, 0.0015f },
        { "x2=ON", Param::oversampling, 1.0f },
        { "x2=off", Param::oversampling, 0.0f },
        { "x2=1", Param::oversampling, 1.0f }, // a bare number is a switch's raw value
        { "onoff=ON", Param::effectOn, 0.0f }, // "Bypass ON" is the value 0
        { "lcslope=18dB", Param::lowCutSlope, 2.0f }, // the slopes are ordered 12, 24, 18 dB
        { "hcslope=24dB", Param::highCutSlope, 1.0f },
        { "np1st=Notch-2", Param::bandOneCurve, 1.0f },
        { "range1=x100", Param::bandOneRange, 2.0f },
        { "hcutstpslr=OPEN", Param::highCutStep, 11.0f },
        { "lcutstpslr=250", Param::lowCutStep, 4.0f }, // a step's frequency selects that step
        { "lcutstpslr=4", Param::lowCutStep, 4.0f },
        { "oversampletype=HD", Param::oversamplingType, 2.0f },
        { "peaktype1=BP", Param::bandOnePeakType, 0.0f },
        { "envsw2=BP2", Param::followerTwoRoute, 0.0f },
        { "wetdly=12 ms", Param::wetDelay, 12.0f },
        { "patch=3", Param::presetPosition, 3.0f },
        { "delaypos=DRY", Param::delayPosition, 1.0f },
    };

    for (auto& c : cases)
    {
        ParameterAssignment assignment;
        juce::String error;
        ASSERT_TRUE (ParameterAssignment::parse (c.argument, assignment, error)) << c.argument << ": " << error;
        EXPECT_EQ (assignment.param, c.param) << c.argument;
        EXPECT_NEAR (assignment.value, c.value, std::abs (c.value) * 1.0e-5f + 1.0e-7f) << c.argument;
    }
}

TEST (RenderToolParameterText, RejectsTextsThatDoNotParse)
{
    // Each text lacks a number, a known choice, a known id, a value or the '=' sign.
    const char* arguments[] = { "lcut=k", "mix=loud", "x2=maybe", "lcslope=dB", "nope=1", "lcut", "mix=", "=5", "moutvol= dB" };

    for (auto* argument : arguments)
    {
        ParameterAssignment assignment;
        juce::String error;
        EXPECT_FALSE (ParameterAssignment::parse (argument, assignment, error)) << argument;
        EXPECT_TRUE (error.isNotEmpty()) << argument;
    }
}

TEST (RenderToolOptions, ReadsARenderCommandLine)
{
    RenderOptions options;
    juce::String error;
    // Options and --set may come between the input and output paths; the two --set assignments are
    // kept in command-line order.
    ASSERT_TRUE (RenderOptions::parse ({ "in.wav", "--set", "lcut=2.5k", "out.flac", "--block", "64", "--rate", "48000", "--preset", "Default", "--sidechain", "sc.wav", "--set", "mix=50" },
                                       options,
                                       error))
        << error;
    EXPECT_EQ (options.command, RenderOptions::Command::render);
    EXPECT_EQ (options.input, "in.wav");
    EXPECT_EQ (options.output, "out.flac");
    EXPECT_EQ (options.blockSize, 64);
    EXPECT_EQ (options.sampleRate, 48000.0);
    EXPECT_EQ (options.preset, "Default");
    EXPECT_EQ (options.sidechain, "sc.wav");
    ASSERT_EQ (options.assignments.size(), 2u);
    EXPECT_EQ (options.assignments[1].param, Param::mix);
}

TEST (RenderToolOptions, RejectsBadCommandLines)
{
    // Each line is wrong in a different way: no files, one file, three files, an unknown option,
    // block sizes of 0 or non-numeric text, an unusable rate, an option without its value, or
    // extra items with a listing command.
    const juce::StringArray commandLines[] = {
        {},
        { "in.wav" },
        { "a.wav", "b.wav", "c.wav" },
        { "in.wav", "out.wav", "--frobnicate" },
        { "in.wav", "out.wav", "--block", "0" },
        { "in.wav", "out.wav", "--block", "12x" },
        { "in.wav", "out.wav", "--rate", "100" },
        { "in.wav", "out.wav", "--rate", "fast" },
        { "in.wav", "out.wav", "--set" },
        { "in.wav", "out.wav", "--preset" },
        { "--list-params", "--list-presets" },
        { "--list-presets", "extra.wav" },
    };

    for (auto& commandLine : commandLines)
    {
        RenderOptions options;
        juce::String error;
        EXPECT_FALSE (RenderOptions::parse (commandLine, options, error)) << commandLine.joinIntoString (" ");
        EXPECT_TRUE (error.isNotEmpty());
    }
}

//==============================================================================
TEST_F (RenderToolFiles, OutputIsAlignedForTheLatencyAndKeepsTheLength)
{
    // odd lengths and blocks, so neither the latency nor the end falls on a block boundary
    for (const int latency : { 0, 37, 700 })
    {
        for (const int blockSize : { 1, 64, 500 })
        {
            // 3001 samples at blocks of 1, 64 and 500 leave a partial last block, so the tail
            // flush is exercised too.
            const auto input = noise (2, 3001, latency + blockSize);
            writeFile (file ("in.wav"), input, 44100.0);

            DelayingProcessor processor (latency);
            OfflineRenderer renderer (processor);
            OfflineRenderer::Job job { file ("in.wav"), file ("out.wav"), {}, blockSize, 0.0 };
            OfflineRenderer::Summary summary;
            ASSERT_TRUE (renderer.render (job, summary).wasOk());
            EXPECT_EQ (summary.latencySamples, latency);

            const auto output = readFile (file ("out.wav"));
            ASSERT_EQ (output.getNumSamples(), input.getNumSamples()) << "latency " << latency << ", block " << blockSize;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "latency " << latency << ", block " << blockSize << ", sample " << i;
        }
    }
}

TEST_F (RenderToolFiles, OversamplingLatencyIsRemovedFromThePluginsOutput)
{
    const auto input = DemoSignal::make (44100.0, 1.0);
    writeFile (file ("in.wav"), input, 44100.0);

    // The plain run is quiet; the oversampled run is not, so its report of the latency can be
    // checked.
    ASSERT_EQ (runTool ({ file ("in.wav").getFullPathName(), file ("plain.wav").getFullPathName(), "--quiet" }).exitCode, 0);
    const auto oversampled = runTool ({ file ("in.wav").getFullPathName(), file ("x2.wav").getFullPathName(), "--set", "x2=ON" });
    ASSERT_EQ (oversampled.exitCode, 0) << oversampled.output;

    const auto plain = readFile (file ("plain.wav"));
    const auto x2 = readFile (file ("x2.wav"));
    ASSERT_EQ (plain.getNumSamples(), input.getNumSamples());
    ASSERT_EQ (x2.getNumSamples(), input.getNumSamples());
    // Oversampling must report a non-zero latency rather than 0 samples.
    EXPECT_FALSE (oversampled.output.contains ("latency 0 samples")) << oversampled.output;

    // the lag at which the two renders line up best must be (within a sample of) zero
    int bestLag = 0;
    double best = -1.0e30;
    for (int lag = -200; lag <= 200; ++lag)
    {
        double sum = 0.0;
        for (int i = 1000; i < input.getNumSamples() - 1000; ++i)
            sum += (double) plain.getSample (0, i) * x2.getSample (0, i + lag);
        if (sum > best)
            best = sum, bestLag = lag;
    }
    EXPECT_LE (std::abs (bestLag), 1);
}

TEST_F (RenderToolFiles, ResamplesToTheRequestedRateWithTheSameDuration)
{
    // One second at 44.1 kHz must come back as exactly 48000 samples at 48 kHz.
    writeFile (file ("in.wav"), noise (1, 44100, 3), 44100.0);
    const auto run = runTool ({ file ("in.wav").getFullPathName(), file ("out.aiff").getFullPathName(), "--rate", "48000" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    double rate = 0.0;
    const auto output = readFile (file ("out.aiff"), &rate);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (output.getNumChannels(), 1);
    EXPECT_EQ (output.getNumSamples(), 48000);
}

TEST_F (RenderToolFiles, SideChainAndEveryFormatRender)
{
    writeFile (file ("in.wav"), noise (2, 20000, 4), 44100.0);
    writeFile (file ("sc.wav"), noise (1, 5000, 5), 44100.0);

    for (auto* name : { "out.wav", "out.aiff", "out.flac", "out.ogg" })
    {
        // The side-chain file is shorter than the main input (5000 against 20000 samples), and the
        // output length must still follow the main input.
        const auto run = runTool ({ file ("in.wav").getFullPathName(), file (name).getFullPathName(), "--sidechain", file ("sc.wav").getFullPathName(), "--set", "sidechain=ON", "--set", "env1onoff=ON", "--set", "amount=5" });
        ASSERT_EQ (run.exitCode, 0) << name << ": " << run.output;
        EXPECT_TRUE (run.output.contains ("in: peak")) << run.output;
        EXPECT_EQ (readFile (file (name)).getNumSamples(), 20000) << name;
    }
}

TEST_F (RenderToolFiles, ErrorsExitNonZeroAndLeaveNoOutput)
{
    writeFile (file ("in.wav"), noise (2, 1000, 6), 44100.0);
    writeFile (file ("surround.wav"), noise (3, 1000, 7), 44100.0);
    file ("not-audio.wav").replaceWithText ("hello");
    file ("folder.wav").createDirectory();
    const auto in = file ("in.wav").getFullPathName();
    const auto out = file ("out.wav").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };

    // Exit code 2 marks command-line and parameter-text errors, 1 marks failures with files,
    // formats or presets; each message must appear in the tool's output.
    const Case cases[] = {
        { { file ("missing.wav").getFullPathName(), out }, 1, "no such file" },
        { { file ("not-audio.wav").getFullPathName(), out }, 1, "not a readable" },
        { { file ("surround.wav").getFullPathName(), out }, 1, "only mono and stereo" },
        { { in, out, "--sidechain", file ("missing.wav").getFullPathName() }, 1, "side-chain" },
        { { in, file ("no-folder/out.wav").getFullPathName() }, 1, "folder does not exist" },
        { { in, file ("out.xyz").getFullPathName() }, 1, "unknown output format" },
        { { in, file ("folder.wav").getFullPathName() }, 1, "it is a folder" },
        { { in, out, "--set", "bogus=1" }, 2, "unknown parameter 'bogus'" },
        { { in, out, "--set", "lcut=k" }, 2, "is not a value for 'lcut'" },
        { { in, out, "--preset", "No Such Preset" }, 1, "unknown preset" },
        { { in, out, "--preset", file ("not-audio.wav").getFullPathName() }, 1, "is not a preset" },
        { { in }, 2, "no output file" },
        { { in, out, "--wat" }, 2, "unknown option" },
    };

    for (auto& c : cases)
    {
        // Removed before each run so the existence check below refers to this run alone.
        file ("out.wav").deleteFile();
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << "\n"
                                             << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        if (c.exitCode != 0)
        {
            EXPECT_FALSE (file ("out.wav").exists()) << c.arguments.joinIntoString (" ");
        }
    }

    // no temporaries left beside the outputs
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
}

TEST_F (RenderToolFiles, AnInterruptedRenderKeepsTheOldOutput)
{
    writeFile (file ("in.wav"), noise (2, 20000, 8), 44100.0);
    file ("out.wav").replaceWithText ("previous result");

    // stopped half-way, after thousands of samples went to the temporary file
    DelayingProcessor processor (10);
    OfflineRenderer renderer (processor);
    OfflineRenderer::Job job { file ("in.wav"), file ("out.wav"), {}, 256, 0.0 };
    OfflineRenderer::Summary summary;
    // The callback returns false once progress reaches one half, which stops the render part-way.
    const auto result = renderer.render (job, summary, [] (double progress)
                                         { return progress < 0.5; });
    EXPECT_TRUE (result.failed());
    // The earlier text output must survive untouched, and no hidden temporary may remain.
    EXPECT_EQ (file ("out.wav").loadFileAsString(), "previous result");
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);

    // a complete render replaces it in one piece
    ASSERT_TRUE (renderer.render (job, summary).wasOk());
    EXPECT_EQ (readFile (file ("out.wav")).getNumSamples(), 20000);
}

TEST_F (RenderToolFiles, DrawsResponsesAndEnvelopesAsPngOrPdf)
{
    const auto input = file ("in.wav");
    writeFile (input, noise (2, 22050, 7), 44100.0);

    struct Case
    {
        juce::StringArray arguments;
        const char* picture;
        const char* magic;
    };
    // Each picture is recognised by its opening bytes: the PNG signature or "%PDF".
    const Case cases[] = {
        { { "--plot-response", file ("r.png").getFullPathName(), "--set", "hcut=1k" }, "r.png", "\x89PNG" },
        { { "--plot-response", file ("r.pdf").getFullPathName() }, "r.pdf", "%PDF" },
        { { "--plot-envelope", file ("e.png").getFullPathName(), input.getFullPathName(), "--sidechain", input.getFullPathName(),
            "--set", "env2onoff=ON", "--set", "amount2=5" },
          "e.png", "\x89PNG" },
    };
    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        juce::MemoryBlock bytes;
        file (c.picture).loadFileAsData (bytes);
        const std::string magic (c.magic);
        // The file must be longer than the signature, which also fails when the file is missing
        // and bytes stays empty.
        EXPECT_TRUE (bytes.getSize() > magic.size() && std::memcmp (bytes.getData(), magic.data(), magic.size()) == 0) << c.picture << " is not a picture";
    }

    // an unknown picture format, a missing folder and a missing input fail without leaving a file
    const juce::StringArray failures[] = {
        { "--plot-response", file ("r.jpg").getFullPathName() },
        { "--plot-response", file ("no/such/folder/r.png").getFullPathName() },
        { "--plot-envelope", file ("e2.png").getFullPathName(), file ("missing.wav").getFullPathName() },
    };
    for (const auto& arguments : failures)
    {
        const auto run = runTool (arguments);
        EXPECT_EQ (run.exitCode, 1) << run.output;
        // In every failure case the picture path is the second argument.
        EXPECT_FALSE (juce::File (arguments[1]).exists()) << arguments[1];
    }
}

TEST_F (RenderToolFiles, ListsParametersWithTheirCurrentTexts)
{
    const auto run = runTool ({ "--list-params", "--set", "mix=50", "--set", "lcslope=18dB" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (auto& info : ParameterTable::all())
        EXPECT_TRUE (run.output.contains (juce::String (" ") + info.id + " ")) << info.id;

    // Drops the first four characters of each line before looking for the id followed by a space;
    // an id not found gives an empty string, which fails the checks below.
    auto lineOf = [&run] (const char* id)
    {
        for (auto& line : juce::StringArray::fromLines (run.output))
            if (line.substring (4).startsWith (juce::String (id) + " "))
                return line;
        return juce::String();
    };

    EXPECT_TRUE (lineOf ("mix").endsWith ("50 % Dry")) << lineOf ("mix");
    EXPECT_TRUE (lineOf ("lcslope").endsWith ("18dB")) << lineOf ("lcslope");
    // hcut is not set, so its line shows the default text.
    EXPECT_TRUE (lineOf ("hcut").endsWith ("20.0K")) << lineOf ("hcut");
    EXPECT_TRUE (lineOf ("onoff").contains ("Bypass")) << lineOf ("onoff");
}

TEST_F (RenderToolFiles, ListsAndLoadsPresetsFromThePresetsFolder)
{
    const auto presets = PresetManager::getDefaultPresetsFolder();
    // The tool writes presets here, so the test stops unless the folder lies inside the temporary
    // home.
    ASSERT_TRUE (presets.isAChildOf (vessin::test::getTemporaryHome())); // never the real home folder
    presets.createDirectory();

    // two presets written from a processor's state: Default and a half-dry one
    {
        FilterSetVessinAudioProcessor processor;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        presets.getChildFile ("Default" + PresetManager::fileExtension).replaceWithData (state.getData(), state.getSize());
        auto* mix = processor.getParameters()[(int) Param::mix];
        mix->setValueNotifyingHost (0.5f);
        processor.getStateInformation (state);
        presets.getChildFile ("Half Dry" + PresetManager::fileExtension).replaceWithData (state.getData(), state.getSize());
        // Alpha holds the same half-dry state as Half Dry; only its name differs, so it tests the
        // list order.
        presets.getChildFile ("Alpha" + PresetManager::fileExtension).replaceWithData (state.getData(), state.getSize());
    }

    const auto list = runTool ({ "--list-presets" });
    ASSERT_EQ (list.exitCode, 0) << list.output;
    // Default heads the list, and the others follow in alphabetical order.
    EXPECT_TRUE (list.output.contains ("  0  Default\n  1  Alpha\n  2  Half Dry")) << list.output;

    // The lookup by name ignores case: "half dry" finds "Half Dry".
    const auto byName = runTool ({ "--list-params", "--preset", "half dry" });
    ASSERT_EQ (byName.exitCode, 0) << byName.output;
    EXPECT_TRUE (byName.output.contains ("50 % Dry")) << byName.output;

    const auto byFile = runTool ({ "--list-params", "--preset", presets.getChildFile ("Half Dry" + PresetManager::fileExtension).getFullPathName(), "--set", "mix=25" });
    ASSERT_EQ (byFile.exitCode, 0) << byFile.output;
    EXPECT_TRUE (byFile.output.contains ("25 % Dry")) << byFile.output; // --set applies after the preset

    // The presets folder lies outside the fixture's folder, so it is removed here.
    presets.deleteRecursively();
}

TEST_F (RenderToolFiles, GeneratesTheDemoSignal)
{
    const auto run = runTool ({ "--generate-demo", file ("demo.wav").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    double rate = 0.0;
    const auto demo = readFile (file ("demo.wav"), &rate);
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (demo.getNumChannels(), 2);
    // The demo must be clearly audible yet peak below full scale.
    EXPECT_GT (demo.getMagnitude (0, demo.getNumSamples()), 0.1f);
    EXPECT_LT (demo.getMagnitude (0, demo.getNumSamples()), 1.0f);
}
