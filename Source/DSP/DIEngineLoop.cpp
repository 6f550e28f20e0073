// The AVX2 build's eight-lane vectors pass through the filters' step and the loop's lambdas, all
// inlined into that build: GCC's note that such vectors change the calling convention of a
// function built without AVX concerns no call here.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "DSP/DIEngineLoop.h"

#include "DSP/OnePoleLowPassInUnits.h"
#include "DSP/SkewedSteps.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
// the saturation's curves are worked out for runs this long, from sample 0 on, as its
// renderInterleaved does
constexpr int curveRun = 64;
constexpr int maxFilters = 3;

// lanes side by side, four or (in the AVX2 build) eight; lane l carries channel l % channels of
// engine l / channels
template <int width>
struct LaneTypes;
template <>
struct LaneTypes<4>
{
    using Lanes = float __attribute__ ((vector_size (16)));
    using Bits = std::int32_t __attribute__ ((vector_size (16)));
};
template <>
struct LaneTypes<8>
{
    using Lanes = float __attribute__ ((vector_size (32)));
    using Bits = std::int32_t __attribute__ ((vector_size (32)));
};

using Step = StateVariableFilter::Step;
using Ramp = OutputGain::Ramp;
using Cascade = SaturationStage::CascadeInLoop;

// what the loop takes from one engine and hands back to it
struct EngineInLoop
{
    float* const* data;
    Step steps[maxFilters];
    StateVariableFilter::State states[maxFilters][DIEngineLoop::maxChannels];
    Ramp ramps[2];
    Cascade cascade;
};

// f (e) for each engine e, as a constant: the compiler then keeps each engine's DC blocker in
// locals of its own instead of stepping them through memory
template <int numEngines, int e = 0, typename F>
__attribute__ ((always_inline)) inline void forEachEngine (F&& f) noexcept
{
    if constexpr (e < numEngines)
    {
        f (std::integral_constant<int, e> {});
        forEachEngine<numEngines, e + 1> (f);
    }
}

