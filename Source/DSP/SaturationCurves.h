#pragma once

/** The stateless curves of the saturation stages, over whole runs of samples.

    Each block function exists in several builds (x86-64 baseline, AVX2, AVX-512) and the best one
    for the running CPU is picked when the library loads. Every build does the same single-precision
    operations in the same order (no fused multiply-add), so all of them give the same samples, and
    the same as the per-sample functions below.
*/
namespace SaturationCurves
{
/** Clamp to ±1, three passes of 1.5·a - 0.5·a³, then -4 dB; output within ±0.631. */
float clipCascade (float v) noexcept;

/** The stage cascade before its DC blocker: three biased sine passes with even powers (the
    library's sine). */
float stageCurve (float v) noexcept;

/** Runs clip-cascade stages in order over a run of samples, in place: for each amount a,
    x := (1 - a)·x + clipCascade (a·x). */
void blendClipCascades (float* samples, int numSamples, const float* amounts, int numStages) noexcept;

/** blendClipCascades on two separate runs of samples, a stage over both before the next (the same
    samples as one run after the other; short runs keep more lanes busy). */
void blendClipCascades (float* first, float* second, int numSamples, const float* amounts, int numStages) noexcept;

/** curve[i] := stageCurve (amount·input[i]). */
void stageCurves (const float* input, float* curve, int numSamples, float amount) noexcept;
} // namespace SaturationCurves
