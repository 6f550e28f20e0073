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

/** The sum of fromLevel over numRuns runs of numLevels levels each, taken as one logarithm of the
    product of the quotients rather than a logarithm per level: the quotients (1 below the
    threshold, capped where the gain reaches -100 dB) multiplied in vector lanes, their exponents
    counted apart so that the product never overflows. The same sum but for rounding: it stays
    within 1e-12 dB per level of the sum taken level by level (the tests hold it to that). Laws
    whose quotients this cannot multiply (a ratio of 1 or below, one so gentle that the cap is
    out of reach) and levels with no number (or a quotient of zero) are summed level by level. */
double sumOverRuns (const double* const* runs, int numRuns, int numLevels, const Law& law) noexcept;

/** The quotient level / threshold from which a law with this (negative) exponent gives -100 dB,
    10^(-5 / exponent), worked out again only when the exponent changes: an owner that sums every
    block keeps one, so that the block costs no power. */
class Cap
{
public:
    double forExponent (double exponent) noexcept;

private:
    double lastExponent = 0.0, cap = 1.0;
};

/** sumOverRuns with the law's cap taken from an owner's Cap. */
double sumOverRuns (const double* const* runs, int numRuns, int numLevels, const Law& law, Cap& cap) noexcept;
} // namespace GainLawDecibels