// Every engine's channels through the high-pass, the bands and the saturation. The filters are
// units that run skewed: at step t unit u takes sample t - u, with what unit u - 1 handed on at
// step t - 1, so the units of one step are independent of each other; each unit runs the channels
// of all engines in vector lanes. The saturation's curves are worked out for a run once the last
// unit has finished it; each engine's DC blocker then takes one sample of every channel a step, a
// run behind the filters, so their chains overlap the filters' and each other's. Each lane does
// exactly the arithmetic of its unit on its own.
template <int numEngines, int numChannels, bool withHighpass, int numBands, bool fusedGuess, int lanesPerVector = 4>
__attribute__ ((always_inline)) inline void runSteps (EngineInLoop* engines, int n, bool withStage) noexcept
{
    using Lanes = typename LaneTypes<lanesPerVector>::Lanes;
    using LaneBits = typename LaneTypes<lanesPerVector>::Bits;
    constexpr int firstBand = withHighpass ? 1 : 0;
    constexpr int numUnits = firstBand + numBands;
    constexpr int numLanes = numEngines * numChannels;
    constexpr int numVectors = (numLanes + lanesPerVector - 1) / lanesPerVector;
    static_assert (numUnits > 0);
    constexpr auto unitSlots = (std::size_t) numUnits, vectorSlots = (std::size_t) numVectors, bandSlots = (std::size_t) std::max (numBands, 1);

    // every setting and state as a local, in lanes; the lanes past the last channel run on zeros
    float* data[(std::size_t) numLanes];
    Lanes g[unitSlots][vectorSlots] {}, gR[unitSlots][vectorSlots] {}, h[unitSlots][vectorSlots] {};
    Lanes z1[unitSlots][vectorSlots] {}, z2[unitSlots][vectorSlots] {};
    Lanes rampStart[bandSlots][vectorSlots] {}, rampIncrement[bandSlots][vectorSlots] {};
    LaneBits rampKeeps[bandSlots][vectorSlots] {}; // all ones, or none where a held 0 clears the band
    StateVariableFilter::Type type[unitSlots];
    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto& engine = engines[lane / numChannels];
        const int ch = lane % numChannels, v = lane / lanesPerVector, k = lane % lanesPerVector;
        data[lane] = engine.data[ch];
        for (int u = 0; u < numUnits; ++u)
        {
            g[u][v][k] = engine.steps[u].g;
            gR[u][v][k] = engine.steps[u].gR;
            h[u][v][k] = engine.steps[u].h;
            z1[u][v][k] = engine.states[u][ch].z1;
            z2[u][v][k] = engine.states[u][ch].z2;
        }
        for (int b = 0; b < numBands; ++b)
        {
            rampStart[b][v][k] = engine.ramps[b].start;
            rampIncrement[b][v][k] = engine.ramps[b].increment;
            rampKeeps[b][v][k] = engine.ramps[b].clears ? 0 : -1;
        }
    }
    for (int u = 0; u < numUnits; ++u)
        type[u] = engines[0].steps[u].type;

    // the curves are worked out on copies, so that the DC blockers' own never leave the loop
    Cascade cascade[(std::size_t) numEngines], curves[(std::size_t) numEngines];
    forEachEngine<numEngines> ([&] (auto e) noexcept { cascade[e] = curves[e] = engines[e].cascade; });
    float curve[(std::size_t) numEngines][2][(std::size_t) numChannels][(std::size_t) curveRun];
    int curvesDone = 0, blended = 0;

    // The DC blockers step alone and keep their states for the run; at the end of each run they
    // blend it in lanes. The fused build's states are first checked against the float step and
    // mended where they differ. The blockers' states and coefficients are locals whose address is
    // never taken, so that the steps keep them in registers: no store to the samples can alias them.
    float dcStates[(std::size_t) numEngines][(std::size_t) numChannels][(std::size_t) curveRun];
    float dcState[(std::size_t) numEngines], dcCoefficient[(std::size_t) numEngines];
    float dcBefore[(std::size_t) numEngines]; // each DC blocker's state before the run
    forEachEngine<numEngines> ([&] (auto e) noexcept
                               {
                                   dcBefore[e] = dcState[e] = cascade[e].dcBlocker.getState();
                                   dcCoefficient[e] = cascade[e].dcBlocker.getCoefficient();
                               });
    const auto finishRun = [&] (int start, int count, int slot) __attribute__ ((always_inline))
    {
        forEachEngine<numEngines> ([&] (auto e) __attribute__ ((always_inline))
                                   {
                                       if constexpr (fusedGuess)
                                       {
                                           auto dc = cascade[e].dcBlocker;
                                           dc.setState (dcBefore[e]);
                                           const float* inputs[(std::size_t) numChannels];
                                           float* states[(std::size_t) numChannels];
                                           for (int ch = 0; ch < numChannels; ++ch)
                                           {
                                               inputs[ch] = curve[e][slot][ch];
                                               states[ch] = dcStates[e][ch];
                                           }
                                           OnePoleLowPassInUnits::mend ({ &dc, inputs, states }, numChannels, count);
                                           dcBefore[e] = dcState[e] = dc.getState();
                                       }
                                       for (int ch = 0; ch < numChannels; ++ch)
                                           cascade[e].blendWithStates (data[e * numChannels + ch] + start, curve[e][slot][ch], dcStates[e][ch], count);
                                   });
    };

    // one unit on one vector of lanes: a band adds its gained copy (Ramp::apply in each lane)
    const auto unit = [&] (int u, int v, Lanes x, int sample) __attribute__ ((always_inline))
    {
        const auto y = Step::tick (x, z1[u][v], z2[u][v], g[u][v], gR[u][v], h[u][v], type[u]);
        if (withHighpass && u == 0)
            return y;
        const int b = u - firstBand;
        const auto at = static_cast<float> (sample);
        const auto gained = y * (rampStart[b][v] + at * rampIncrement[b][v]);
        return x + (Lanes) ((LaneBits) gained & rampKeeps[b][v]);
    };

    // each engine's DC blocker on one sample of each of its channels, in channel order; a quiet
    // step is known not to end a run
    const auto blend = [&] (int sample, auto quiet) __attribute__ ((always_inline))
    {
        const int slot = (sample / curveRun) & 1, i = sample % curveRun;
        forEachEngine<numEngines> ([&] (auto e) __attribute__ ((always_inline))
                                   {
                                       for (int ch = 0; ch < numChannels; ++ch)
                                       {
                                           const auto c = curve[e][slot][ch][i];
                                           const auto z = fusedGuess ? OnePoleLowPass::fusedStep (dcCoefficient[e], dcState[e], c)
                                                                     : OnePoleLowPass::step (dcCoefficient[e], dcState[e], c);
                                           dcState[e] = z;
                                           dcStates[e][ch][i] = z;
                                       }
                                   });
        if (! quiet && (i + 1 == curveRun || sample + 1 == n))
            finishRun (sample - i, i + 1, slot);
    };

    // inlined, so that the steady steps run unchecked and the states can stay in registers; a
    // quiet step neither finishes a run of curves nor one of blends, so it calls nothing (a call
    // would take every vector register with it)
    Lanes carry[unitSlots][vectorSlots];
    const auto stepAt = [&] (int t, bool checked, auto quiet) __attribute__ ((always_inline))
    {
        SkewedSteps::runUnits<numUnits> (t, n, checked, [&] (int u, int sample) __attribute__ ((always_inline))
                                         {
                                             for (int v = 0; v < numVectors; ++v)
                                             {
                                                 Lanes x {};
                                                 if (u == 0)
                                                     for (int k = 0; k < lanesPerVector && v * lanesPerVector + k < numLanes; ++k)
                                                         x[k] = data[v * lanesPerVector + k][sample];
                                                 carry[u][v] = unit (u, v, u == 0 ? x : carry[u - 1][v], sample);
                                             }
                                         });

        const int done = t - (numUnits - 1);
        if (done < 0 || (checked && done >= n))
            return;
        for (int lane = 0; lane < numLanes; ++lane)
            data[lane][done] = carry[numUnits - 1][lane / lanesPerVector][lane % lanesPerVector];

        if (withStage)
        {
            if (! quiet && ((done + 1) % curveRun == 0 || done + 1 == n))
            {
                const int slot = (curvesDone / curveRun) & 1;
                const int count = done + 1 - curvesDone;
                for (int e = 0; e < numEngines; ++e)
                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        const auto* input = data[e * numChannels + ch] + curvesDone;
                        // a channel that carries the one before it (a side signal on both) has its curve
                        if (ch > 0 && std::memcmp (input, data[e * numChannels + ch - 1] + curvesDone, (size_t) count * sizeof (float)) == 0)
                            std::copy (curve[e][slot][ch - 1], curve[e][slot][ch - 1] + count, curve[e][slot][ch]);
                        else
                            curves[e].curves (input, curve[e][slot][ch], count);
                    }
                curvesDone = done + 1;
            }
            if (blended < curvesDone)
                blend (blended++, quiet);
        }
    };

    // the steps up to the next one that may finish a run go through a loop of their own
    const auto quietStepsFrom = [&] (int t, int end) __attribute__ ((always_inline))
    {
        if (! withStage)
            return end - t;
        const int done = t - (numUnits - 1);
        const int toCurves = std::min (curveRun - 1 - done % curveRun, n - 1 - done);
        const int toBlendEnd = blended < curvesDone ? std::min (curveRun - 1 - blended % curveRun, n - 1 - blended) : curveRun;
        return std::min ({ toCurves, toBlendEnd, end - t });
    };
    SkewedSteps::run (numUnits, n, [&] (int t, bool checked) __attribute__ ((always_inline)) { stepAt (t, checked, std::false_type {}); },
                      [&] (int t, int end) __attribute__ ((always_inline))
                      {
                          const int quietEnd = t + quietStepsFrom (t, end);
                          for (; t < quietEnd; ++t)
                              stepAt (t, false, std::true_type {});
                          if (t < end)
                              stepAt (t++, false, std::false_type {});
                          return t;
                      });

    if (withStage)
        while (blended < n)
            blend (blended++, std::false_type {});

    forEachEngine<numEngines> ([&] (auto e) noexcept
                               {
                                   cascade[e].dcBlocker.setState (dcState[e]);
                                   engines[e].cascade = cascade[e];
                               });
    for (int lane = 0; lane < numLanes; ++lane)
        for (int u = 0; u < numUnits; ++u)
            engines[lane / numChannels].states[u][lane % numChannels] = { z1[u][lane / lanesPerVector][lane % lanesPerVector],
                                                                           z2[u][lane / lanesPerVector][lane % lanesPerVector] };
}

