#pragma once

#include "DSP/DoubleBits.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/VectorDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

/** Which of its builds the C library runs for a function whose builds a copy takes: the CPU picks
    it, and GLIBC_TUNABLES can mask the CPU's FMA. */
enum class LibraryBuild
{
    fused,
    separate,
    neither
};

/** Calls check with the build the C library runs here for the function, as std::true_type for its
    fused build and std::false_type for its separate one; skips the test where it runs neither. */
template <typename Check>
void withTheLibrarysBuild (LibraryBuild build, const char* function, Check&& check)
{
    switch (build)
    {
        case LibraryBuild::fused:
            check (std::true_type {});
            break;
        case LibraryBuild::separate:
            check (std::false_type {});
            break;
        case LibraryBuild::neither:
            GTEST_SKIP() << "this C library's " << function << " is neither of the builds the lanes copy";
    }
}

/** Whether a law that copies a library function should work in lanes here: where the library
    runs the build whose lanes this CPU is given. */
inline bool lanesExpected (LibraryBuild build)
{
#if VESSIN_HAS_SIMD_DISPATCH
    using LibraryKernelChoice::Lanes;
    const auto lanes = LibraryKernelChoice::lanesForThisCpu();
    const bool fusedCpu = lanes == Lanes::fused || lanes == Lanes::fusedWide;
    return (build == LibraryBuild::fused && fusedCpu) || (build == LibraryBuild::separate && lanes == Lanes::separate);
#else
    (void) build;
    return false;
#endif
}

/** Whether a copy must take an argument pair or report it outside; `either` near a boundary the
    test does not place to the last bit. */
enum class ExpectedOutside
{
    inside,
    outside,
    either
};

/** A copy of a C library function of two arguments against the library: how many pairs it
    compared, how many differed, and the first few of those. */
struct LibraryComparison
{
    long compared = 0, differing = 0;
    std::string firstDifferences;

    /** Counts a pair: the copy's result and whether it reported the pair outside, against what
        was expected and the library's result. */
    template <typename Number>
    void compare (Number x, Number y, Number ours, bool outside, ExpectedOutside expected, Number library)
    {
        ++compared;
        if (expected != ExpectedOutside::either && outside != (expected == ExpectedOutside::outside))
            note (x, y, outside ? "reported outside" : "not reported outside");
        else if (! outside && DoubleBits::bitsOf (ours) != DoubleBits::bitsOf (library))
        {
            char text[128];
            std::snprintf (text, sizeof text, "%a against the library's %a", (double) ours, (double) library);
            note (x, y, text);
        }
    }

    std::string report() const
    {
        return std::to_string (compared) + " compared, " + std::to_string (differing) + " differ\n" + firstDifferences;
    }

private:
    void note (double x, double y, const char* what)
    {
        if (++differing <= 10)
        {
            char text[224];
            std::snprintf (text, sizeof text, "%a to the power %a: %s\n", x, y, what);
            firstDifferences += text;
        }
    }
};

/** One build of a copy of the library's pow against std::pow for every pair it is given: copy is
    the build, expected says which pairs it must take. */
template <typename Number, Number (*copy) (Number, Number, bool&) noexcept, ExpectedOutside (*expected) (Number, Number)>
struct PowComparison : LibraryComparison
{
    void operator() (Number x, Number y)
    {
        bool outside = false;
        const auto ours = copy (x, y, outside);
        compare (x, y, ours, outside, expected (x, y), std::pow (x, y));
    }
};
