/*
 * Times the processor's colour and compressor modules on their own, outside processBlock. Each
 * benchmark prepares its module for 48 kHz stereo blocks of 512 samples and takes its settings
 * from the processor's static settings functions. It then processes a fresh copy of one fixed sine
 * block on every iteration. The parallel benchmark splits each module's work into startBlock, a
 * shared DI engine loop and finishBlock, and runs them in that order.
 */
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// Every channel gets the same half-scale sine at 0.031 rad per sample, shifted by its channel
// index in radians, so left and right differ; channel 1 starts at 0.5·sin(1) ≈ 0.42.
void fillSine (juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * (float) std::sin (0.031 * i + ch));
}

// range(0): module index 0 to 3 with the processor's fixed settings; items are stereo sample frames
void colourModule (benchmark::State& state)
{
    // Declared before the module so that it is destroyed after it.
    juce::ScopedJuceInitialiser_GUI juce;
    ColourModule module;
    module.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    module.setSettings (FilterSetVessinAudioProcessor::colourModuleSettings ((int) state.range (0), 0.5f, 0.0f));

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    fillSine (source);

    for (auto _ : state)
    {
        // Restoring the source each pass keeps the input identical; without it the module would
        // keep reprocessing its own output.
        buffer.makeCopyOf (source, true);
        module.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // One item per frame, although two channels are processed.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

// the drive section's modules 1 to 3 on copies of one block, their DI engines in one loop as the
// drive section runs them; items are stereo sample frames of each module
void parallelColourModules (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ColourModule modules[3];
    for (int k = 0; k < 3; ++k)
    {
        modules[k].prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        // Indices k + 1 give modules 1 to 3; index 0 is covered only by colourModule.
        modules[k].setSettings (FilterSetVessinAudioProcessor::colourModuleSettings (k + 1, 0.5f, 0.0f));
    }

    juce::AudioBuffer<float> source (2, blockSize), buffers[3] { { 2, blockSize }, { 2, blockSize }, { 2, blockSize } };
    fillSine (source);

    for (auto _ : state)
    {
        // The engines are rebuilt each pass, because each one is taken after startBlock has bound
        // its module to that pass's buffer.
        DIEngineLoop::Engine engines[3];
        for (int k = 0; k < 3; ++k)
        {
            buffers[k].makeCopyOf (source, true);
            modules[k].startBlock (buffers[k]);
            engines[k] = modules[k].getDIEngine();
        }
        {
            // Only the joint engine loop runs with denormals flushed; startBlock and finishBlock
            // do not.
            juce::ScopedNoDenormals noDenormals;
            DIEngineLoop::processTogether (engines, 3);
        }
        for (auto& module : modules)
            module.finishBlock();
        benchmark::DoNotOptimize (buffers[2].getReadPointer (0));
    }

    // Counted once per frame for all three modules, so the time per item covers three modules'
    // work on one frame.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void compressorModule (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CompressorModule module;
    module.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    module.setSettings (FilterSetVessinAudioProcessor::compressorModuleSettings (0.5f));

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    fillSine (source);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        module.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

// DenseRange (0, 3) registers four runs, one for each module index 0, 1, 2 and 3.
BENCHMARK (colourModule)->DenseRange (0, 3);
BENCHMARK (parallelColourModules);
BENCHMARK (compressorModule);
