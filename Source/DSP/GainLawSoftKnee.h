#pragma once

#include "DecibelWindow.h"

/** The compressor module's gain law: the hard-knee law, 1 below the threshold and
    (level·levelScale)^exponent above, and where a knee is set, within the knee's decibels, 1 below
    the level of its lower edge and (level / kneeLevel)^kneeExponent above. The powers are the C
    library's powf. */
namespace GainLawSoftKnee
{
struct Law
{
    float threshold = 1.0f, levelScale = 1.0f, exponent = 0.0f; // levelScale: 1 / threshold; exponent: 1/ratio - 1
    bool knee = false; // a knee is set: a width, a ratio above 1 and a span below 0 dB
    float kneeLowDb = 0.0f, kneeHighDb = 0.0f, kneeLevel = 1.0f, kneeExponent = 0.0f;
    DecibelWindow kneeWindow;
};

/** The law for a compressor's threshold (in dB, linear and 1 / linear), 1 / ratio and knee width:
    the knee spans the width around the threshold, its top capped at 0 dB, and its exponent
    reaches the ratio's slope at the threshold. */
Law makeLaw (float thresholdDb, float threshold, float thresholdInverse, float ratio, float ratioInverse, float kneeDb) noexcept;

/** The gain for one level, with the C library's log10f and powf. */
float fromLevel (float level, const Law& law) noexcept;

/** fromLevel for each of a run of levels, in place, with the same bits: in vector lanes that take
    the library's own powf steps where its build for this CPU is copied (see LibraryPowf), with the
    library itself elsewhere, for levels the lanes do not take and for stretches with a level at
    an edge of the knee. */
void fromLevels (float* levels, int numLevels, const Law& law) noexcept;

/** True where fromLevels works in lanes on this machine: the library's build for the CPU is
    copied and gave the library's bits when checked on first use. */
bool worksInLanes() noexcept;
} // namespace GainLawSoftKnee
