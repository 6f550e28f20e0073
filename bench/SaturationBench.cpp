#include "DSP/Decimator.h"
#include "DSP/SaturationCurves.h"
#include "DSP/SaturationStage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;

std::vector<float> makeSine (int numSamples)
{
    std::vector<float> samples (static_cast<std::size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        samples[static_cast<std::size_t> (i)] = 0.8f * static_cast<float> (std::sin (0.0142 * i));

    return samples;
}

// range(0): 0 stage off, 1 clip cascade, 2 stage cascade; items are samples
void selkRender (benchmark::State& state)
{
    SaturationStage stage;
    const auto mode = state.range (0);

    if (mode > 0)
    {
        stage.setCascadeMode (mode == 2 ? 1 : 0);
        stage.setAmount (0.5f);
    }

    const auto source = makeSine (blockSize);
    auto samples = source;

    for (auto _ : state)
    {
        samples = source;

        for (auto& x : samples)
            stage.render (x);

        benchmark::DoNotOptimize (samples.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// two stage-cascade stages over the same stereo block, their DC blockers side by side, as the
// mojo colour runs them; items are samples per channel
void stageCascadesTogether (benchmark::State& state)
{
    SaturationStage first, second;
    for (auto* stage : { &first, &second })
    {
        stage->prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
        stage->setCascadeMode (SaturationStage::stageCascade);
    }
    first.setAmount (0.3f);
    second.setAmount (0.2f);

    const auto source = makeSine (blockSize);
    std::vector<float> a[2], b[2];
    for (auto _ : state)
    {
        for (auto* v : { &a[0], &a[1], &b[0], &b[1] })
            *v = source;
        float* firstChannels[] = { a[0].data(), a[1].data() };
        float* secondChannels[] = { b[0].data(), b[1].data() };
        SaturationStage::renderInterleavedTogether (first, firstChannels, second, secondChannels, 2, blockSize);
        benchmark::DoNotOptimize (a[0].data());
        benchmark::DoNotOptimize (b[0].data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// clip-cascade stages over both channels of a block, a stage over both before the next, as the
// drive section (six stages) and the colours (one or two) run them; range(0) is the block size,
// range(1) the number of stages; items are samples per channel
void clipCascadesInPairs (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    const float amounts[] = { 0.12f, 0.2f, 0.07f, 0.3f, 0.15f, 0.05f };
    const auto source = makeSine (n);
    auto left = source, right = source;
    for (auto _ : state)
    {
        left = source;
        right = source;
        SaturationCurves::blendClipCascades (left.data(), right.data(), n, amounts, (int) state.range (1));
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * n);
}

// items are output samples; each consumes two input samples
void decimatorByTwo (benchmark::State& state)
{
    Decimator decimator;
    decimator.initialize (44100.0, 0.43 * 44100.0, 2, 80);
    const auto input = makeSine (2 * blockSize);
    std::vector<float> output (blockSize);

    for (auto _ : state)
    {
        decimator.decimate (input.data(), output.data(), blockSize);
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (selkRender)->ArgName ("mode")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (stageCascadesTogether);
BENCHMARK (clipCascadesInPairs)->ArgNames ({ "block", "stages" })->ArgsProduct ({ { 32, 512 }, { 1, 2, 6 } });
BENCHMARK (decimatorByTwo);
