#include "DSP/FilterBank.h"

#include "DSP/SkewedSteps.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <complex>

void FilterBank::Section::set (float b0, float b1, float b2, float a1, float a2) noexcept
{
    coefficients[0].store (b0, std::memory_order_relaxed);
    coefficients[1].store (b1, std::memory_order_relaxed);
    coefficients[2].store (b2, std::memory_order_relaxed);
    coefficients[3].store (a1, std::memory_order_relaxed);
    coefficients[4].store (a2, std::memory_order_relaxed);
}

void FilterBank::Section::process (float* const* channels, int numChannelsToProcess, int numSamples, bool bypassed) noexcept
{
    const auto b0 = coefficients[0].load (std::memory_order_relaxed);
    const auto b1 = coefficients[1].load (std::memory_order_relaxed);
    const auto b2 = coefficients[2].load (std::memory_order_relaxed);
    const auto a1 = coefficients[3].load (std::memory_order_relaxed);
    const auto a2 = coefficients[4].load (std::memory_order_relaxed);

    numChannelsToProcess = juce::jmin (numChannelsToProcess, (int) state.size());

    for (int ch = 0; ch < numChannelsToProcess; ++ch)
    {
        auto* data = channels[ch];
        auto s1 = state[(size_t) ch][0];
        auto s2 = state[(size_t) ch][1];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = data[i];
            const auto y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;

            // a bypassed stage keeps its state running but hands its input on unchanged
            if (! bypassed)
                data[i] = y;
        }

        state[(size_t) ch] = { s1, s2 };
    }
}

void FilterBank::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    spec = processSpec;
    numChannels.store ((int) spec.numChannels, std::memory_order_relaxed);

    for (auto& section : sections)
        section.state.assign (spec.numChannels, { 0.0f, 0.0f });
}

void FilterBank::reset()
{
    for (auto& section : sections)
        std::fill (section.state.begin(), section.state.end(), std::array<float, 2> { 0.0f, 0.0f });
}

void FilterBank::updateLowCutoffFilter (float frequency)
{
    const auto fs = (float) spec.sampleRate;
    const auto n = std::tan (juce::MathConstants<float>::pi * frequency / fs);

    sections[lowCutFirstOrder].set (1.0f / (n + 1.0f), -1.0f / (n + 1.0f), 0.0f, (n - 1.0f) / (n + 1.0f), 0.0f);

    const auto c = 1.0f / (1.0f + n + n * n);
    sections[lowCutSecondOrder].set (c, -2.0f * c, c, 2.0f * c * (n * n - 1.0f), c * (1.0f - n + n * n));
}

void FilterBank::updateHighCutoffFilter (float frequency)
{
    const auto fs = (float) spec.sampleRate;
    const auto n = std::tan (juce::MathConstants<float>::pi * frequency / fs);
    const auto m = 1.0f / n;

    sections[highCutFirstOrder].set (n / (n + 1.0f), n / (n + 1.0f), 0.0f, (n - 1.0f) / (n + 1.0f), 0.0f);

    const auto c = 1.0f / (1.0f + m + m * m);
    sections[highCutSecondOrder].set (c, 2.0f * c, c, 2.0f * c * (1.0f - m * m), c * (1.0f - m + m * m));
}

std::array<float, 5> FilterBank::designBand (float f, float fs, Balance curve, float q, bool bellPeak, bool halveQ)
{
    const auto pi = juce::MathConstants<float>::pi;

    if (curve <= notch1)
    {
        // notch: the peak shape and the q halving play no part
        const auto m = 1.0f / std::tan (pi * f / fs);
        const auto r = 1.0f / q;
        const auto c = 1.0f / (1.0f + m * r + m * m);
        const auto b0 = c * (1.0f + m * m);
        const auto b1 = 2.0f * c * (1.0f - m * m);
        return { b0, b1, b0, b1, c * (1.0f - m * r + m * m) };
    }

    const auto qq = halveQ ? q / 2.0f : q;

    if (bellPeak)
    {
        // bell with a fixed gain factor of 2 (+6.02 dB) at the centre
        const auto w = 2.0f * pi * juce::jmax (f, minimumBellFrequency) / fs;
        const auto alpha = std::sin (w) / (2.0f * qq);
        const auto A = bellGainRoot;
        const auto a0 = 1.0f + alpha / A;
        const auto b1 = -2.0f * std::cos (w) / a0;
        return { (1.0f + alpha * A) / a0, b1, (1.0f - alpha * A) / a0, b1, (1.0f - alpha / A) / a0 };
    }

    // band-pass with unity gain at the centre
    const auto m = 1.0f / std::tan (pi * f / fs);
    const auto r = 1.0f / qq;
    const auto c = 1.0f / (1.0f + m * r + m * m);
    return { c * m * r, 0.0f, -c * m * r, 2.0f * c * (1.0f - m * m), c * (1.0f - m * r + m * m) };
}

