#include "DSP/LibrarySine.h"

#include "support/BaselineLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace
{
// The library picks its fused build where the CPU has FMA and AVX2; the stage cascade's lanes
// copy that build (and the separate one where there is no FMA at all).
bool libraryUsesFusedBuild()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
}

float fromBits (std::uint32_t bits) { return DoubleBits::fromBits<float> (bits); }

// Compares both paths with the library for every stride-th float; describes the first difference.
template <bool fused>
bool givesTheLibrarysSine (std::uint32_t stride, std::string& report)
{
    std::ostringstream found;
    found << std::hexfloat;
    long compared = 0;
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += stride)
    {
        const auto x = fromBits ((std::uint32_t) bits);
        bool outside = false;
        const auto ours = LibrarySine::sine<fused> (x, outside);

        if (! (std::abs (x) < 120.0f))
        {
            if (! outside)
                found << x << " was not reported as outside\n";
            continue;
        }

        const float library = std::sin (x);
        if (outside || std::memcmp (&ours, &library, sizeof ours) != 0)
            found << x << ": " << ours << (outside ? " (reported outside)" : "") << " against the library's " << library << "\n";

        // the short path gives the same bits wherever it does not report the argument as beyond it
        bool beyondShortPath = false;
        const auto quiet = LibrarySine::sineBelowQuarterPi<fused> (x, beyondShortPath);
        if (beyondShortPath != (std::abs (x) >= 0.75f) && (std::abs (x) < 0.75f || std::abs (x) >= 0.79f))
            found << x << ": the short path's range is wrong\n";
        if (! beyondShortPath && std::memcmp (&quiet, &library, sizeof quiet) != 0)
            found << x << ": short path " << quiet << " against the library's " << library << "\n";

        ++compared;
        if (found.tellp() > 2000)
            break;
    }

    report = found.str();
    return report.empty() && compared > 1000;
}

std::uint32_t stride() { return std::getenv ("VESSIN_EXHAUSTIVE_SINE") != nullptr ? 1u : 257u; }
} // namespace

// Every float below 120 in size gives the library's own bits, and so does the short path below
// pi/4 (the library's own test for it is coarse: it reads the top twelve bits only). The full check
// of all 2^32 floats takes a minute or two in a release build: VESSIN_EXHAUSTIVE_SINE=1 runs it, otherwise a spread subset.
TEST (LibrarySine, GivesTheLibrarysBitsBelow120AndReportsTheRest)
{
    std::string report;
    if (libraryUsesFusedBuild())
        EXPECT_TRUE (givesTheLibrarysSine<true> (stride(), report)) << report;
    else if (! __builtin_cpu_supports ("fma") && ! __builtin_cpu_supports ("fma4"))
        EXPECT_TRUE (givesTheLibrarysSine<false> (stride(), report)) << report;
    else
        GTEST_SKIP() << "the library's build for this CPU is not copied in lanes";
}

// The separate build against the library's own baseline build, run in a second process
TEST (LibrarySine, SeparateBuildGivesTheBitsOfTheLibrarysBaselineBuild)
{
    expectInTheLibrarysBaselineBuild ([] (std::string& report) { return givesTheLibrarysSine<false> (stride(), report); });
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
