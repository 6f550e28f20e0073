#include "DSP/SaturationStage.h"

#include "DSP/OnePoleLowPassInUnits.h"
#include "DSP/SaturationCurves.h"

#include <cmath>

namespace
{
// +4 dB after the stage cascade (single precision)
const float kAltGainCompensate = std::pow (10.0f, 0.2f);

// the stage cascade's curve is worked out for this many samples at a time, then DC-blocked in order
constexpr int curveChunk = 64;
constexpr int maxInterleavedChannels = 8;

// Stage-cascade stages, each over its own channels: the curves a run at a time in vector lanes,
// then the stages' DC blockers side by side over the run (each visiting its channels' samples
// interleaved), then the blends.
void renderCascades (SaturationStage::CascadeInLoop* stages, float* const* const* channels, int numStages, int numChannels, int n) noexcept
{
    constexpr int maxStages = OnePoleLowPassInUnits::maxFilters;
    jassert (numStages <= maxStages && numChannels <= maxInterleavedChannels);
    float curve[maxStages][maxInterleavedChannels][curveChunk], state[maxStages][maxInterleavedChannels][curveChunk];
    float* curves[maxStages][maxInterleavedChannels];
    float* states[maxStages][maxInterleavedChannels];
    OnePoleLowPassInUnits::Run runs[maxStages];
    for (int s = 0; s < numStages; ++s)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            curves[s][ch] = curve[s][ch];
            states[s][ch] = state[s][ch];
        }
        runs[s] = { &stages[s].dcBlocker, curves[s], states[s] };
    }

    for (int start = 0; start < n; start += curveChunk)
    {
        const auto count = std::min (curveChunk, n - start);
        for (int s = 0; s < numStages; ++s)
            for (int ch = 0; ch < numChannels; ++ch)
                stages[s].curves (channels[s][ch] + start, curve[s][ch], count);

        OnePoleLowPassInUnits::run (runs, numStages, numChannels, count);

        for (int s = 0; s < numStages; ++s)
            for (int ch = 0; ch < numChannels; ++ch)
                stages[s].blendWithStates (channels[s][ch] + start, curve[s][ch], state[s][ch], count);
    }
}
} // namespace

const SaturationStage::RenderFunction SaturationStage::renderFunctions[2] = { &SaturationStage::cleanRender, &SaturationStage::satRender };
const SaturationStage::CascadeFunction SaturationStage::cascadeFunctions[2] = { &SaturationStage::satClipCascade, &SaturationStage::satStageCascade };

SaturationStage::SaturationStage()
{
    // start the DC blocker where a silent input settles, so a new stage has no DC step
    dcBlocker.setState (zeroInputLevel);
    updateCoefficients();
}

void SaturationStage::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    if (! (spec.sampleRate > 0.0))
        return;

    sampleRate = spec.sampleRate;
    updateCoefficients();
}

void SaturationStage::reset() noexcept
{
    dcBlocker.setState (zeroInputLevel);
}

void SaturationStage::cleanRender (float&) {}

void SaturationStage::satRender (float& x)
{
    const auto a = amount.load (std::memory_order_relaxed);
    const float v = a * x;
    const float y = (this->*getCascade()) (v);
    x = (1.0f - a) * x + y;
}

float SaturationStage::clipCurve (float v) noexcept
{
    return SaturationCurves::clipCascade (v);
}

float SaturationStage::satClipCascade (float v)
{
    return clipCurve (v);
}

void SaturationStage::renderBlock (float* x, int n) noexcept
{
    if (renderIndex.load (std::memory_order_relaxed) == cleanRenderIndex)
        return;

    const auto a = amount.load (std::memory_order_relaxed);

    // the same steps as satRender: the curves over whole runs in vector lanes, the DC blocker after
    if (cascadeMode.load (std::memory_order_relaxed) == clipCascade)
    {
        SaturationCurves::blendClipCascades (x, n, &a, 1);
        return;
    }

    auto inLoop = startInLoop();
    float* const* channels[] = { &x };
    renderCascades (&inLoop, channels, 1, 1, n);
    finishInLoop (inLoop);
}

SaturationStage::CascadeInLoop SaturationStage::startInLoop() const noexcept
{
    const auto a = amount.load (std::memory_order_relaxed);
    return { a, 1.0f - a, kAltGainCompensate, dcBlocker };
}

void SaturationStage::CascadeInLoop::curves (const float* input, float* curve, int numSamples) const noexcept
{
    SaturationCurves::stageCurves (input, curve, numSamples, amount);
}

void SaturationStage::renderInterleaved (float* const* channels, int numChannels, int n) noexcept
{
    if (renderIndex.load (std::memory_order_relaxed) == cleanRenderIndex || numChannels <= 0)
        return;

    if (cascadeMode.load (std::memory_order_relaxed) == clipCascade)
    {
        // no state: the order of the samples plays no part
        const auto a = amount.load (std::memory_order_relaxed);
        for (int ch = 0; ch < numChannels; ++ch)
            SaturationCurves::blendClipCascades (channels[ch], n, &a, 1);
        return;
    }

    if (numChannels > maxInterleavedChannels)
    {
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                render (channels[ch][i]);
        return;
    }

    // the curves of every channel first, then the one DC blocker visits the samples interleaved
    auto inLoop = startInLoop();
    renderCascades (&inLoop, &channels, 1, numChannels, n);
    finishInLoop (inLoop);
}

void SaturationStage::renderInterleavedTogether (SaturationStage& first, float* const* firstChannels, SaturationStage& second, float* const* secondChannels, int numChannels, int n) noexcept
{
    if (! first.rendersStageCascade() || ! second.rendersStageCascade() || numChannels <= 0 || numChannels > maxInterleavedChannels)
    {
        first.renderInterleaved (firstChannels, numChannels, n);
        second.renderInterleaved (secondChannels, numChannels, n);
        return;
    }

    // the two DC blockers are independent: stepped side by side, their recursions overlap
    CascadeInLoop stages[] = { first.startInLoop(), second.startInLoop() };
    float* const* channels[] = { firstChannels, secondChannels };
    renderCascades (stages, channels, 2, numChannels, n);
    first.finishInLoop (stages[0]);
    second.finishInLoop (stages[1]);
}

void SaturationStage::CascadeInLoop::blendWithStates (float* x, const float* curve, const float* states, int n) const noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = blendWithState (x[i], curve[i], states[i]);
}

float SaturationStage::blockDC (float d) noexcept
{
    return CascadeInLoop::removeDC (dcBlocker, d, kAltGainCompensate);
}

float SaturationStage::satStageCascade (float v)
{
    return blockDC (SaturationCurves::stageCurve (v));
}

void SaturationStage::updateCoefficients() noexcept
{
    // pole of a one-pole low-pass at 0.5 Hz: exp (-2·pi·0.5 / rate)
    constexpr double pi = 3.141592653589793238;
    dcBlocker.setCoefficient (static_cast<float> (std::exp (-2.0 * pi * dcBlockerCornerHz / sampleRate)));
}