void FilterBank::updateBand (Section& section, float frequency, Balance curve, float q, bool bellPeak, bool halveQ)
{
    lastCurve.store ((int) curve, std::memory_order_relaxed);

    if ((int) curve > peak3 || (int) curve < notch3)
        return;

    const auto c = designBand (frequency, (float) spec.sampleRate, curve, q, bellPeak, halveQ);
    section.set (c[0], c[1], c[2], c[3], c[4]);
}

void FilterBank::updateNotchPeakFilter1 (float frequency, Balance curve, float q, bool bellPeak, bool halveQ)
{
    bandOneFrequency.store (frequency, std::memory_order_relaxed);
    updateBand (sections[bandOne], frequency, curve, q, bellPeak, halveQ);
}

void FilterBank::updateNotchPeakFilter2 (float frequency, Balance curve, float q, bool bellPeak, bool halveQ)
{
    bandTwoFrequency.store (frequency, std::memory_order_relaxed);
    updateBand (sections[bandTwo], frequency, curve, q, bellPeak, halveQ);
}

namespace
{
// the stages' coefficients for a block, and which of them are bypassed
struct StageCoefficients
{
    float b0[FilterBank::numStages], b1[FilterBank::numStages], b2[FilterBank::numStages], a1[FilterBank::numStages], a2[FilterBank::numStages];
    bool bypassed[FilterBank::numStages];
};

// The six stages while every one is bypassed: each hears the same input and only keeps its state
// running, so all of them step at once in vector lanes, each lane with its stage's arithmetic.
struct StagesAtRest
{
    using Lanes = float __attribute__ ((vector_size (16))); // four stages a vector, 0-3 and 4-5
    struct Half
    {
        Lanes b0 {}, b1 {}, b2 {}, a1 {}, a2 {}, s1 {}, s2 {};

        forcedinline void step (Lanes in) noexcept
        {
            const auto y = b0 * in + s1;
            s1 = b1 * in - a1 * y + s2;
            s2 = b2 * in - a2 * y;
        }
    };
    Half low, high;

    StagesAtRest() noexcept = default;

    StagesAtRest (const StageCoefficients& c, const float* state1, const float* state2) noexcept
    {
        for (int k = 0; k < FilterBank::numStages; ++k)
        {
            auto& half = k < 4 ? low : high;
            const int lane = k % 4;
            half.b0[lane] = c.b0[k];
            half.b1[lane] = c.b1[k];
            half.b2[lane] = c.b2[k];
            half.a1[lane] = c.a1[k];
            half.a2[lane] = c.a2[k];
            half.s1[lane] = state1[k];
            half.s2[lane] = state2[k];
        }
    }

    forcedinline void step (float x) noexcept
    {
        const Lanes in { x, x, x, x };
        low.step (in);
        high.step (in);
    }

