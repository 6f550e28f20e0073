#pragma once

#include "DoubleBits.h"
#include "LibrarySine.h"

#include <cstdint>

/** The C library's single-precision power function (glibc's powf on x86-64), step for step, in a
    form whose loops vectorise.

    powf works in double precision and rounds once at the end. It writes x as 2^k·z with z in one
    of 16 intervals around 1 and takes log2 (x) as k + log2 (c) + a polynomial in r = z/c - 1 (c the
    interval's centre), multiplies by y, and raises 2 to that: 2^(j/32) from a table times a cubic
    in what is left.

    The library picks one of its builds for the CPU: one with fused multiply-adds where the CPU has
    FMA and AVX2, and elsewhere one with separate products and sums. In the fused build the compiler
    fused every product whose only users are sums: r = z·(1/c) - 1, the logarithm's polynomial and
    the exponential's cubic. Products with other users (r², r⁴, y·log2 x and the final scaling) stay
    separate.

    `pow<fused>` takes the fused or the separate build's steps for positive normal x and a y that is
    not 0, infinite or not a number, where |y·log2 x| < 126, so that the result needs neither of the
    library's overflow or underflow paths. Everything else is reported as outside, for callers to
    hand to std::pow itself. The tests compare both builds with the library.

    The fused steps are written out, so code that calls `pow<true>` must be compiled without
    contraction (-ffp-contract=off), or the compiler fuses further steps as well.
*/
namespace LibraryPowf
{
/** An interval's reciprocal centre 1/c and log2 (c). */
struct Interval
{
    double inverse, log2;
};

// The library's tables (glibc's e_powf_log2_data.c and e_exp2f_data.c): the 16 intervals and the
// logarithm's polynomial; 2^(j/32) as bit patterns with j/32 taken out of the exponent, and the
// exponential's cubic.
inline constexpr Interval intervals[16] = {
    { 0x1.661ec79f8f3bep+0, -0x1.efec65b963019p-2 }, { 0x1.571ed4aaf883dp+0, -0x1.b0b6832d4fca4p-2 },
    { 0x1.49539f0f010bp+0, -0x1.7418b0a1fb77bp-2 },  { 0x1.3c995b0b80385p+0, -0x1.39de91a6dcf7bp-2 },
    { 0x1.30d190c8864a5p+0, -0x1.01d9bf3f2b631p-2 }, { 0x1.25e227b0b8eap+0, -0x1.97c1d1b3b7afp-3 },
    { 0x1.1bb4a4a1a343fp+0, -0x1.2f9e393af3c9fp-3 }, { 0x1.12358f08ae5bap+0, -0x1.960cbbf788d5cp-4 },
    { 0x1.0953f419900a7p+0, -0x1.a6f9db6475fcep-5 }, { 0x1p+0, 0x0p+0 },
    { 0x1.e608cfd9a47acp-1, 0x1.338ca9f24f53dp-4 },  { 0x1.ca4b31f026aap-1, 0x1.476a9543891bap-3 },
    { 0x1.b2036576afce6p-1, 0x1.e840b4ac4e4d2p-3 },  { 0x1.9c2d163a1aa2dp-1, 0x1.40645f0c6651cp-2 },
    { 0x1.886e6037841edp-1, 0x1.88e9c2c1b9ff8p-2 },  { 0x1.767dcf5534862p-1, 0x1.ce0a44eb17bccp-2 },
};

inline constexpr double logPolynomial[5] = {
    0x1.27616c9496e0bp-2, -0x1.71969a075c67ap-2, 0x1.ec70a6ca7baddp-2, -0x1.7154748bef6c8p-1, 0x1.71547652ab82bp+0,
};

inline constexpr std::uint64_t powersOfTwo[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};

inline constexpr double expPolynomial[3] = { 0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1 };

/** log2 (x) for positive normal x, with the library's steps. */
template <bool fused>
inline double log2 (std::uint32_t xBits) noexcept
{
    using DoubleBits::fromBits;
    using LibrarySine::multiplyAdd;
    const auto* a = logPolynomial;

    // x = 2^k·z with z in the interval its top bits give
    const std::uint32_t offset = xBits - 0x3f330000;
    const auto& interval = intervals[(std::uint64_t) ((offset >> 19) % 16)]; // a 64-bit index, as vector gathers of doubles take it
    const std::uint32_t top = offset & 0xff800000;
    const double z = fromBits<float> (xBits - top);
    const auto k = (std::int32_t) top >> 23;

    const double r = multiplyAdd<fused> (z, interval.inverse, -1.0);
    const double y0 = interval.log2 + (double) k;
    const double r2 = r * r;
    const double high = multiplyAdd<fused> (a[0], r, a[1]);
    const double middle = multiplyAdd<fused> (a[2], r, a[3]);
    const double r4 = r2 * r2;
    const double low = multiplyAdd<fused> (middle, r2, multiplyAdd<fused> (a[4], r, y0));
    return multiplyAdd<fused> (high, r4, low);
}

/** x^y as the library's powf gives it where `outside` comes back false (see above). Branch-free
    apart from what compilers turn into selects; every test is on 32-bit lanes, so that vector
    code can use `outside` beside its own float tests. */
template <bool fused>
inline float pow (float x, float y, bool& outside) noexcept
{
    using DoubleBits::bitsOf;
    using DoubleBits::fromBits;
    using LibrarySine::multiplyAdd;
    const auto* c = expPolynomial;

    const auto xBits = bitsOf (x);
    const auto yBits = bitsOf (y);
    const bool xOutside = xBits - 0x00800000 >= 0x7f800000 - 0x00800000;
    const bool yOutside = 2 * yBits - 1 >= 2u * 0x7f800000 - 1; // 0, infinite or not a number

    const double e = (double) y * log2<fused> (xBits);
    const auto eTop = (std::uint32_t) ((bitsOf (e) >> 47) & 0xffff);
    outside = xOutside | yOutside | (eTop >= (std::uint32_t) (bitsOf (126.0) >> 47));

    // e = j/32 + r with r in [-1/64, 1/64], 2^e = 2^(j/32)·2^r
    constexpr double shift = 0x1.8p+52 / 32;
    const double rounded = e + shift;
    const auto j = bitsOf (rounded);
    const double r = e - (rounded - shift);
    const double scale = fromBits (powersOfTwo[j % 32] + (j << 47));
    const double r2 = r * r;
    const double cubic = multiplyAdd<fused> (multiplyAdd<fused> (c[0], r, c[1]), r2, multiplyAdd<fused> (c[2], r, 1.0));
    return (float) (cubic * scale);
}
} // namespace LibraryPowf
