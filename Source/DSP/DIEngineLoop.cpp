#include "DSP/DIEngineLoop.h"

#include "DSP/SkewedSteps.h"

#include <algorithm>
#include <cstddef>

namespace
{
// the saturation's curves are worked out for runs this long, from sample 0 on, as its
// renderInterleaved does
constexpr int curveRun = 64;
constexpr int maxFilters = 3;

using Step = StateVariableFilter::Step;
using Ramp = OutputGain::Ramp;
using Cascade = SaturationStage::CascadeInLoop;
using ChannelStates = StateVariableFilter::State[DIEngineLoop::maxChannels];

// All channels through the high-pass, the bands and the saturation. The filters are units that run
// skewed: at step t unit u takes sample t - u, with what unit u - 1 handed on at step t - 1, so the
// units of one step are independent of each other. The saturation's curves are worked out for a
// run once the last unit has finished it; its DC blocker then takes one sample of every channel a
// step, a run behind the filters, so its chain overlaps theirs. Each unit does exactly the
// arithmetic it has on its own.
template <int numChannels, bool withHighpass, int numBands, bool withStage>
void runLoop (float* const* data, int n, const Step* steps, ChannelStates* states, const Ramp* ramps, Cascade* stage) noexcept
{
    constexpr int firstBand = withHighpass ? 1 : 0;
    constexpr int numUnits = firstBand + numBands;
    static_assert (numUnits > 0);
    constexpr auto unitSlots = (std::size_t) numUnits, channelSlots = (std::size_t) numChannels, bandSlots = (std::size_t) std::max (numBands, 1);

    // every coefficient and state as a local, so that they stay in registers
    Step step[unitSlots];
    float z1[unitSlots][channelSlots], z2[unitSlots][channelSlots];
    for (int u = 0; u < numUnits; ++u)
    {
        step[u] = steps[u];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            z1[u][ch] = states[u][ch].z1;
            z2[u][ch] = states[u][ch].z2;
        }
    }
    Ramp ramp[bandSlots] {};
    for (int b = 0; b < numBands; ++b)
        ramp[b] = ramps[b];

    Cascade cascade {};
    if constexpr (withStage)
        cascade = *stage;
    float curve[2][channelSlots][(std::size_t) curveRun];
    int curvesDone = 0, blended = 0;

    // one unit on one sample of one channel: a band adds its gained copy to what reaches it
    const auto unit = [&] (int u, int ch, float x, int sample) noexcept
    {
        const auto y = step[u] (x, z1[u][ch], z2[u][ch]);
        if (withHighpass && u == 0)
            return y;
        return x + ramp[u - firstBand].apply (y, sample);
    };

    // the saturation's DC blocker on one sample of every channel, in channel order
    const auto blend = [&] (int sample) noexcept
    {
        const auto& runCurves = curve[(sample / curveRun) & 1];
        for (int ch = 0; ch < numChannels; ++ch)
            data[ch][sample] = cascade.blend (data[ch][sample], runCurves[ch][sample % curveRun]);
    };

    float carry[unitSlots][channelSlots];
    const auto stepAt = [&] (int t, bool checked) noexcept
    {
        SkewedSteps::runUnits<numUnits> (t, n, checked, [&] (int u, int sample)
                                         {
                                             for (int ch = 0; ch < numChannels; ++ch)
                                                 carry[u][ch] = unit (u, ch, u == 0 ? data[ch][sample] : carry[u - 1][ch], sample);
                                         });

        const int done = t - (numUnits - 1);
        if (done < 0 || (checked && done >= n))
            return;
        for (int ch = 0; ch < numChannels; ++ch)
            data[ch][done] = carry[numUnits - 1][ch];

        if constexpr (withStage)
        {
            if ((done + 1) % curveRun == 0 || done + 1 == n)
            {
                for (int ch = 0; ch < numChannels; ++ch)
                    cascade.curves (data[ch] + curvesDone, curve[(curvesDone / curveRun) & 1][ch], done + 1 - curvesDone);
                curvesDone = done + 1;
            }
            if (blended < curvesDone)
                blend (blended++);
        }
    };