template <int numEngines, int numChannels, bool withHighpass, int numBands>
void runLoop (EngineInLoop* engines, int n, bool withStage) noexcept
{
    runSteps<numEngines, numChannels, withHighpass, numBands, false> (engines, n, withStage);
}

using RunLoop = void (*) (EngineInLoop*, int, bool) noexcept;

#if VESSIN_HAS_SIMD_DISPATCH
// The DC blockers' chains bound the loop of one engine: two steps a sample, each a product, two
// conversions and a double sum. This build steps them through fused multiply-adds, which halve
// each step's chain, and checks and mends their states a run at a time (OnePoleLowPass::fusedStep).
template <int numEngines, int numChannels, bool withHighpass, int numBands>
[[gnu::always_inline]] inline void runWithFusedGuesses (EngineInLoop* engines, int n, bool withStage) noexcept
{
    // more than four lanes fill one vector of eight
    constexpr int width = numEngines * numChannels > 4 ? 8 : 4;
    runSteps<numEngines, numChannels, withHighpass, numBands, true, width> (engines, n, withStage);
}

template <int numEngines, int numChannels, bool withHighpass, int numBands>
__attribute__ ((target ("avx2,fma"))) void runLoopWithFusedGuesses (EngineInLoop* engines, int n, bool withStage) noexcept
{
    runWithFusedGuesses<numEngines, numChannels, withHighpass, numBands> (engines, n, withStage);
}

