#include "DSP/LibrarySine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>

namespace
{
// The library picks its fused build where the CPU has FMA and AVX2; the stage cascade's lanes
// copy that build (and the separate one where there is no FMA at all).
bool libraryUsesFusedBuild()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
}

float fromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

template <bool fused>
void expectTheLibrarysSine (std::uint32_t stride)
{
    long compared = 0;
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += stride)
    {
        const auto x = fromBits ((std::uint32_t) bits);
        bool outside = false;
        const auto ours = LibrarySine::sine<fused> (x, outside);

        if (! (std::abs (x) < 120.0f))
        {
            ASSERT_TRUE (outside) << std::hexfloat << x;
            continue;
        }

        ASSERT_FALSE (outside) << std::hexfloat << x;
        const float library = std::sin (x);
        ASSERT_EQ (std::memcmp (&ours, &library, sizeof ours), 0) << std::hexfloat << x << ": " << ours << " against the library's " << library;
        ++compared;
    }
    EXPECT_GT (compared, 1000);
}
} // namespace

// Every float below 120 in size gives the library's own bits. The full check of all 2^32 floats
// takes seconds in a release build: VESSIN_EXHAUSTIVE_SINE=1 runs it, otherwise a spread subset.
TEST (LibrarySine, GivesTheLibrarysBitsBelow120AndReportsTheRest)
{
    const auto stride = std::getenv ("VESSIN_EXHAUSTIVE_SINE") != nullptr ? 1u : 257u;

    if (libraryUsesFusedBuild())
        expectTheLibrarysSine<true> (stride);
    else if (! __builtin_cpu_supports ("fma") && ! __builtin_cpu_supports ("fma4"))
        expectTheLibrarysSine<false> (stride);
    else
        GTEST_SKIP() << "the library's build for this CPU is not copied in lanes";
}

TEST (LibrarySine, EdgesOfItsRanges)
{
    // zero keeps its sign, tiny values come back as they are, pi/4 and 120 change the path
    for (const auto x : { 0.0f, -0.0f, 0x1p-13f, -0x1.fffffep-13f, 0x1.921FB4p-1f, 0x1.921FB6p-1f, 119.99999f, -119.99999f })
    {
        bool outside = true;
        const auto ours = LibrarySine::sine<true> (x, outside);
        const auto library = std::sin (x);
        EXPECT_FALSE (outside) << x;
        if (libraryUsesFusedBuild())
            EXPECT_EQ (std::memcmp (&ours, &library, sizeof ours), 0) << std::hexfloat << x;
        else
            EXPECT_NEAR (ours, library, 1.2e-7f) << x;
    }

    for (const auto x : { 120.0f, -1.0e6f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
    {
        bool outside = false;
        LibrarySine::sine<false> (x, outside);
        EXPECT_TRUE (outside) << x;
    }
}
