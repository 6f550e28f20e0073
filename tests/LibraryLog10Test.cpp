#include "DSP/GainLawDecibels.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/LibraryLog10.h"
#include "DSP/VectorDispatch.h"

#include "support/BaselineLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using LibraryLog10::bitsOf;
using LibraryLog10::fromBits;

bool sameBits (double a, double b) { return bitsOf (a) == bitsOf (b); }

bool exhaustive() { return std::getenv ("VESSIN_EXHAUSTIVE_LOG10") != nullptr; }

enum class Build
{
    fused,
    separate,
    neither
};

// Which of its builds the library runs here, from arguments where the two give different bits (in
// the interval path, then near 1). The CPU picks it, and GLIBC_TUNABLES can mask the CPU's FMA.
Build libraryBuild()
{
    bool fused = true, separate = true;
    for (const auto x : { 0x1.e601a0a75ea69p+6, 0x1.4bd1638d1f756p+0, 0x1.a7d3c33549738p+0, 0x1.04d19e721ee42p+0, 0x1.036ecf834437fp+0 })
    {
        bool outside;
        const auto library = std::log10 (x);
        fused = fused && sameBits (library, LibraryLog10::log10<true> (x, outside));
        separate = separate && sameBits (library, LibraryLog10::log10<false> (x, outside));
    }
    return fused ? Build::fused : (separate ? Build::separate : Build::neither);
}

// Compares one build with the library for every argument it is given: the library's bits for
// positive normal numbers, the rest reported as outside.
template <bool fused>
struct Comparison
{
    long compared = 0, differing = 0;
    std::string firstDifferences;

    void operator() (double x)
    {
        bool outside = false;
        const auto ours = LibraryLog10::log10<fused> (x, outside);
        ++compared;

        const bool positiveNormal = std::isnormal (x) && x > 0.0;
        if (outside == positiveNormal)
            note (x, outside ? "reported outside" : "not reported outside");
        else if (positiveNormal && ! sameBits (ours, std::log10 (x)))
        {
            char text[128];
            std::snprintf (text, sizeof text, "%a against the library's %a", ours, std::log10 (x));
            note (x, text);
        }
    }

    void note (double x, const char* what)
    {
        if (++differing <= 10)
        {
            char text[192];
            std::snprintf (text, sizeof text, "%a: %s\n", x, what);
            firstDifferences += text;
        }
    }
};

using Visit = std::function<void (double)>;

struct InputSet
{
    const char* name;
    std::function<void (const Visit&, long scale)> generate;
};

void aroundEach (double centre, int ulps, const Visit& visit)
{
    const auto bits = bitsOf (centre);
    for (int j = -ulps; j <= ulps; ++j)
        visit (fromBits (bits + (std::uint64_t) (std::int64_t) j));
}

