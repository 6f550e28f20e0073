/*
 * Turns control values into engine settings: gains, cut-filter limits and stepped cut frequencies,
 * band Q from a table, smoother ramp lengths in samples, saturation amounts per drive, delay
 * targets and the choice of oversampler. Each function depends only on its arguments and constants
 * from the header, so callers may call them again whenever a control moves.
 */
#include "DerivedSettings.h"

#include <algorithm>
#include <cmath>

namespace DerivedSettings
{
float decibelsToGainOrZero (double dB, double floorDb) noexcept
{
    // For example, -6.02 dB gives 0.5; anything at or below floorDb gives exactly 0 instead of a
    // tiny gain.
    return dB <= floorDb ? 0.0f : (float) std::pow (10.0, dB / 20.0);
}

float moduleGain (double k) noexcept
{
    // k runs linearly from 10^-0.95 ≈ 0.112 at 0 to 10^0.3 ≈ 1.995 at 10; k = 5 gives about 1.054.
    const auto v = std::pow (10.0, -0.95), w = std::pow (10.0, 0.3);
    return (float) (v + (w - v) * k / 10.0);
}

//==============================================================================
float highCutUpperLimit (double sampleRate) noexcept
{
    // Below 48000 Hz the limit is 20000, at exactly 48000 it is 22000, and at any higher rate it
    // is 24000.
    if (sampleRate < 48000.0)
        return 20000.0f;

    return sampleRate == 48000.0 ? 22000.0f : 24000.0f;
}

// At 44100 Hz this gives 20000 Hz, and at 48000 Hz about 21768.7 Hz.
float designCeiling (int sampleRate) noexcept { return (float) sampleRate / 2.205f; }

float highCutCeiling (float upperLimit, int sampleRate) noexcept
{
    // Takes the lower of the limit and the design ceiling, but never less than highCutMinimum.
    return std::max (highCutMinimum, std::min (upperLimit, designCeiling (sampleRate)));
}

float lowCutCeiling (int sampleRate) noexcept
{
    return std::max (lowCutMinimum, std::min (lowCutMaximum, designCeiling (sampleRate)));
}

//==============================================================================
namespace
{
// a frequency below an edge snaps to the step of that edge
constexpr std::array<float, numLowCutSteps - 1> lowCutEdges { 45, 85, 125, 200, 375, 750, 1500, 2500, 4000, 6250 };
// A frequency at or above the last edge falls past the table; highCutStepIndex returns
// numHighCutSteps for it.
constexpr std::array<float, numHighCutSteps> highCutEdges { 250, 750, 1500, 2500, 3500, 4500, 5500, 6500, 9000, 15000 };
} // namespace

int lowCutStepIndex (float frequency) noexcept
{
    // The first edge above the frequency gives the step: 100 Hz is not below 45 or 85 but is below
    // 125, so it gets index 1. A frequency equal to an edge goes to the next step, so 85 gets 2.
    for (size_t i = 0; i < lowCutEdges.size(); ++i)
        if (frequency < lowCutEdges[i])
            return (int) i;
    return numLowCutSteps - 1;
}

int highCutStepIndex (float frequency) noexcept
{
    for (size_t i = 0; i < highCutEdges.size(); ++i)
        if (frequency < highCutEdges[i])
            return (int) i;
    return numHighCutSteps;
}

float steppedLowCut (float frequency) noexcept { return lowCutSteps[(size_t) lowCutStepIndex (frequency)]; }

float steppedHighCut (float frequency, float upperLimit) noexcept
{
    const auto i = highCutStepIndex (frequency);
    // The index past the table means the frequency was at or above 15000 Hz, so the caller's upper
    // limit is used instead of a step.
    return i < numHighCutSteps ? highCutSteps[(size_t) i] : upperLimit;
}

//==============================================================================
std::optional<float> bandQ (int curve, float slopeSelector, bool peakType) noexcept
{
    // rows: curves Notch-3 … Peak-3; column pairs: slopes 12, 24, 18 dB, each with and without peak type
    static constexpr float qTable[6][6] = {
        { 2.871f, 8.0f, 4.783f, 15.0f, 3.827f, 20.0f },
        { 1.414f, 4.36f, 2.355f, 5.76f, 1.884f, 11.54f },
        { 0.667f, 1.414f, 1.111f, 2.871f, 0.889f, 2.0f },
        { 0.9f, 0.9f, 1.8f, 1.8f, 1.2f, 1.2f },
        { 3.3f, 3.3f, 6.6f, 6.6f, 5.0f, 5.0f },
        { 8.5f, 8.5f, 15.0f, 15.0f, 10.0f, 10.0f },
    };

    // Curves outside 0 to 5 give no Q instead of reading past the table's rows.
    if (curve < 0 || curve > 5)
        return std::nullopt;
    // Only the exact values 0, 1 and 2 pick a column pair, so 1.5 gives no Q.
    if (slopeSelector != 0.0f && slopeSelector != 1.0f && slopeSelector != 2.0f)
        return std::nullopt;

    // The column is twice the slope index, plus 1 without peak type: curve 1 at slope selector 2
    // without peak type reads column 5, which is 11.54.
    return qTable[curve][(int) slopeSelector * 2 + (peakType ? 0 : 1)];
}

float resonanceSaturationAmount (float r) noexcept
{
    // Zero below resonanceMaximum - 1; from there the amount rises linearly to reach 0.5 at
    // resonanceMaximum, and it is capped at 1.
    if (r >= resonanceMaximum - 1.0f)
        return std::min ((r - 9.0f) * 0.49f / (resonanceMaximum - 9.0f) + 0.01f, 1.0f);
    return 0.0f;
}

//==============================================================================
double followerOneAttackMs (float attackControl) noexcept { return 2000.0 - attackControl; }
double followerTwoAttackMs (float attackControl) noexcept { return 3000.0 - attackControl; }

SmootherRamps smootherRamps (int sampleRate, bool followerOneOn, bool followerOneOnBand, bool followerTwoOn, bool followerTwoOnHighCut, bool mu, float speedOne, float speedTwo) noexcept
{
    // ramp times in seconds: a short ramp, and the followers' speed bases (with and without Mu)
    constexpr float shortRamp = 0.0001f, speedBase = 0.002f, muSpeedBase = 0.0023f;
    const auto steps = [sampleRate] (float seconds)
    { return (int) std::floor ((double) seconds * (double) sampleRate); };

    // Ramp lengths are floored: the 0.1 ms short ramp is 4 samples at both 44100 and 48000 Hz, and
    // it is kept by every smoother that no follower takes over.
    const auto shortSteps = steps (shortRamp);
    SmootherRamps r { shortSteps, shortSteps, shortSteps, shortSteps };

    // Follower one drives band one when it is set there, and otherwise the low cut; a higher speed
    // subtracts more from the base, so the ramp is shorter.
    if (followerOneOn && followerOneOnBand)
        r.bandOne = steps (speedBase - speedOne);
    else if (followerOneOn)
        r.lowCut = steps ((mu ? muSpeedBase : speedBase) - speedOne);

    // the second follower's cut-filter base without Mu is 0.0018
    if (followerTwoOn && followerTwoOnHighCut)
        r.highCut = steps ((mu ? muSpeedBase : speedBase - 0.0002f) - speedTwo);
    else if (followerTwoOn)
        r.bandTwo = steps (speedBase - speedTwo);

    return r;
}

//==============================================================================
float driveStageAmount (int stage, float drive) noexcept
{
    // each stage of the cascade takes a tenth less of the drive than the one before
    static constexpr std::array<float, numDriveStages> factors { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };
    // Out-of-range stage indices take the first or the last factor; stage 2 at drive 1 gives 0.799
    // + 0.001 = 0.8.
    return factors[(size_t) std::clamp (stage, 0, numDriveStages - 1)] * drive + 0.001f;
}

double mojoDriveOffset (float drive) noexcept
{
    // The drive is clamped to 0 to 1, so the offset runs from 0 to 0.087413, rising steeply near 0
    // because of the 0.35 power.
    return std::pow ((double) std::clamp (drive, 0.0f, 1.0f), 0.35) * 0.087413;
}

MojoAmounts mojoAmounts (float drive) noexcept
{
    const auto b = mojoDriveOffset (drive);
    // Both reference amounts are shifted by the same offset.
    return { (float) (mojoReferenceFirst + b), (float) (mojoReferenceSecond + b) };
}

CompressorModuleDrive compressorModuleDrive (float drive) noexcept
{
    // At drive 0 the three values are 0.000011, 0.000722 and 13.3; at drive 1 they are 0.001,
    // -0.000817 and 0.
    return { 0.000989f * drive + 0.000011f, 0.001083f - (0.001539f * drive + 0.000361f), 13.3f - 13.3f * drive };
}

// This runs from 0.7 at drive 0 to 1.5 at drive 1.
float colourModuleSaturation (float drive) noexcept { return 0.8f * drive + 0.7f; }

// This runs from -100 dB at drive 0 to -55 dB at drive 1.
double crosstalkLevelDb (float drive) noexcept { return 45.0 * drive - 100.0; }

//==============================================================================
int wetDelayTarget (int sampleRate, float delayMs) noexcept
{
    // The delay in samples is clamped to 0 to 44100, floored, then scaled by 10000: 100 ms at
    // 44100 Hz gives 4410 samples, so the target is 44100000.
    const auto d = std::clamp ((float) sampleRate * (delayMs / 1000.0f), 0.0f, 44100.0f);
    return (int) std::floor (d) * 10000;
}

int frameworkOversamplerIndex (float type, int sampleRate) noexcept
{
    // Type 1 selects index 0. Type 2, or any type whose integer part is neither 0 nor 1, selects 2
    // at rates up to 48000 Hz and 1 at 88200 or 96000 Hz. Everything else, including type 0 and
    // rates such as 192000, gives -1.
    if (type == 1.0f)
        return 0;

    if (type == 2.0f || ((int) type != 0 && (int) type != 1))
    {
        if (sampleRate <= 48000)
            return 2;
        if (sampleRate == 88200 || sampleRate == 96000)
            return 1;
    }

    return -1;
}
} // namespace DerivedSettings
