#include "DSP/SaturationCurves.h"
#include "DSP/LibrarySine.h"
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
// the stage cascade's curve with the library's sine called per sample
void stageCurvesPerSample (const float* input, float* curve, int n, float amount) noexcept
{
    for (int i = 0; i < n; ++i)
        curve[i] = curveFromFirstSine (std::sin (amount * input[i]));
}

// The stage cascade's curve with the library's sine taken in vector lanes (see LibrarySine).
// Quiet runs, whose three sines all stay below pi/4, take the library's short path alone; a run
// with any sine beyond it takes the whole sine, and one with any sine beyond the lanes' range is
// worked out again per sample with the library itself.
template <bool fused, bool quiet>
inline float sine (float y, bool& outside) noexcept
{
    if constexpr (quiet)
        return LibrarySine::sineBelowQuarterPi<fused> (y, outside);
    else
        return LibrarySine::sine<fused> (y, outside);
}

template <bool fused, bool quiet>
inline bool stageCurvesWith (const float* input, float* curve, int n, float amount) noexcept
{
    int anyOutside = 0;
    for (int i = 0; i < n; ++i)
    {
        bool first, second, third;
        const float a = sine<fused, quiet> (amount * input[i], first);
        const float a2 = a * a;
        const float a4 = a2 * a2;
        const float b = sine<fused, quiet> (a + std::abs (a4 * a4) - 0.1f, second);
        const float b2 = b * b;
        const float c = sine<fused, quiet> (b + std::abs (b2 * b2) - 0.1f, third);
        curve[i] = c + std::abs (c * c) - 0.1f;
        anyOutside |= (int) (first | second | third);
    }
    return anyOutside == 0;
}

template <bool fused>
inline void stageCurvesInLanes (const float* input, float* curve, int n, float amount) noexcept
{
    // four vectors a run: their three chained sines overlap one another (runs of one vector
    // left the lanes waiting on each sine's latency)
    constexpr int run = 64;
    for (int start = 0; start < n; start += run)
    {
        const auto count = std::min (run, n - start);
        const auto* in = input + start;
        auto* out = curve + start;

        if (stageCurvesWith<fused, true> (in, out, count, amount))
            continue;
        if (! stageCurvesWith<fused, false> (in, out, count, amount))
            stageCurvesPerSample (in, out, count, amount);
    }
}

#if VESSIN_HAS_SIMD_DISPATCH
__attribute__ ((target ("avx2,fma"))) void stageCurvesFused (const float* input, float* curve, int n, float amount) noexcept
{
    stageCurvesInLanes<true> (input, curve, n, amount);
}

__attribute__ ((target ("avx512f,avx512dq,avx512vl,avx2,fma"))) void stageCurvesFusedWide (const float* input, float* curve, int n, float amount) noexcept
{
    stageCurvesInLanes<true> (input, curve, n, amount);
}

void stageCurvesSeparate (const float* input, float* curve, int n, float amount) noexcept
{
    stageCurvesInLanes<false> (input, curve, n, amount);
}
#endif

using StageCurvesFunction = void (*) (const float*, float*, int, float) noexcept;

// the build that takes the steps of the sine the library picks for this CPU: fused multiply-adds
// where the CPU has FMA and AVX2, separate products and sums where it has neither FMA nor FMA4
// (whose build the lanes do not copy: the library's own sine is called per sample there)
StageCurvesFunction stageCurvesFunction() noexcept
{
#if VESSIN_HAS_SIMD_DISPATCH
    static const auto chosen = []() -> StageCurvesFunction
    {
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2"))
            return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl")
                       ? &stageCurvesFusedWide
                       : &stageCurvesFused;
        if (__builtin_cpu_supports ("fma") || __builtin_cpu_supports ("fma4"))
            return &stageCurvesPerSample;
        return &stageCurvesSeparate;
    }();
    return chosen;
#else
    return &stageCurvesPerSample;
#endif
}

// chosen when the library loads, so that the audio thread never makes the choice
[[maybe_unused]] const StageCurvesFunction stageCurvesChosenAtLoad = stageCurvesFunction();

// one clip-cascade stage on a sample: x blended with the curve of a·x
inline float blendClip (float x, float a, float keep) noexcept { return keep * x + clipCurve (a * x); }

// the clip cascades' builds live in this file only, so that the plug-in binaries do not export
// their chooser
VESSIN_DISPATCHED
void blendClipCascadesInLanes (float* x, int n, const float* amounts, int numStages) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        const float a = amounts[k];
        const float keep = 1.0f - a;
        for (int i = 0; i < n; ++i)
            x[i] = blendClip (x[i], a, keep);
    }
}

// Two channels a stage at a time: each stage's curve depends on the last stage's, so a short run
// of one channel leaves the lanes waiting; the second channel's run fills them.
VESSIN_DISPATCHED
void blendClipCascadesInPairs (float* __restrict x, float* __restrict y, int n, const float* amounts, int numStages) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        const float a = amounts[k];
        const float keep = 1.0f - a;
        for (int i = 0; i < n; ++i)
        {
            x[i] = blendClip (x[i], a, keep);
            y[i] = blendClip (y[i], a, keep);
        }
    }
}
} // namespace

namespace SaturationCurves
{
float clipCascade (float v) noexcept { return clipCurve (v); }

float stageCurve (float v) noexcept { return curveFromFirstSine (std::sin (v)); }

void blendClipCascades (float* x, int n, const float* amounts, int numStages) noexcept
{
    blendClipCascadesInLanes (x, n, amounts, numStages);
}

void blendClipCascades (float* first, float* second, int n, const float* amounts, int numStages) noexcept
{
    blendClipCascadesInPairs (first, second, n, amounts, numStages);
}

void stageCurves (const float* input, float* curve, int n, float amount) noexcept
{
    stageCurvesFunction() (input, curve, n, amount);
}
} // namespace SaturationCurves
