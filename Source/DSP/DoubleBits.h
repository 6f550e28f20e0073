#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

/** A double's or a float's bits and back, for kernels that take numbers apart in vector lanes. */
namespace DoubleBits
{
/** The unsigned integer as wide as a double or a float. */
template <typename Number>
using BitsOf = std::conditional_t<sizeof (Number) == 8, std::uint64_t, std::uint32_t>;

template <typename Number>
inline BitsOf<Number> bitsOf (Number x) noexcept
{
    static_assert (std::is_floating_point_v<Number> && sizeof (Number) == sizeof (BitsOf<Number>));
    BitsOf<Number> bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** A double from its bits; fromBits<float> for a float. */
template <typename Number = double>
inline Number fromBits (BitsOf<Number> bits) noexcept
{
    static_assert (std::is_floating_point_v<Number> && sizeof (Number) == sizeof (BitsOf<Number>));
    Number x;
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