// the same steps with AVX-512's 32 vector registers, where the quiet steps keep every filter's and
// DC blocker's state in registers (sixteen are too few for the three modules' loop)
template <int numEngines, int numChannels, bool withHighpass, int numBands>
__attribute__ ((target ("avx512f,avx512vl,avx2,fma"))) void runLoopWithFusedGuessesWide (EngineInLoop* engines, int n, bool withStage) noexcept
{
    runWithFusedGuesses<numEngines, numChannels, withHighpass, numBands> (engines, n, withStage);
}

const bool hasFusedMultiplyAdd = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
}();

const bool hasWideRegisters = hasWideVectorRegisters();
#endif

// the build for the running CPU
template <int numEngines, int numChannels, bool withHighpass, int numBands>
RunLoop loopBuild() noexcept
{
#if VESSIN_HAS_SIMD_DISPATCH
    if (hasFusedMultiplyAdd)
        return hasWideRegisters ? &runLoopWithFusedGuessesWide<numEngines, numChannels, withHighpass, numBands>
                                : &runLoopWithFusedGuesses<numEngines, numChannels, withHighpass, numBands>;
#endif
    return &runLoop<numEngines, numChannels, withHighpass, numBands>;
}

template <int numEngines, int numChannels, bool withHighpass>
RunLoop loopFor (int numBands) noexcept
{
    switch (numBands)
    {
        case 2: return loopBuild<numEngines, numChannels, withHighpass, 2>();
        case 1: return loopBuild<numEngines, numChannels, withHighpass, 1>();
        default:
            if constexpr (withHighpass)
                return loopBuild<numEngines, numChannels, withHighpass, 0>();
            else
                return nullptr;
    }
}

template <int numEngines>
RunLoop loopFor (int numChannels, bool withHighpass, int numBands) noexcept
{
    if (numChannels == 2)
        return withHighpass ? loopFor<numEngines, 2, true> (numBands) : loopFor<numEngines, 2, false> (numBands);
    return withHighpass ? loopFor<numEngines, 1, true> (numBands) : loopFor<numEngines, 1, false> (numBands);
}

RunLoop loopFor (int numEngines, int numChannels, bool withHighpass, int numBands) noexcept
{
    switch (numEngines)
    {
        case 3: return loopFor<3> (numChannels, withHighpass, numBands);
        case 2: return loopFor<2> (numChannels, withHighpass, numBands);
        default: return loopFor<1> (numChannels, withHighpass, numBands);
    }
}

