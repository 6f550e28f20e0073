#pragma once

#include <cstdint>
#include <cstring>

/** A double's bits and back, for kernels that take numbers apart in vector lanes. */
namespace DoubleBits
{
inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline double fromBits (std::uint64_t bits) noexcept
{
    double x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

/** A small integer held in a 64-bit lane, plus 2^52·1.5, as a double: exact, and without the
    64-bit conversion that vector units below AVX-512 lack. */
inline double integerAsDouble (std::uint64_t offsetValue) noexcept
{
    return fromBits (0x4338000000000000 + offsetValue) - 0x1.8p52;
}
} // namespace DoubleBits
