/*
 * Times the processor's whole processBlock under a range of parameter settings. Each run builds a
 * fresh processor under a temporary home folder and sets parameters through the host-facing path
 * from plain values. It then prepares the processor, runs 16 untimed blocks, and times
 * processBlock on a fresh copy of one noise block per iteration. The registrations vary the block
 * size, one feature at a time, the oversampling type, or every feature at once.
 */
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

// The whole processBlock, as a host calls it: stereo at 48 kHz with a stereo side-chain.
// "realtime" is seconds of audio processed per CPU second; "per_sample" the CPU time per
// sample frame (both channels).
namespace
{
constexpr double sampleRate = 48000.0;

/** Data and config folders in a temporary place, so the processor's preset scan never touches
    the real home folder. */
struct TemporaryHome
{
    // The last setenv argument of 1 overrides any value the calling shell set.
    TemporaryHome()
    {
        home.getChildFile ("data").createDirectory();
        home.getChildFile ("config").createDirectory();
        ::setenv ("XDG_DATA_HOME", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        // no factory presets of a system-wide install either
        ::setenv ("XDG_DATA_DIRS", home.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    }

    // Removes the whole tree, including anything the processor wrote there.
    ~TemporaryHome() { home.deleteRecursively(); }

    // Picks a name that does not exist yet, so an existing folder is never reused or deleted.
    juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vessin-bench-home", "", false);
};

using Settings = std::vector<std::pair<Param, float>>;

// Precondition: id must name a parameter of the processor's tree, since the pointer is used
// unchecked; value is in the parameter's own units and is normalised before the host-notifying
// set.
void set (FilterSetVessinAudioProcessor& p, Param id, float value)
{
    auto* parameter = p.parameters.getParameter (FilterSetVessinAudioProcessor::getParameterID (id));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void runProcessor (benchmark::State& state, const Settings& settings, int blockSize)
{
    // Static, so it is built once, before the first processor exists, and shared by every
    // benchmark; it is deleted at program exit.
    static TemporaryHome home;
    // Declared before the processor so that it outlives it.
    juce::ScopedJuceInitialiser_GUI initialiser;
    FilterSetVessinAudioProcessor processor;
    for (auto& [id, value] : settings)
        set (processor, id, value);
    // Stores the rate and block size before prepareToPlay, so the processor reports them while it
    // prepares.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // noise at -10 dBFS on the main input and the side-chain
    juce::AudioBuffer<float> input (4, blockSize), buffer (4, blockSize);
    // A fixed seed gives every run and registration the same noise.
    juce::Random random (42);
    // Four channels hold the stereo main input and the stereo side-chain; 0.316 peaks at
    // 20·log10(0.316) ≈ −10 dB.
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, 0.316f * (2.0f * random.nextFloat() - 1.0f));

    // Stays empty for the whole run.
    juce::MidiBuffer midi;
    // At 512 samples this is 8192 samples, about 171 ms at 48 kHz; at a block of 32 it is only 512
    // samples, about 10.7 ms.
    for (int k = 0; k < 16; ++k) // past the start-up fades
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // Each iteration adds blockSize / sampleRate seconds of audio, divided by CPU time: a
    // 512-sample block (10.7 ms) processed in 0.1 ms gives realtime ≈ 107.
    state.counters["realtime"] = benchmark::Counter ((double) blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
    // kInvert turns frames per second into seconds per frame.
    state.counters["per_sample"] = benchmark::Counter ((double) blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Values are plain parameter units, converted by set.
const Settings everythingOn {
    { Param::overdrive, 1.0f },
    { Param::drive, 0.5f },
    { Param::followerOneOn, 1.0f },
    { Param::followerTwoOn, 1.0f },
    { Param::followerOneAmount, 0.5f },
    { Param::followerTwoAmount, -0.5f },
    { Param::mu, 1.0f },
    { Param::sideChain, 1.0f },
    { Param::oversampling, 1.0f },
    { Param::oversamplingType, 2.0f },
    { Param::bandOneOn, 1.0f },
    { Param::bandTwoOn, 1.0f },
    { Param::bandTwoRange, 1.0f },
    { Param::wetDelay, 20.0f },
};

// range(0) is the block size.
void defaults (benchmark::State& state) { runProcessor (state, {}, (int) state.range (0)); }
void feature (benchmark::State& state, Settings settings) { runProcessor (state, settings, 512); }
void allOn (benchmark::State& state) { runProcessor (state, everythingOn, 512); }

// The oversampling type comes from DenseRange (0, 2), that is 0, 1 and 2, with oversampling
// switched on.
void oversampling (benchmark::State& state)
{
    runProcessor (state, { { Param::oversampling, 1.0f }, { Param::oversamplingType, (float) state.range (0) } }, 512);
}
} // namespace

BENCHMARK (defaults)->Arg (512)->Name ("processBlock/defaults");

// one feature at a time, the rest at its default
BENCHMARK_CAPTURE (feature, slopes_24dB, Settings { { Param::lowCutFrequency, 100.0f }, { Param::highCutFrequency, 5000.0f }, { Param::lowCutSlope, 1.0f }, { Param::highCutSlope, 1.0f } })->Name ("processBlock/feature/slopes_24dB");
BENCHMARK_CAPTURE (feature, one_band, Settings { { Param::bandOneOn, 1.0f }, { Param::bandOneFrequency, 1000.0f } })->Name ("processBlock/feature/one_band");
BENCHMARK_CAPTURE (feature, one_envelope, Settings { { Param::followerOneOn, 1.0f }, { Param::followerOneAmount, 0.5f } })->Name ("processBlock/feature/one_envelope");
BENCHMARK_CAPTURE (feature, drive_50, Settings { { Param::drive, 0.5f } })->Name ("processBlock/feature/drive_50");
BENCHMARK_CAPTURE (feature, overdrive, Settings { { Param::overdrive, 1.0f } })->Name ("processBlock/feature/overdrive");
BENCHMARK_CAPTURE (feature, mu, Settings { { Param::mu, 1.0f } })->Name ("processBlock/feature/mu");
BENCHMARK_CAPTURE (feature, side_chain, Settings { { Param::sideChain, 1.0f } })->Name ("processBlock/feature/side_chain");
BENCHMARK_CAPTURE (feature, delay, Settings { { Param::wetDelay, 20.0f } })->Name ("processBlock/feature/delay");
BENCHMARK (allOn)->Name ("processBlock/everything_on_HD");
BENCHMARK (oversampling)->DenseRange (0, 2)->ArgName ("type")->Name ("processBlock/oversampling");
// Range with multiplier 2 gives eight block sizes: 32, 64, 128, 256, 512, 1024, 2048 and 4096.
BENCHMARK (defaults)->RangeMultiplier (2)->Range (32, 4096)->ArgName ("block")->Name ("processBlock/defaults_block");
