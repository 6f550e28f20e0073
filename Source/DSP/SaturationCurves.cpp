#include "DSP/SaturationCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// one build per instruction set, chosen at load time (GCC and Clang on x86-64)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && ! defined(VESSIN_NO_SIMD_DISPATCH)
 #define VESSIN_DISPATCHED __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define VESSIN_DISPATCHED
#endif

namespace
{
// -4 dB after the clip cascade (single precision, as the stage has always used)
const float clipGain = std::pow (10.0f, -0.2f);

// above this the reduction by pi/2 loses accuracy and the library's sine takes over
constexpr float sineReductionLimit = 8192.0f;

inline float clipCurve (float v) noexcept
{
    // clamped as std::min (std::max (v, -1), 1) does, written so that the loops vectorise
    const float low = v < -1.0f ? -1.0f : v;
    const float a = 1.0f < low ? 1.0f : low;

    // three passes of 1.5·a·(1 - a²/3), which maps ±1 onto itself with slope 1.5 at zero; a² is
    // a float product, the rest double
    const auto pass = [] (float x) { return static_cast<float> (1.5 * static_cast<double> (x) * (1.0 - static_cast<double> (x * x) * (1.0 / 3.0))); };
    return pass (pass (pass (a))) * clipGain;
}

// sin (x) for |x| <= sineReductionLimit, without branches so that loops vectorise
inline float polynomialSine (float x) noexcept
{
    // x = j·pi/2 + r, pi/2 split in three parts whose products with j stay exact; the quotient is
    // clamped first (a NaN to the lower end) so that the conversion to an integer is defined
    const float quotient = std::min (6000.0f, std::max (-6000.0f, x * 0.63661977236758134f));
    const auto quadrant = (std::int32_t) (quotient + (quotient >= 0.0f ? 0.5f : -0.5f));
    const auto j = (float) quadrant;
    float r = x - j * 1.5703125f;
    r = r - j * 4.837512969970703125e-4f;
    r = r - j * 7.54978995489188216e-8f;

    const float r2 = r * r;
    const float s = r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float c = 1.0f - 0.5f * r2 + r2 * r2 * (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));

    const float magnitude = (quadrant & 1) != 0 ? c : s;
    return (quadrant & 2) != 0 ? -magnitude : magnitude;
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

float sine (float x) noexcept
{
    return std::sin (x);
}

float stageCurve (float v) noexcept { return curveFromFirstSine (sine (v)); }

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

VESSIN_DISPATCHED
void stageCurves (const float* input, float* curve, int n, float amount) noexcept
{
    // the second and third sines see arguments within [-1.1, 1.9]; only the first can be large
    int anyLarge = 0;
    for (int i = 0; i < n; ++i)
    {
        const float v = amount * input[i];
        anyLarge |= ! (std::abs (v) <= sineReductionLimit);
        curve[i] = curveFromFirstSine (std::sin (v));
    }

    if (anyLarge)
        for (int i = 0; i < n; ++i)
            curve[i] = stageCurve (amount * input[i]);
}
} // namespace SaturationCurves
