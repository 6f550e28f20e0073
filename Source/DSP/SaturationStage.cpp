#include "DSP/SaturationStage.h"

#include <cmath>

namespace
{
// -4 dB after the clip cascade, +4 dB after the stage cascade (single precision)
const float kGainCompensate = std::pow (10.0f, -0.2f);
const float kAltGainCompensate = std::pow (10.0f, 0.2f);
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
    // min/max rather than clamp: the same result without a branch, so callers' loops vectorise
    float a = std::min (std::max (v, -1.0f), 1.0f);

    // three passes of 1.5·a·(1 - a²/3): maps ±1 onto itself with slope 1.5 at zero; a² is a float product
    const auto pass = [] (float x) { return static_cast<float> (1.5 * static_cast<double> (x) * (1.0 - static_cast<double> (x * x) / 3.0)); };
    a = pass (pass (pass (a)));
    return a * kGainCompensate;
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

    // the same steps as satRender; the stateless clip curve lets the compiler vectorise the loop
    if (cascadeMode.load (std::memory_order_relaxed) == 0)
    {
        for (int i = 0; i < n; ++i)
            x[i] = (1.0f - a) * x[i] + clipCurve (a * x[i]);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            x[i] = (1.0f - a) * x[i] + satStageCascade (a * x[i]);
    }
}

float SaturationStage::satStageCascade (float v)
{
    // the even powers make the curve asymmetric, the -0.1 biases each pass
    const float a = std::sin (v);
    const float a2 = a * a;
    const float a4 = a2 * a2;
    const float b = std::sin (a + std::abs (a4 * a4) - 0.1f);
    const float b2 = b * b;
    const float c = std::sin (b + std::abs (b2 * b2) - 0.1f);
    const float d = c + std::abs (c * c) - 0.1f;
    const float z = dcBlocker.processSample (d);
    return (d - z) * kAltGainCompensate;
}

void SaturationStage::updateCoefficients() noexcept
{
    // pole of a one-pole low-pass at 0.5 Hz: exp (-2·pi·0.5 / rate)
    constexpr double pi = 3.141592653589793238;
    dcBlocker.setCoefficient (static_cast<float> (std::exp (-2.0 * pi * dcBlockerCornerHz / sampleRate)));
}
