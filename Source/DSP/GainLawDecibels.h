#pragma once

/** The hard-knee gain law in dB, as the envelope followers read it: 0 dB below the threshold,
    (1/ratio - 1)·20·log10 (level / threshold) above (the quotient taken as a product with the
    threshold's inverse), never below -100 dB. */
namespace GainLawDecibels
{
struct Law
{
    double threshold, thresholdInverse, exponent; // exponent: 1/ratio - 1
};

/** The gain for one level, with the C library's log10. */
double fromLevel (double level, const Law& law) noexcept;

/** fromLevel for each of a run of levels, in place, with the same bits: in vector lanes that take
    the library's own log10 steps where its build for this CPU is copied (see LibraryLog10), with
    the library itself elsewhere and for levels the lanes do not take. */
void fromLevels (double* levels, int numLevels, const Law& law) noexcept;

/** True where fromLevels works in lanes on this machine: the library's build for the CPU is
    copied and gave the library's bits when checked on first use. */
bool worksInLanes() noexcept;
} // namespace GainLawDecibels
