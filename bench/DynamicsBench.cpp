#include "DSP/Compressor.h"
#include "DSP/Limiter.h"

#include <benchmark/benchmark.h>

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
} // namespace

BENCHMARK_TEMPLATE (compressorPeak, float);
BENCHMARK_TEMPLATE (compressorPeak, double);
BENCHMARK (limiterFloat);