// scale: 1 for the usual run, far more for VESSIN_EXHAUSTIVE_LOG10
const InputSet inputSets[] = {
    { "every double in [1, 2) at a stride",
      [] (const Visit& visit, long scale)
      {
          const auto count = (std::uint64_t) 1 << 23;
          const auto stride = (((std::uint64_t) 1 << 52) / (count * (std::uint64_t) scale)) | 1;
          for (auto bits = 0x3ff0000000000000ULL; bits < 0x4000000000000000ULL; bits += stride)
              visit (fromBits (bits));
      } },
    { "random bit patterns: every size, sign and class",
      [] (const Visit& visit, long scale)
      {
          std::mt19937_64 random (1);
          for (long i = 0; i < 4000000 * scale; ++i)
              visit (fromBits (random()));
      } },
    { "1 and its neighbours, one unit in the last place at a time",
      [] (const Visit& visit, long scale)
      {
          for (long j = 0; j < (1L << 20) * scale; ++j)
          {
              visit (fromBits (0x3ff0000000000000ULL + (std::uint64_t) j));
              visit (fromBits (0x3ff0000000000000ULL - (std::uint64_t) j));
          }
      } },
    { "the edges of the logarithm's intervals and of its path near 1, at many scales",
      [] (const Visit& visit, long)
      {
          for (int exponent = -4; exponent <= 24; ++exponent)
          {
              for (std::uint64_t interval = 0; interval < 128; ++interval)
                  aroundEach (std::ldexp (fromBits (0x3fe6000000000000ULL + (interval << 45)), exponent), 16, visit);
              for (const auto edge : { 1.0 - 0x1p-4, 1.0 + 0x1.09p-4, 0x1.6p-1, 0x1.6p0 })
                  aroundEach (std::ldexp (edge, exponent), 64, visit);
          }
      } },
    { "powers of two and their neighbours",
      [] (const Visit& visit, long)
      {
          for (int exponent = -1022; exponent <= 1023; ++exponent)
              aroundEach (std::ldexp (1.0, exponent), 64, visit);
      } },
    { "the followers' arguments: 1 to 10^6, and the powers of ten",
      [] (const Visit& visit, long scale)
      {
          std::mt19937_64 random (2);
          std::uniform_real_distribution<double> decades (0.0, 6.0);
          for (long i = 0; i < 4000000 * scale; ++i)
              visit (std::pow (10.0, decades (random)));
          for (double power = 1.0; power <= 1.0e6; power *= 10.0)
              aroundEach (power, 1000, visit);
      } },
};

// every input set through one build; true when none differs from the library
template <bool fused>
bool givesTheLibrarysBitsForEveryInputSet (long scale, std::string& report)
{
    bool allSame = true;
    for (const auto& set : inputSets)
    {
        Comparison<fused> comparison;
        set.generate (std::ref (comparison), scale);
        report += std::string (set.name) + ": " + std::to_string (comparison.compared) + " compared, " + std::to_string (comparison.differing) + " differ\n"
                  + comparison.firstDifferences;
        allSame = allSame && comparison.differing == 0 && comparison.compared > 0;
    }
    return allSame;
}

template <bool fused>
void expectTheLibrarysBits()
{
    std::string report;
    const bool same = givesTheLibrarysBitsForEveryInputSet<fused> (exhaustive() ? 64 : 1, report);
    EXPECT_TRUE (same) << report;
    ::testing::Test::RecordProperty ("inputs", report);
}

std::vector<double> spreadOfLevels (int n, double threshold, unsigned seed)
{
    // from 10^-3 to 10^4 times the threshold: below it, at it and far above
    std::mt19937_64 random (seed);
    std::uniform_real_distribution<double> decades (-3.0, 4.0);
    std::vector<double> levels ((size_t) n);
    for (auto& level : levels)
        level = threshold * std::pow (10.0, decades (random));
    return levels;
}
} // namespace

// The build the library runs here gives the library's bits for positive normal numbers and reports
// the rest. VESSIN_EXHAUSTIVE_LOG10=1 checks 64 times as many inputs.
TEST (LibraryLog10, GivesTheBitsOfTheLibrarysBuildForThisCpu)
{
    switch (libraryBuild())
    {
        case Build::fused:
            expectTheLibrarysBits<true>();
            break;
        case Build::separate:
            expectTheLibrarysBits<false>();
            break;
        case Build::neither:
            GTEST_SKIP() << "this C library's log10 is neither of the builds the lanes copy";
    }
}

// The separate build checked against the library in a second process whose library runs its
// baseline build: GLIBC_TUNABLES masks the CPU's FMA and AVX2 from the library's choice. There
// the law must also find on first use that its fused lanes differ, and work per level.
TEST (LibraryLog10, SeparateBuildGivesTheBitsOfTheLibrarysBaselineBuild)
{
    expectInTheLibrarysBaselineBuild (
        [] (std::string& report)
        {
            if (libraryBuild() != Build::separate)
            {
                report = "the library does not run its baseline build under GLIBC_TUNABLES\n";
                return false;
            }
            const bool same = givesTheLibrarysBitsForEveryInputSet<false> (exhaustive() ? 64 : 1, report);
            const bool perLevel = ! GainLawDecibels::worksInLanes();
            report += perLevel ? "" : "the law kept its lanes\n";
            return same && perLevel;
        });
}