    void store (float* state1, float* state2) const noexcept
    {
        for (int k = 0; k < FilterBank::numStages; ++k)
        {
            const auto& half = k < 4 ? low : high;
            state1[k] = half.s1[k % 4];
            state2[k] = half.s2[k % 4];
        }
    }
};

// One or two channels through the filters before, the bank's six stages and the filters after.
// Every recursion is its own chain, and the units run skewed (see below), so the processor
// overlaps them instead of finishing one over the block before the next starts; two channels
// step side by side, which overlaps their chains as well. Each bank stage does exactly the
// arithmetic of Section::process, each filter that of StateVariableFilter. While every bank stage
// is bypassed (bankAtRest), the six are one unit that steps their states in lanes.
//
// Always inlined into its builds below (and its lambdas into it), so that each compiles every step
// for its own instruction set; `wide` names the build, which gives each build lambdas of its own.
template <int numChannels, int numBefore, int numAfter, bool bankAtRest, bool wide>
[[gnu::always_inline]] inline void runChannelsIn (float* const* data, int n, const StageCoefficients& coefficients, float* const* state1, float* const* state2,
                                                  const StateVariableFilter::Step* steps, StateVariableFilter::State* const* states) noexcept
{
    // the units in signal order: the filters before, the six stages, the filters after
    constexpr int numStages = FilterBank::numStages;
    constexpr int numFilters = numBefore + numAfter;
    constexpr std::size_t filterSlots = numFilters > 0 ? (std::size_t) numFilters : 1, channelSlots = (std::size_t) numChannels;
    constexpr int firstStage = numBefore, firstAfter = firstStage + (bankAtRest ? 1 : numStages);
    constexpr int numUnits = firstAfter + numAfter;

    // every coefficient and state as a local, so that they stay in registers
    const auto c = coefficients;
    StagesAtRest atRest[channelSlots];
    float s1[channelSlots][numStages], s2[channelSlots][numStages];
    StateVariableFilter::Step step[filterSlots];
    float z1[channelSlots][filterSlots], z2[channelSlots][filterSlots];
    for (int j = 0; j < numFilters; ++j)
        step[j] = steps[j];
    for (int ch = 0; ch < numChannels; ++ch)
    {
        atRest[ch] = StagesAtRest (coefficients, state1[ch], state2[ch]);
        for (int k = 0; k < numStages; ++k)
        {
            s1[ch][k] = state1[ch][k];
            s2[ch][k] = state2[ch][k];
        }
        for (int j = 0; j < numFilters; ++j)
        {
            z1[ch][j] = states[ch][j].z1;
            z2[ch][j] = states[ch][j].z2;
        }
    }

    // one unit on one sample of one channel, with the arithmetic it has on its own
    const auto unit = [&] (int u, int ch, float x) __attribute__ ((always_inline))
    {
        if (u < firstStage)
            return step[u] (x, z1[ch][u], z2[ch][u]);
        if (bankAtRest && u == firstStage)
        {
            atRest[ch].step (x);
            return x;
        }
        if (u < firstAfter)
        {
            const int k = u - firstStage;
            const auto y = c.b0[k] * x + s1[ch][k];
            s1[ch][k] = c.b1[k] * x - c.a1[k] * y + s2[ch][k];
            s2[ch][k] = c.b2[k] * x - c.a2[k] * y;

            // a bypassed stage keeps its state running but hands its input on unchanged
            return c.bypassed[k] ? x : y;
        }
        return step[u - firstAfter + numBefore] (x, z1[ch][u - firstAfter + numBefore], z2[ch][u - firstAfter + numBefore]);
    };

    // The units run skewed: at step t unit u takes sample t - u, with what unit u - 1 handed on at
    // step t - 1. The units of one step are then independent of each other, so their recursions
    // overlap however long the path through all of them is. Each sample still meets every unit in
    // order, and every unit meets the samples in order.
    float carry[(std::size_t) numUnits][channelSlots];
    const auto stepAt = [&] (int t, bool checked) __attribute__ ((always_inline))
    {
        SkewedSteps::runUnits<numUnits> (t, n, checked, [&] (int u, int sample) __attribute__ ((always_inline))
                                         {
                                             for (int ch = 0; ch < numChannels; ++ch)
                                                 carry[u][ch] = unit (u, ch, u == 0 ? data[ch][sample] : carry[u - 1][ch]);
                                         });

        if (const int done = t - (numUnits - 1); done >= 0 && (! checked || done < n))
            for (int ch = 0; ch < numChannels; ++ch)
                data[ch][done] = carry[numUnits - 1][ch];
    };

    SkewedSteps::run (numUnits, n, stepAt);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        if constexpr (bankAtRest)
            atRest[ch].store (state1[ch], state2[ch]);
        else
            for (int k = 0; k < numStages; ++k)
            {
                state1[ch][k] = s1[ch][k];
                state2[ch][k] = s2[ch][k];
            }
        for (int j = 0; j < numFilters; ++j)
            states[ch][j] = { z1[ch][j], z2[ch][j] };
    }
}

