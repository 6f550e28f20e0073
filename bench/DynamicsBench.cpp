#include "DSP/Compressor.h"
#include "DSP/GainLawDecibels.h"
#include "DSP/GainLawPower.h"
#include "DSP/Limiter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr int numChannels = 2;

template <typename T>
juce::AudioBuffer<T> makeNoise()
{
    juce::Random random (42);
    juce::AudioBuffer<T> buffer (numChannels, blockSize);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, (T) (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

// processes copies of the input block by block; "per_sample" is the time per sample of one channel
template <typename T, typename Processor>
void runBlocks (benchmark::State& state, Processor& processor, const juce::AudioBuffer<T>& input)
{
    juce::AudioBuffer<T> buffer (numChannels, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        juce::dsp::AudioBlock<T> block (buffer);
        processor.process (juce::dsp::ProcessContextReplacing<T> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["per_sample"] = benchmark::Counter (double (blockSize * numChannels),
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// a follower-like setting: most samples are above the threshold, so the power runs
template <typename T>
void compressorPeak (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Compressor<T> compressor;
    compressor.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    compressor.setThreshold ((T) -50);
    compressor.setRatio ((T) 5000);
    compressor.setAttack ((T) 2);
    compressor.setRelease ((T) 100);
    compressor.prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) numChannels });

    runBlocks (state, compressor, makeNoise<T>());
}

void limiterFloat (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Limiter<float> limiter;
    limiter.setThreshold (-0.5f);
    limiter.setRelease (1.0f);
    limiter.prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) numChannels });

    auto input = makeNoise<float>();
    input.applyGain (2.0f); // up to +6 dB, so both stages work
    runBlocks (state, limiter, input);
}

// A gain law over a block of levels from 0.1 to 1000 times the threshold; range(0): 0 per level
// with the library's function, 1 the block call (in lanes where this CPU allows)
template <typename Law>
void gainLawOverABlock (benchmark::State& state, const Law& law, double (*perLevel) (double, const Law&) noexcept,
                        void (*block) (double*, int, const Law&) noexcept)
{
    std::vector<double> levels ((size_t) blockSize), gains ((size_t) blockSize);
    for (int i = 0; i < blockSize; ++i)
        levels[(size_t) i] = law.threshold * std::pow (10.0, 2.0 * std::sin (0.05 * i) + 1.0);

    for (auto _ : state)
    {
        if (state.range (0) == 0)
            for (int i = 0; i < blockSize; ++i)
                gains[(size_t) i] = perLevel (levels[(size_t) i], law);
        else
        {
            gains = levels;
            block (gains.data(), blockSize, law);
        }
        benchmark::DoNotOptimize (gains.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// the followers' law in dB summed over a block of a stereo pair: level by level with the library's
// log10 (0) or as one logarithm of a product (1)
void followerGainLawDbSum (benchmark::State& state)
{
    const auto threshold = std::pow (10.0, -50.0 / 20.0);
    const GainLawDecibels::Law law { threshold, 1.0 / threshold, 1.0 / 5000.0 - 1.0 };
    std::vector<double> levels ((size_t) (numChannels * blockSize));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = threshold * std::pow (10.0, 2.0 * std::sin (0.05 * (double) i) + 1.0);
    const double* runs[numChannels] = { levels.data(), levels.data() + blockSize };

    for (auto _ : state)
    {
        double sum = 0.0;
        if (state.range (0) == 0)
            for (const auto level : levels)
                sum += GainLawDecibels::fromLevel (level, law);
        else
            sum = GainLawDecibels::sumOverRuns (runs, numChannels, blockSize, law);
        benchmark::DoNotOptimize (sum);
    }

    state.SetItemsProcessed (state.iterations() * (int64_t) levels.size());
}

// the compressors' law at a ratio of 4, with the library's pow
void compressorGainLawPower (benchmark::State& state)
{
    const auto threshold = std::pow (10.0, -24.0 / 20.0);
    gainLawOverABlock (state, GainLawPower::Law { threshold, 1.0 / threshold, 1.0 / 4.0 - 1.0 }, &GainLawPower::fromLevel,
                       &GainLawPower::fromLevels);
}
} // namespace

BENCHMARK_TEMPLATE (compressorPeak, float);
BENCHMARK_TEMPLATE (compressorPeak, double);
BENCHMARK (limiterFloat);
BENCHMARK (followerGainLawDbSum)->ArgName ("product")->Arg (0)->Arg (1);
BENCHMARK (compressorGainLawPower)->ArgName ("block")->Arg (0)->Arg (1);
