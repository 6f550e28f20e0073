#include "DSP/GainLawPower.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/LibraryPow.h"
#include "DSP/VectorDispatch.h"

#include "support/BaselineLibrary.h"
#include "support/LibraryComparison.h"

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
using DoubleBits::bitsOf;
using DoubleBits::fromBits;

bool sameBits (double a, double b) { return bitsOf (a) == bitsOf (b); }

bool exhaustive() { return std::getenv ("VESSIN_EXHAUSTIVE_POW") != nullptr; }

// Which of its builds the library runs here, from arguments where the two give different bits.
LibraryBuild libraryBuild()
{
    bool fused = true, separate = true;
    for (const auto x : { 0x1.9834cf414802cp+18, 0x1.46a820d230ceap+1, 0x1.0c0722553cbb4p+6, 0x1.9a88735f6e692p+0 })
    {
        bool outside;
        const auto library = std::pow (x, -0.75);
        fused = fused && sameBits (library, LibraryPow::pow<true> (x, -0.75, outside));
        separate = separate && sameBits (library, LibraryPow::pow<false> (x, -0.75, outside));
    }
    return fused ? LibraryBuild::fused : (separate ? LibraryBuild::separate : LibraryBuild::neither);
}

// Whether the library's pow (x, y) must take the lanes: x positive normal, y of a magnitude the
// library's usual path takes, and a result far from its overflow and underflow paths (those start
// where |y·log x| reaches 512, about 2^±738).
ExpectedOutside expectedFor (double x, double y)
{
    const auto magnitude = std::abs (y);
    if (! (std::isnormal (x) && x > 0.0 && magnitude >= 0x1p-65 && magnitude < 0x1p63))
        return ExpectedOutside::outside;
    const auto binaryExponent = std::abs (y * std::log2 (x));
    return binaryExponent < 730.0 ? ExpectedOutside::inside : (binaryExponent > 750.0 ? ExpectedOutside::outside : ExpectedOutside::either);
}

// One build against the library for every pair it is given.
template <bool fused>
using Comparison = PowComparison<double, &LibraryPow::pow<fused>, &expectedFor>;

using Visit = std::function<void (double x)>;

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

// the compressors' exponents, 1/ratio - 1
const double ratios[] = { 1.5, 2.0, 3.0, 4.0, 8.0, 20.0, 100.0 };

// scale: 1 for the usual run, far more for VESSIN_EXHAUSTIVE_POW
const InputSet inputSets[] = {
    { "random bit patterns: every size, sign and class",
      [] (const Visit& visit, long scale)
      {
          std::mt19937_64 random (1);
          for (long i = 0; i < 400000 * scale; ++i)
              visit (fromBits (random()));
      } },
    { "random positive normal numbers",
      [] (const Visit& visit, long scale)
      {
          std::mt19937_64 random (2);
          for (long i = 0; i < 400000 * scale; ++i)
              visit (fromBits (0x0010000000000000ULL + random() % (0x7ff0000000000000ULL - 0x0010000000000000ULL)));
      } },
    { "the compressors' arguments: 1 to 10^6, and the powers of ten",
      [] (const Visit& visit, long scale)
      {
          std::mt19937_64 random (3);
          std::uniform_real_distribution<double> decades (0.0, 6.0);
          for (long i = 0; i < 400000 * scale; ++i)
              visit (std::pow (10.0, decades (random)));
          for (double power = 1.0; power <= 1.0e6; power *= 10.0)
              aroundEach (power, 200, visit);
      } },
    { "1 and its neighbours, one unit in the last place at a time, and within 2^-20 of it",
      [] (const Visit& visit, long scale)
      {
          for (long j = 0; j < (1L << 16) * scale; ++j)
          {
              visit (fromBits (0x3ff0000000000000ULL + (std::uint64_t) j));
              visit (fromBits (0x3ff0000000000000ULL - (std::uint64_t) j));
          }
          std::mt19937_64 random (4);
          std::uniform_real_distribution<double> offsets (-0x1p-20, 0x1p-20);
          for (long i = 0; i < 100000 * scale; ++i)
              visit (1.0 + offsets (random));
      } },
    { "the edges of the logarithm's intervals at many scales, and powers of two",
      [] (const Visit& visit, long)
      {
          for (int exponent = -4; exponent <= 24; exponent += 4)
              for (std::uint64_t interval = 0; interval < 128; ++interval)
                  aroundEach (std::ldexp (fromBits (0x3fe6955500000000ULL + (interval << 45)), exponent), 4, visit);
          for (int exponent = -1022; exponent <= 1023; exponent += 3)
              aroundEach (std::ldexp (1.0, exponent), 4, visit);
      } },
};