template <int numChannels, int numBefore, int numAfter, bool bankAtRest>
void runChannels (float* const* data, int n, const StageCoefficients& coefficients, float* const* state1, float* const* state2,
                  const StateVariableFilter::Step* steps, StateVariableFilter::State* const* states) noexcept
{
    runChannelsIn<numChannels, numBefore, numAfter, bankAtRest, false> (data, n, coefficients, state1, state2, steps, states);
}

using RunChannels = void (*) (float* const*, int, const StageCoefficients&, float* const*, float* const*, const StateVariableFilter::Step*,
                              StateVariableFilter::State* const*) noexcept;

#if VESSIN_HAS_SIMD_DISPATCH
// The same steps with AVX-512's 32 vector registers and three-operand instructions: the baseline's
// sixteen registers hold too few of the states, and each state that waits in memory lengthens
// its recursion by a store and a load.
template <int numChannels, int numBefore, int numAfter, bool bankAtRest>
__attribute__ ((target ("avx512f,avx512vl"))) void runChannelsWide (float* const* data, int n, const StageCoefficients& coefficients, float* const* state1,
                                                                   float* const* state2, const StateVariableFilter::Step* steps,
                                                                   StateVariableFilter::State* const* states) noexcept
{
    runChannelsIn<numChannels, numBefore, numAfter, bankAtRest, true> (data, n, coefficients, state1, state2, steps, states);
}

const bool hasWideRegisters = hasWideVectorRegisters();
#endif

// the build for the running CPU
template <int numChannels, int numBefore, int numAfter, bool bankAtRest>
RunChannels runChannelsBuild() noexcept
{
#if VESSIN_HAS_SIMD_DISPATCH
    if (hasWideRegisters)
        return &runChannelsWide<numChannels, numBefore, numAfter, bankAtRest>;
#endif
    return &runChannels<numChannels, numBefore, numAfter, bankAtRest>;
}

template <int numChannels, int numBefore, bool bankAtRest>
RunChannels runChannelsWith (int numAfter) noexcept
{
    switch (numAfter)
    {
        case 1: return runChannelsBuild<numChannels, numBefore, 1, bankAtRest>();
        case 2: return runChannelsBuild<numChannels, numBefore, 2, bankAtRest>();
        default: return runChannelsBuild<numChannels, numBefore, 0, bankAtRest>();
    }
}

template <int numChannels, bool bankAtRest>
RunChannels runChannelsWith (int numBefore, int numAfter) noexcept
{
    return numBefore == 2 ? runChannelsWith<numChannels, 2, bankAtRest> (numAfter)
         : numBefore == 1 ? runChannelsWith<numChannels, 1, bankAtRest> (numAfter)
                          : runChannelsWith<numChannels, 0, bankAtRest> (numAfter);
}

template <int numChannels>
RunChannels runChannelsWith (int numBefore, int numAfter, bool bankAtRest) noexcept
{
    return bankAtRest ? runChannelsWith<numChannels, true> (numBefore, numAfter) : runChannelsWith<numChannels, false> (numBefore, numAfter);
}
} // namespace

void FilterBank::process (juce::AudioBuffer<float>& buffer) noexcept
{
    process (buffer, Neighbours {});
}

