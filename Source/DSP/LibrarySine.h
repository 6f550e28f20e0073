#pragma once

#include "DoubleBits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** The C library's single-precision sine (glibc's sinf on x86-64), step for step, in a form whose
    loops vectorise.

    The library works in double precision: below pi/4 a polynomial in x, up to 120 a reduction by
    pi/2 then a sine or cosine polynomial by quadrant, beyond that a long reduction. It exists in
    two builds, chosen by the CPU: with fused multiply-adds where the CPU has FMA and AVX2, with
    separate products and sums elsewhere. `sine<fused>` takes the same steps for |x| < 120 and
    reports the others (larger, infinite, not a number), which callers hand to std::sin itself, so
    that every result is the library's own. The tests compare both builds with the library for
    every float below 120.
*/
namespace LibrarySine
{
/** a·b + c, fused or as a rounded product and a rounded sum. */
template <bool fused>
inline double multiplyAdd (double a, double b, double c) noexcept
{
    if constexpr (fused)
        return std::fma (a, b, c);
    else
        return c + a * b;
}

/** The top 12 bits of a float's representation, sign cleared. */
inline std::uint32_t absoluteTop12 (float x) noexcept
{
    return (DoubleBits::bitsOf (x) >> 20) & 0x7ff;
}

/** The library's sine polynomial for the even quadrants, on the reduced argument r (r2 = r·r). */
template <bool fused>
inline double sinePolynomial (double r, double r2) noexcept
{
    constexpr double s1 = -0x1.555545995a603p-3, s2 = 0x1.1107605230bc4p-7, s3 = -0x1.994eb3774cf24p-13;

    const double r3 = r * r2;
    const double sineHigh = multiplyAdd<fused> (r2, s3, s2);
    const double r7 = r3 * r2;
    const double sineLow = multiplyAdd<fused> (r3, s1, r);
    return multiplyAdd<fused> (r7, sineHigh, sineLow);
}

/** Whether the library takes |y| as below pi/4, where it needs no reduction. */
inline bool belowQuarterPi (float y) noexcept { return absoluteTop12 (y) < absoluteTop12 (0x1.921FB6p-1f); }

/** Whether the library gives y itself as its sine (|y| below 2^-12). */
inline bool tiny (float y) noexcept { return absoluteTop12 (y) < absoluteTop12 (0x1p-12f); }

/** sin (y) with the library's steps where belowQuarterPi (y); otherwise `outside` is set and
    the result is of no use. A quarter of the work of `sine`, for runs that stay this quiet. */
template <bool fused>
inline float sineBelowQuarterPi (float y, bool& outside) noexcept
{
    outside = ! belowQuarterPi (y);
    const double x = y;
    const auto result = (float) sinePolynomial<fused> (x, x * x);
    return tiny (y) ? y : result;
}

/** sin (y) for |y| < 120 (and `outside` false), with the library's steps; otherwise `outside`
    is set and the result is of no use. Branch-free apart from what compilers turn into selects. */
template <bool fused>
inline float sine (float y, bool& outside) noexcept
{
    // 2/pi scaled by 2^24, pi/2; the sine and cosine polynomial coefficients
    constexpr double halfPiInverse = 0x1.45F306DC9C883p+23, halfPi = 0x1.921FB54442D18p0;
    constexpr double c0 = 0x1p0, c1 = -0x1.ffffffd0c621cp-2, c2 = 0x1.55553e1068f19p-5, c3 = -0x1.6c087e89a359dp-10, c4 = 0x1.99343027bf8c3p-16;

    outside = ! (absoluteTop12 (y) < absoluteTop12 (120.0f));
    const bool small = belowQuarterPi (y); // no reduction

    // the reduction: x - n·pi/2 with the quadrant n taken from the scaled product's top bits; the
    // product is clamped first so that lanes outside the range convert without overflow
    const double x = y;
    const double scaled = std::min (0x1.8p30, std::max (-0x1.8p30, x * halfPiInverse));
    const auto quadrant = small ? 0 : (((std::int32_t) scaled + 0x800000) >> 24);
    const double reduced = small ? x : multiplyAdd<fused> (-(double) quadrant, halfPi, x);

    // sign of the sine by quadrant: + - - +
    const double sign = ((quadrant + 1) & 2) != 0 ? -1.0 : 1.0;
    const double r = small ? x : reduced * sign;
    const double r2 = small ? x * x : reduced * reduced;

    const double sinePart = sinePolynomial<fused> (r, r2);

    // the cosine polynomial for odd ones, negated in quadrants 2 and 3
    const double r4 = r2 * r2;
    const double cosineHigh = multiplyAdd<fused> (r2, c4, c3);
    const double cosineLow = multiplyAdd<fused> (r2, c1, c0);
    const double r6 = r4 * r2;
    const double cosineMid = multiplyAdd<fused> (r4, c2, cosineLow);
    const double cosinePart = multiplyAdd<fused> (r6, cosineHigh, cosineMid);
    const double cosine = (quadrant & 2) != 0 ? -cosinePart : cosinePart;

    const auto result = (float) ((quadrant & 1) != 0 ? cosine : sinePart);
    return tiny (y) ? y : result;
}
} // namespace LibrarySine
