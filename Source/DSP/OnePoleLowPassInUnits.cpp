#include "DSP/OnePoleLowPassInUnits.h"
#include "DSP/DoubleBits.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using OnePoleLowPassInUnits::maxChannels;
using OnePoleLowPassInUnits::maxFilters;
using OnePoleLowPassInUnits::Run;

// samples per channel that one pass takes
constexpr int maxRun = 256;

// a filter's run in whole units: its coefficient and starting state in units, and how an input
// becomes units
struct UnitsRun
{
    bool usable = false;
    std::uint32_t coefficient = 0; // B, b·2^24
    std::int32_t start = 0;        // K at the start
    double oneMinusB = 0.0;        // as the float step has it
    double inputScale = 0.0;       // u·inputScale is u in units
    float unit = 0.0f;             // a unit, with the state's sign
};

UnitsRun unitsRunFor (const OnePoleLowPass& filter) noexcept
{
    const auto z = filter.getState();
    const auto b = filter.getCoefficient();
    UnitsRun r;
    // b in [0.5, 1) is a whole number of 2^-24; a state that is zero, tiny or not finite has no
    // binade worth counting in
    if (! (b >= 0.5f && b < 1.0f) || ! (std::abs (z) >= 0x1p-100f && std::abs (z) <= std::numeric_limits<float>::max()))
        return r;

    // |z| = K·2^(e - 150) with K = the significand with its leading bit, e the biased exponent
    const auto bits = DoubleBits::bitsOf (std::abs (z));
    const auto e = (int) (bits >> 23);
    const auto sign = z < 0.0f ? -1.0 : 1.0;
    r.usable = true;
    r.coefficient = (DoubleBits::bitsOf (b) & 0x7fffffu) | 0x800000u;
    r.start = (std::int32_t) ((bits & 0x7fffffu) | 0x800000u);
    r.oneMinusB = 1.0 - (double) b;
    r.inputScale = sign * DoubleBits::fromBits ((std::uint64_t) (1023 + 150 - e) << 52);
    r.unit = (float) (sign * DoubleBits::fromBits ((std::uint64_t) (1023 + e - 150) << 52));
    return r;
}

// The helpers below are inlined into each instruction set's build of runInUnits.

// the input's part of each step in whole units, to the nearest (half-way to even, by the sum with
// 1.5·2^52); an input too large for the count gives a value that the check then rejects
__attribute__ ((always_inline)) inline void inputUnits (const float* input, std::int32_t* units, int n, const UnitsRun& r) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const auto f = r.oneMinusB * (double) input[i] * r.inputScale;
        const auto clamped = std::min (0x1p30, std::max (-0x1p30, f));
        units[i] = (std::int32_t) ((clamped + 0x1.8p52) - 0x1.8p52);
    }
}

// Where the states first differ from the float step on the state before them, as an index into
// the interleaved order (sample i of channel ch is i·numChannels + ch); numChannels·n if nowhere.
template <int numChannels>
__attribute__ ((always_inline)) inline int firstDifference (float b, float initial, const float* const* inputs, const float* const* states, int n) noexcept
{
    const auto floatStep = [b] (float x, float z) { return OnePoleLowPass::step (b, z, x); };

    // the state before channel ch's sample i is the previous channel's, or the last channel's at
    // sample i - 1
    int differs = (int) ! (floatStep (inputs[0][0], initial) == states[0][0]);
    for (int i = 1; i < n; ++i)
        differs |= (int) ! (floatStep (inputs[0][i], states[numChannels - 1][i - 1]) == states[0][i]);
    for (int ch = 1; ch < numChannels; ++ch)
        for (int i = 0; i < n; ++i)
            differs |= (int) ! (floatStep (inputs[ch][i], states[ch - 1][i]) == states[ch][i]);
    if (differs == 0)
        return numChannels * n;

    float previous = initial;
    for (int at = 0; at < numChannels * n; ++at)
    {
        const int i = at / numChannels, ch = at % numChannels;
        if (! (floatStep (inputs[ch][i], previous) == states[ch][i]))
            return at;
        previous = states[ch][i];
    }
    return numChannels * n;
}

// the filter's own float steps over its run from the input at index `from` of the interleaved order on
inline void stepInFloats (const Run& run, int numChannels, int from, int n) noexcept
{
    for (int at = from; at < numChannels * n; ++at)
    {
        const int i = at / numChannels, ch = at % numChannels;
        run.states[ch][i] = run.filter->processSample (run.inputs[ch][i]);
    }
}