// the exponents: the table's, random ones in (-1, 0), and random bit patterns of every class
template <typename Check>
void forEachExponent (long scale, Check&& check)
{
    for (const auto ratio : ratios)
        check (1.0 / ratio - 1.0);
    std::mt19937_64 random (5);
    std::uniform_real_distribution<double> exponents (-1.0, 0.0);
    for (int i = 0; i < 4 * (int) scale; ++i)
        check (exponents (random));
    check (fromBits (random()));
    check (-fromBits (random() >> 2));
}

// every input set with every exponent through one build; true when none differs from the library
template <bool fused>
bool givesTheLibrarysBitsForEveryInputSet (long scale, std::string& report)
{
    bool allSame = true;
    for (const auto& set : inputSets)
    {
        Comparison<fused> comparison;
        forEachExponent (scale,
                         [&] (double y)
                         { set.generate ([&] (double x) { comparison (x, y); }, scale); });
        report += std::string (set.name) + ": " + comparison.report();
        allSame = allSame && comparison.differing == 0 && comparison.compared > 0;
    }
    return allSame;
}

template <bool fused>
void expectTheLibrarysBits()
{
    std::string report;
    const bool same = givesTheLibrarysBitsForEveryInputSet<fused> (exhaustive() ? 16 : 1, report);
    EXPECT_TRUE (same) << report;
    ::testing::Test::RecordProperty ("inputs", report);
}

std::vector<double> spreadOfLevels (int n, double threshold, unsigned seed)
{
    // from 10^-3 to 10^6 times the threshold: below it, at it and far above
    std::mt19937_64 random (seed);
    std::uniform_real_distribution<double> decades (-3.0, 6.0);
    std::vector<double> levels ((size_t) n);
    for (auto& level : levels)
        level = threshold * std::pow (10.0, decades (random));
    return levels;
}

bool sameGain (double a, double b) { return sameBits (a, b) || (std::isnan (a) && std::isnan (b)); }
} // namespace

// The build the library runs here gives the library's bits where the lanes take x and y and reports
// the rest. VESSIN_EXHAUSTIVE_POW=1 checks 16 times as many inputs, with 64 random exponents instead of 4.
TEST (LibraryPow, GivesTheBitsOfTheLibrarysBuildForThisCpu)
{
    withTheLibrarysBuild (libraryBuild(), "pow", [] (auto fused) { expectTheLibrarysBits<decltype (fused)::value>(); });
}

// The separate build checked against the library in a second process whose library runs its
// baseline build: GLIBC_TUNABLES masks the CPU's FMA and AVX2 from the library's choice. There
// the law must also find on first use that its fused lanes differ, and work per level.
TEST (LibraryPow, SeparateBuildGivesTheBitsOfTheLibrarysBaselineBuild)
{
    expectInTheLibrarysBaselineBuild (
        [] (std::string& report)
        {
            if (libraryBuild() != LibraryBuild::separate)
            {
                report = "the library does not run its baseline build under GLIBC_TUNABLES\n";
                return false;
            }
            const bool same = givesTheLibrarysBitsForEveryInputSet<false> (exhaustive() ? 16 : 1, report);
            const bool perLevel = ! GainLawPower::worksInLanes();
            report += perLevel ? "" : "the law kept its lanes\n";
            return same && perLevel;
        });
}