void FilterBank::process (juce::AudioBuffer<float>& buffer, const Neighbours& neighbours) noexcept
{
    const auto channels = juce::jmin (buffer.getNumChannels(), numChannels.load (std::memory_order_relaxed), (int) sections[0].state.size());
    const auto n = buffer.getNumSamples();
    const auto numFilters = neighbours.numBefore + neighbours.numAfter;
    jassert (juce::isPositiveAndNotGreaterThan (neighbours.numBefore, 2) && juce::isPositiveAndNotGreaterThan (neighbours.numAfter, 2));

    StateVariableFilter* filters[4];
    for (int j = 0; j < neighbours.numBefore; ++j)
        filters[j] = neighbours.before[j];
    for (int j = 0; j < neighbours.numAfter; ++j)
        filters[neighbours.numBefore + j] = neighbours.after[j];

    // neighbours that would filter channels the bank does not run (or lack a state for one) run on their own
    const auto fitsTheBank = [&] (const StateVariableFilter* f) { return (int) f->getNumChannels() >= buffer.getNumChannels() && channels == buffer.getNumChannels(); };
    if (! std::all_of (filters, filters + numFilters, fitsTheBank))
    {
        juce::dsp::AudioBlock<float> block (buffer);
        for (int j = 0; j < neighbours.numBefore; ++j)
            neighbours.before[j]->process (juce::dsp::ProcessContextReplacing<float> (block));
        process (buffer);
        for (int j = 0; j < neighbours.numAfter; ++j)
            neighbours.after[j]->process (juce::dsp::ProcessContextReplacing<float> (block));
        return;
    }

    StageCoefficients stages;
    for (size_t k = 0; k < (size_t) numStages; ++k)
    {
        const auto& c = sections[k].coefficients;
        stages.b0[k] = c[0].load (std::memory_order_relaxed);
        stages.b1[k] = c[1].load (std::memory_order_relaxed);
        stages.b2[k] = c[2].load (std::memory_order_relaxed);
        stages.a1[k] = c[3].load (std::memory_order_relaxed);
        stages.a2[k] = c[4].load (std::memory_order_relaxed);
        stages.bypassed[k] = bypass[k].load (std::memory_order_relaxed);
    }

    StateVariableFilter::Step steps[4];
    for (int j = 0; j < numFilters; ++j)
        steps[j] = filters[j]->getStep();

    // the channels in pairs, whose recursions fill each other's waits
    const auto bankAtRest = std::all_of (stages.bypassed, stages.bypassed + numStages, [] (bool b) { return b; });
    const auto runPair = runChannelsWith<2> (neighbours.numBefore, neighbours.numAfter, bankAtRest);
    const auto runOne = runChannelsWith<1> (neighbours.numBefore, neighbours.numAfter, bankAtRest);

    for (int ch = 0; ch < channels; ch += 2)
    {
        const int count = juce::jmin (2, channels - ch);
        float* data[2];
        float s1[2][numStages], s2[2][numStages];
        float* state1[2] = { s1[0], s1[1] };
        float* state2[2] = { s2[0], s2[1] };
        StateVariableFilter::State filterStates[2][4];
        StateVariableFilter::State* states[2] = { filterStates[0], filterStates[1] };
        for (int i = 0; i < count; ++i)
        {
            const auto channel = (size_t) (ch + i);
            data[i] = buffer.getWritePointer (ch + i);
            for (size_t k = 0; k < (size_t) numStages; ++k)
            {
                s1[i][k] = sections[k].state[channel][0];
                s2[i][k] = sections[k].state[channel][1];
            }
            for (int j = 0; j < numFilters; ++j)
                filterStates[i][j] = filters[j]->getState (channel);
        }

        (count == 2 ? runPair : runOne) (data, n, stages, state1, state2, steps, states);

        for (int i = 0; i < count; ++i)
        {
            const auto channel = (size_t) (ch + i);
            for (size_t k = 0; k < (size_t) numStages; ++k)
                sections[k].state[channel] = { s1[i][k], s2[i][k] };
            for (int j = 0; j < numFilters; ++j)
                filters[j]->setState (channel, filterStates[i][j]);
        }
    }

    for (int j = 0; j < numFilters; ++j)
        filters[j]->finishBlock();
}

std::array<float, 5> FilterBank::getCoefficients (int stage) const noexcept
{
    std::array<float, 5> c {};
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = sections[(size_t) stage].coefficients[i].load (std::memory_order_relaxed);
    return c;
}

double FilterBank::getMagnitudeForFrequency (double frequency) const noexcept
{
    const std::complex<double> z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / spec.sampleRate);
    double magnitude = 1.0;

    for (int stage = 0; stage < numStages; ++stage)
    {
        if (bypass[(size_t) stage].load (std::memory_order_relaxed))
            continue;

        const auto c = getCoefficients (stage);
        const auto num = (double) c[0] + (double) c[1] * z + (double) c[2] * z * z;
        const auto den = 1.0 + (double) c[3] * z + (double) c[4] * z * z;
        magnitude *= std::abs (num / den);
    }

    return magnitude;
}
