#pragma once

#include <cmath>

/** The compressors' hard-knee gain law: 1 below the threshold, (level·levelScale)^exponent above,
    the power taken with the C library's pow. */
namespace GainLawPower
{
struct Law
{
    double threshold, levelScale, exponent; // levelScale: 1 / threshold; exponent: 1/ratio - 1
};

/** The gain for one level, with the C library's pow. */
inline double fromLevel (double level, const Law& law) noexcept
{
    return level < law.threshold ? 1.0 : std::pow (level * law.levelScale, law.exponent);
}

/** fromLevel for each of a run of levels, in place, with the same bits: in vector lanes that take
    the library's own pow steps where its build for this CPU is copied (see LibraryPow), with the
    library itself elsewhere and for levels the lanes do not take. */
void fromLevels (double* levels, int numLevels, const Law& law) noexcept;

/** True where fromLevels works in lanes on this machine: the library's build for the CPU is
    copied and gave the library's bits when checked on first use. */
bool worksInLanes() noexcept;
} // namespace GainLawPower