TEST (GainLawPower, WorksInLanesWhereTheLibrarysBuildIsCopied)
{
    EXPECT_EQ (GainLawPower::worksInLanes(), lanesExpected (libraryBuild()));
}

// Runs of any length give the per-level law's bits, whichever way the law works here: below, at
// and above the threshold, levels the lanes do not take (zero, subnormal, infinite, not a number,
// powers beyond the library's usual path) and the exponent 0 of a ratio of 1.
TEST (GainLawPower, RunsGiveTheBitsOfThePerLevelLaw)
{
    struct Case
    {
        const char* name;
        GainLawPower::Law law;
        std::vector<int> lengths;
    };
    const auto threshold = std::pow (10.0, -30.0 / 20.0);
    const Case cases[] = {
        { "a ratio of 4", { threshold, 1.0 / threshold, 1.0 / 4.0 - 1.0 }, { 1, 3, 63, 64, 65, 130, 512 } },
        { "a gentle ratio", { 0.5, 2.0, 1.0 / 1.5 - 1.0 }, { 7, 256, 333 } },
        { "a ratio of 1", { threshold, 1.0 / threshold, 0.0 }, { 5, 300 } },
        { "a threshold of 0", { 0.0, std::numeric_limits<double>::infinity(), -0.5 }, { 4, 100 } },
        { "the threshold at 1", { 1.0, 1.0, 1.0 / 100.0 - 1.0 }, { 2, 128, 1000 } },
    };

    for (const auto& c : cases)
        for (const auto n : c.lengths)
        {
            auto levels = spreadOfLevels (n, c.law.threshold > 0.0 ? c.law.threshold : 1.0, (unsigned) n);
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

            auto gains = levels;
            GainLawPower::fromLevels (gains.data(), n, c.law);
            for (int i = 0; i < n; ++i)
            {
                const auto expected = GainLawPower::fromLevel (levels[(size_t) i], c.law);
                ASSERT_TRUE (sameGain (gains[(size_t) i], expected))
                    << c.name << ", run of " << n << ", level " << std::hexfloat << levels[(size_t) i] << ": " << gains[(size_t) i] << " against " << expected;
            }
        }

    // quiet runs, every level below the threshold (and one with a level that has no number)
    const GainLawPower::Law law { threshold, 1.0 / threshold, -0.75 };
    for (const bool withNoNumber : { false, true })
    {
        std::vector<double> levels { 0.0, -0.0, 0x1p-1070, -std::numeric_limits<double>::infinity(), threshold * 0.999, 1.0e-9, -2.0 };
        if (withNoNumber)
            levels[3] = std::numeric_limits<double>::quiet_NaN();
        auto gains = levels;
        GainLawPower::fromLevels (gains.data(), (int) gains.size(), law);
        for (size_t i = 0; i < levels.size(); ++i)
            ASSERT_TRUE (sameGain (gains[i], GainLawPower::fromLevel (levels[i], law))) << std::hexfloat << levels[i] << ": " << gains[i];
    }
}

// The lanes as built for the law (the instruction sets and options of their file) over millions of
// levels, for each of the compressors' exponents.
TEST (GainLawPower, MillionsOfLevelsGiveTheBitsOfThePerLevelLaw)
{
    const auto threshold = std::pow (10.0, -24.0 / 20.0);
    const int runs = exhaustive() ? 256 : 8;
    constexpr int n = 65536;

    for (const auto ratio : ratios)
    {
        const GainLawPower::Law law { threshold, 1.0 / threshold, 1.0 / ratio - 1.0 };
        for (int run = 0; run < runs; ++run)
        {
            const auto levels = spreadOfLevels (n, threshold, 100u + (unsigned) run);
            auto gains = levels;
            GainLawPower::fromLevels (gains.data(), n, law);
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE (sameBits (gains[(size_t) i], GainLawPower::fromLevel (levels[(size_t) i], law)))
                    << "ratio " << ratio << ", level " << std::hexfloat << levels[(size_t) i];
        }
    }
}