    SkewedSteps::run (numUnits, n, stepAt);

    if constexpr (withStage)
    {
        while (blended < n)
            blend (blended++);
        *stage = cascade;
    }

    for (int u = 0; u < numUnits; ++u)
        for (int ch = 0; ch < numChannels; ++ch)
            states[u][ch] = { z1[u][ch], z2[u][ch] };
}

using RunLoop = void (*) (float* const*, int, const Step*, ChannelStates*, const Ramp*, Cascade*) noexcept;

template <int numChannels, bool withHighpass, int numBands>
RunLoop loopFor (bool withStage) noexcept
{
    if constexpr (! withHighpass && numBands == 0)
        return nullptr;
    else
        return withStage ? &runLoop<numChannels, withHighpass, numBands, true> : &runLoop<numChannels, withHighpass, numBands, false>;
}

template <int numChannels, bool withHighpass>
RunLoop loopFor (int numBands, bool withStage) noexcept
{
    switch (numBands)
    {
        case 2: return loopFor<numChannels, withHighpass, 2> (withStage);
        case 1: return loopFor<numChannels, withHighpass, 1> (withStage);
        default: return loopFor<numChannels, withHighpass, 0> (withStage);
    }
}

template <int numChannels>
RunLoop loopFor (bool withHighpass, int numBands, bool withStage) noexcept
{
    return withHighpass ? loopFor<numChannels, true> (numBands, withStage) : loopFor<numChannels, false> (numBands, withStage);
}
} // namespace

bool DIEngineLoop::takes (const juce::AudioBuffer<float>& buffer, const Units& units) noexcept
{
    const auto channels = (size_t) buffer.getNumChannels();
    if (channels < 1 || channels > (size_t) maxChannels)
        return false;

    if (units.highpass != nullptr && units.highpass->getNumChannels() < channels)
        return false;
    for (int b = 0; b < units.numBands; ++b)
        if (units.bandFilters[b]->getNumChannels() < channels)
            return false;
    return true;
}

void DIEngineLoop::process (juce::AudioBuffer<float>& buffer, const Units& units) noexcept
{
    jassert (takes (buffer, units));
    const int channels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    auto* const* data = buffer.getArrayOfWritePointers();

    StateVariableFilter* filters[maxFilters];
    int numFilters = 0;
    if (units.highpass != nullptr)
        filters[numFilters++] = units.highpass;

    Ramp ramps[2] {};
    for (int b = 0; b < units.numBands; ++b)
    {
        filters[numFilters++] = units.bandFilters[b];
        ramps[b] = units.bandGains[b]->takeBlock (n);
    }

    // a stage that is off or keeps no state is rendered on its own after the filters
    auto* stage = units.stage;
    const bool stageInLoop = stage != nullptr && stage->rendersStageCascade();
    const auto run = channels == 2 ? loopFor<2> (units.highpass != nullptr, units.numBands, stageInLoop)
                                   : loopFor<1> (units.highpass != nullptr, units.numBands, stageInLoop);

    if (run != nullptr)
    {
        Step steps[maxFilters];
        ChannelStates states[maxFilters];
        for (int j = 0; j < numFilters; ++j)
        {
            steps[j] = filters[j]->getStep();
            for (int ch = 0; ch < channels; ++ch)
                states[j][ch] = filters[j]->getState ((size_t) ch);
        }

        Cascade cascade {};
        if (stageInLoop)
            cascade = stage->startInLoop();

        run (data, n, steps, states, ramps, &cascade);

        for (int j = 0; j < numFilters; ++j)
        {
            for (int ch = 0; ch < channels; ++ch)
                filters[j]->setState ((size_t) ch, states[j][ch]);
            filters[j]->finishBlock();
        }

        if (stageInLoop)
        {
            stage->finishInLoop (cascade);
            return;
        }
    }

    if (stage != nullptr)
        stage->renderInterleaved (data, channels, n);
}