// from the first state that differs from the float step on, the float steps
template <int numChannels>
__attribute__ ((always_inline)) inline void mendWith (const Run& run, int n) noexcept
{
    auto& filter = *run.filter;
    const int first = firstDifference<numChannels> (filter.getCoefficient(), filter.getState(), run.inputs, run.states, n);
    if (first > 0)
        filter.setState (run.states[(first - 1) % numChannels][(first - 1) / numChannels]);
    stepInFloats (run, numChannels, first, n);
}

// the recursion in whole units, the filters side by side; units[f][ch] holds the inputs' units
// and takes the states' (the product is rounded half-way up, where the float rounds to even: the
// check finds those steps)
template <int numFilters, int numChannels>
__attribute__ ((always_inline)) inline void stepUnits (const UnitsRun* runs, std::int32_t (*units)[maxChannels][maxRun], int n) noexcept
{
    std::int64_t k[(std::size_t) numFilters];
    std::uint64_t coefficient[(std::size_t) numFilters];
    for (int f = 0; f < numFilters; ++f)
    {
        k[f] = runs[f].start;
        coefficient[f] = runs[f].coefficient;
    }

    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < numChannels; ++ch)
            for (int f = 0; f < numFilters; ++f)
            {
                // round (B·K / 2^24) + U as one shift: U·2^24 and the half are added before it,
                // off the recursion, which then has a product, a sum and a shift
                const auto addend = (std::int64_t) units[f][ch][i] * (std::int64_t) (1 << 24) + (1 << 23);
                k[f] = (std::int64_t) (coefficient[f] * (std::uint64_t) k[f] + (std::uint64_t) addend) >> 24;
                units[f][ch][i] = (std::int32_t) k[f];
            }
}

template <int numChannels>
__attribute__ ((always_inline)) inline void runInUnitsWith (const Run* runs, int numRuns, int n) noexcept
{
    UnitsRun inUnits[maxFilters];
    const Run* stepped[maxFilters];
    std::int32_t units[maxFilters][maxChannels][maxRun];
    int numInUnits = 0;
    for (int f = 0; f < numRuns; ++f)
    {
        const auto& run = runs[f];
        const auto r = unitsRunFor (*run.filter);
        if (! r.usable)
        {
            // a state that cannot be counted in units: the float steps from the start
            stepInFloats (run, numChannels, 0, n);
            continue;
        }
        for (int ch = 0; ch < numChannels; ++ch)
            inputUnits (run.inputs[ch], units[numInUnits][ch], n, r);
        inUnits[numInUnits] = r;
        stepped[numInUnits++] = &run;
    }

    if (numInUnits == 2)
        stepUnits<2, numChannels> (inUnits, units, n);
    else if (numInUnits == 1)
        stepUnits<1, numChannels> (inUnits, units, n);

    for (int f = 0; f < numInUnits; ++f)
    {
        const auto& run = *stepped[f];
        const auto unit = inUnits[f].unit;
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                run.states[ch][i] = (float) units[f][ch][i] * unit;
        mendWith<numChannels> (run, n);
    }
}

VESSIN_DISPATCHED
void runInUnits (const Run* runs, int numRuns, int numChannels, int n) noexcept
{
    if (numChannels == 2)
        runInUnitsWith<2> (runs, numRuns, n);
    else
        runInUnitsWith<1> (runs, numRuns, n);
}

VESSIN_DISPATCHED
void mendRun (const Run& run, int numChannels, int n) noexcept
{
    if (numChannels == 2)
        mendWith<2> (run, n);
    else
        mendWith<1> (run, n);
}
} // namespace

namespace OnePoleLowPassInUnits
{
void mend (const Run& run, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;
    if (numChannels > maxChannels)
        stepInFloats (run, numChannels, 0, numSamples);
    else
        mendRun (run, numChannels, numSamples);
}

void run (const Run* runs, int numRuns, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;
    if (numChannels > maxChannels || numRuns > maxFilters)
    {
        for (int r = 0; r < numRuns; ++r)
            stepInFloats (runs[r], numChannels, 0, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += maxRun)
    {
        const auto n = std::min (maxRun, numSamples - start);
        const float* inputs[maxFilters][maxChannels];
        float* states[maxFilters][maxChannels];
        Run part[maxFilters];
        for (int r = 0; r < numRuns; ++r)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                inputs[r][ch] = runs[r].inputs[ch] + start;
                states[r][ch] = runs[r].states[ch] + start;
            }
            part[r] = { runs[r].filter, inputs[r], states[r] };
        }
        runInUnits (part, numRuns, numChannels, n);
    }
}
} // namespace OnePoleLowPassInUnits
