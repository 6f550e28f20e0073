#include "DSP/SaturationCurves.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace
{
// -4 dB after the clip cascade (single precision, as the stage has always used)
const float clipGain = std::pow (10.0f, -0.2f);

inline float clipCurve (float v) noexcept
{
    // clamped as std::min (std::max (v, -1), 1) does, written so that the loops vectorise
    const float low = v < -1.0f ? -1.0f : v;
    const float a = 1.0f < low ? 1.0f : low;

    // three passes of 1.5·a·(1 - a²/3), which maps ±1 onto itself with slope 1.5 at zero; a² is
    // a float product, the rest double. The third is a product with 1/3, not a division, so the
    // lanes run without a divider: of the 2.1e9 floats within ±1, 40 come out of a pass one unit
    // in the last place away from what a division gives.
    const auto pass = [] (float x) { return static_cast<float> (1.5 * static_cast<double> (x) * (1.0 - static_cast<double> (x * x) * (1.0 / 3.0))); };
    return pass (pass (pass (a))) * clipGain;
}

inline float curveFromFirstSine (float a) noexcept
{
    // the even powers make the curve asymmetric, the -0.1 biases each pass
    const float a2 = a * a;
    const float a4 = a2 * a2;
    const float b = std::sin (a + std::abs (a4 * a4) - 0.1f);
    const float b2 = b * b;
    const float c = std::sin (b + std::abs (b2 * b2) - 0.1f);
    return c + std::abs (c * c) - 0.1f;
}
} // namespace

namespace SaturationCurves
{
float clipCascade (float v) noexcept { return clipCurve (v); }

float stageCurve (float v) noexcept { return curveFromFirstSine (std::sin (v)); }

VESSIN_DISPATCHED
void blendClipCascades (float* x, int n, const float* amounts, int numStages) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        const float a = amounts[k];
        const float keep = 1.0f - a;
        for (int i = 0; i < n; ++i)
            x[i] = keep * x[i] + clipCurve (a * x[i]);
    }
}

void stageCurves (const float* input, float* curve, int n, float amount) noexcept
{
    // the library's sine, called per sample: a vector sine a unit in the last place away moves
    // the settings where the envelopes step the filters by far more than that
    for (int i = 0; i < n; ++i)
        curve[i] = curveFromFirstSine (std::sin (amount * input[i]));
}
} // namespace SaturationCurves