TEST (GainLawDecibels, WorksInLanesWhereTheLibrarysBuildIsCopied)
{
#if VESSIN_HAS_SIMD_DISPATCH
    using LibraryKernelChoice::Lanes;
    const auto lanes = LibraryKernelChoice::lanesForThisCpu();
    const bool fusedCpu = lanes == Lanes::fused || lanes == Lanes::fusedWide;
    const auto build = libraryBuild();
    EXPECT_EQ (GainLawDecibels::worksInLanes(), (build == Build::fused && fusedCpu) || (build == Build::separate && lanes == Lanes::separate));
#else
    EXPECT_FALSE (GainLawDecibels::worksInLanes());
#endif
}

// Runs of any length give the per-level law's bits, whichever way the law works here: below, at
// and above the threshold, and levels the lanes do not take (zero, infinite, not a number).
TEST (GainLawDecibels, RunsGiveTheBitsOfThePerLevelLaw)
{
    struct Case
    {
        const char* name;
        GainLawDecibels::Law law;
        std::vector<int> lengths;
    };
    const auto threshold = std::pow (10.0, -50.0 / 20.0);
    const Case cases[] = {
        { "the followers' law", { threshold, 1.0 / threshold, 1.0 / 5000.0 - 1.0 }, { 1, 3, 63, 64, 65, 130, 512 } },
        { "a gentle ratio", { 0.5, 2.0, 1.0 / 1.5 - 1.0 }, { 7, 64, 333 } },
        { "the threshold at 1", { 1.0, 1.0, -0.5 }, { 2, 128, 1000 } },
    };

    for (const auto& c : cases)
        for (const auto n : c.lengths)
        {
            auto levels = spreadOfLevels (n, c.law.threshold, (unsigned) n);
            levels[0] = c.law.threshold;
            if (n > 2)
            {
                levels[1] = std::numeric_limits<double>::quiet_NaN();
                levels[2] = c.law.threshold * (1.0 + 0x1p-52);
            }
            if (n > 100)
            {
                levels[70] = std::numeric_limits<double>::infinity();
                levels[71] = 0.0;
                levels[72] = -1.0;
                levels[73] = 0x1p-1070;
                levels[74] = 0x1p1023 * 1.5;
            }

            auto dB = levels;
            GainLawDecibels::fromLevels (dB.data(), n, c.law);
            for (int i = 0; i < n; ++i)
            {
                const auto expected = GainLawDecibels::fromLevel (levels[(size_t) i], c.law);
                ASSERT_TRUE (sameBits (dB[(size_t) i], expected) || (std::isnan (expected) && std::isnan (dB[(size_t) i])))
                    << c.name << ", run of " << n << ", level " << std::hexfloat << levels[(size_t) i] << ": " << dB[(size_t) i] << " against " << expected;
            }
        }
}

// The lanes as built for the law (the instruction sets and options of their file) over millions of
// levels around the followers' threshold.
TEST (GainLawDecibels, MillionsOfLevelsGiveTheBitsOfThePerLevelLaw)
{
    const auto threshold = std::pow (10.0, -50.0 / 20.0);
    const GainLawDecibels::Law law { threshold, 1.0 / threshold, 1.0 / 5000.0 - 1.0 };
    const int runs = exhaustive() ? 4096 : 64;
    constexpr int n = 65536;

    for (int run = 0; run < runs; ++run)
    {
        const auto levels = spreadOfLevels (n, threshold, 100u + (unsigned) run);
        auto dB = levels;
        GainLawDecibels::fromLevels (dB.data(), n, law);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (sameBits (dB[(size_t) i], GainLawDecibels::fromLevel (levels[(size_t) i], law)))
                << "level " << std::hexfloat << levels[(size_t) i];
    }
}