// the filters of an engine's units in signal order
int filtersOf (const DIEngineLoop::Units& units, StateVariableFilter** filters) noexcept
{
    int numFilters = 0;
    if (units.highpass != nullptr)
        filters[numFilters++] = units.highpass;
    for (int b = 0; b < units.numBands; ++b)
        filters[numFilters++] = units.bandFilters[b];
    return numFilters;
}

bool rendersInLoop (const DIEngineLoop::Units& units) noexcept
{
    return units.stage != nullptr && units.stage->rendersStageCascade();
}

// whether two engines can run in one loop
bool alike (const DIEngineLoop::Engine& a, const DIEngineLoop::Engine& b) noexcept
{
    StateVariableFilter *filtersA[maxFilters], *filtersB[maxFilters];
    const auto numFilters = filtersOf (a.units, filtersA);
    if (numFilters != filtersOf (b.units, filtersB) || (a.units.highpass == nullptr) != (b.units.highpass == nullptr)
        || rendersInLoop (a.units) != rendersInLoop (b.units) || a.buffer->getNumChannels() != b.buffer->getNumChannels()
        || a.buffer->getNumSamples() != b.buffer->getNumSamples())
        return false;

    for (int j = 0; j < numFilters; ++j)
        if (filtersA[j]->getType() != filtersB[j]->getType())
            return false;
    return true;
}
} // namespace

bool DIEngineLoop::takes (const juce::AudioBuffer<float>& buffer, const Units& units) noexcept
{
    const auto channels = (size_t) buffer.getNumChannels();
    if (channels < 1 || channels > (size_t) maxChannels)
        return false;

    StateVariableFilter* filters[maxFilters];
    const auto numFilters = filtersOf (units, filters);
    return std::all_of (filters, filters + numFilters, [channels] (const StateVariableFilter* f) { return f->getNumChannels() >= channels; });
}

void DIEngineLoop::process (juce::AudioBuffer<float>& buffer, const Units& units) noexcept
{
    const Engine engine { &buffer, units };
    [[maybe_unused]] const bool processed = processTogether (&engine, 1);
    jassert (processed);
}

bool DIEngineLoop::processTogether (const Engine* engines, int numEngines) noexcept
{
    if (numEngines < 1 || numEngines > maxEngines)
        return false;
    for (int e = 0; e < numEngines; ++e)
        if (! takes (*engines[e].buffer, engines[e].units) || ! alike (engines[e], engines[0]))
            return false;

    const auto& first = engines[0];
    const int channels = first.buffer->getNumChannels();
    const int n = first.buffer->getNumSamples();

    // a stage that is off or keeps no state is rendered on its own after the filters
    const bool stageInLoop = rendersInLoop (first.units);
    const auto run = loopFor (numEngines, channels, first.units.highpass != nullptr, first.units.numBands);

    StateVariableFilter* filters[maxEngines][maxFilters];
    int numFilters = 0;
    EngineInLoop inLoop[maxEngines];
    for (int e = 0; e < numEngines; ++e)
    {
        const auto& units = engines[e].units;
        auto& engine = inLoop[e];
        engine.data = engines[e].buffer->getArrayOfWritePointers();
        numFilters = filtersOf (units, filters[e]);
        for (int j = 0; j < numFilters; ++j)
        {
            engine.steps[j] = filters[e][j]->getStep();
            for (int ch = 0; ch < channels; ++ch)
                engine.states[j][ch] = filters[e][j]->getState ((size_t) ch);
        }
        for (int b = 0; b < units.numBands; ++b)
            engine.ramps[b] = units.bandGains[b]->takeBlock (n);
        if (stageInLoop && run != nullptr)
            engine.cascade = units.stage->startInLoop();
    }

    if (run != nullptr)
        run (inLoop, n, stageInLoop);

    for (int e = 0; e < numEngines; ++e)
    {
        for (int j = 0; j < numFilters; ++j)
        {
            for (int ch = 0; ch < channels; ++ch)
                filters[e][j]->setState ((size_t) ch, inLoop[e].states[j][ch]);
            filters[e][j]->finishBlock();
        }

        auto* stage = engines[e].units.stage;
        if (stageInLoop && run != nullptr)
            stage->finishInLoop (inLoop[e].cascade);
        else if (stage != nullptr)
            stage->renderInterleaved (inLoop[e].data, channels, n);
    }
    return true;
}
