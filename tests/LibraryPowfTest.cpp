#include "DSP/DecibelWindow.h"
#include "DSP/GainLawSoftKnee.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/LibraryPowf.h"
#include "DSP/VectorDispatch.h"

#include "support/BaselineLibrary.h"
#include "support/LibraryComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using DoubleBits::bitsOf;
using DoubleBits::fromBits;

bool sameBits (float a, float b) { return bitsOf (a) == bitsOf (b); }
bool sameGain (float a, float b) { return sameBits (a, b) || (std::isnan (a) && std::isnan (b)); }

bool exhaustive() { return std::getenv ("VESSIN_EXHAUSTIVE_POWF") != nullptr; }

// Which of its builds the library runs here. The two round alike for nearly every float power, so
// this tells the copied builds from a foreign library; which build runs follows from the CPU.
LibraryBuild libraryBuild()
{
    bool same = true;
    for (const auto x : { 0x1.24e27p+1f, 0x1.b3f0bcp+3f, 0x1.0a5d1ap+0f, 0x1.f7b5c2p+5f })
    {
        bool outside;
        same = same && sameBits (std::pow (x, -0.95f), LibraryPowf::pow<true> (x, -0.95f, outside));
    }
    __builtin_cpu_init();
    const bool fusedCpu = __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
    return ! same ? LibraryBuild::neither : (fusedCpu ? LibraryBuild::fused : LibraryBuild::separate);
}

// Whether the lanes must take x^y: x positive normal, y neither 0 nor infinite nor without a
// number, and |y·log2 x| below 126 (at 126 the library's overflow and underflow tests begin).
ExpectedOutside expectedFor (float x, float y)
{
    if (! (std::isnormal (x) && x > 0.0f && std::isfinite (y) && y != 0.0f))
        return ExpectedOutside::outside;
    const auto binaryExponent = std::abs ((double) y * std::log2 ((double) x));
    return binaryExponent < 125.99 ? ExpectedOutside::inside : (binaryExponent > 126.01 ? ExpectedOutside::outside : ExpectedOutside::either);
}

// One build against the library for every pair it is given.
template <bool fused>
using Comparison = PowComparison<float, &LibraryPowf::pow<fused>, &expectedFor>;

// The compressor module's exponents (1/ratio - 1, and a knee's share of it) and exponents of every
// class; with every float bit pattern in a stride (every one in the exhaustive run) and random
// pairs of bit patterns.
template <bool fused>
bool givesTheLibrarysBits (std::string& report)
{
    std::vector<float> exponents { 1.0f / 20.0f - 1.0f, 1.0f / 4.0f - 1.0f, 1.0f / 1.5f - 1.0f, -0.0075f, -0.5f, 0.3f, 2.5f, -7.0f };
    std::mt19937 random (7);
    for (int i = 0; i < 4; ++i)
        exponents.push_back (fromBits<float> ((std::uint32_t) random()));

    const std::uint32_t stride = exhaustive() ? 1 : 509;
    Comparison<fused> comparison;
    for (const auto y : exponents)
        for (std::uint64_t bits = random() % stride; bits <= 0xffffffffu; bits += stride)
            comparison (fromBits<float> ((std::uint32_t) bits), y);
    for (int i = 0; i < 2000000; ++i)
        comparison (fromBits<float> ((std::uint32_t) random()), fromBits<float> ((std::uint32_t) random()));

    report += comparison.report();
    return comparison.differing == 0;
}

// levels within and around a knee at -50 dB ± 6.65 dB: on both sides of each edge, at the edges'
// levels in steps of units in the last place, and far away
std::vector<float> levelsAroundTheKnee (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> decibels (-80.0f, 20.0f);
    std::vector<float> levels ((size_t) n);
    for (auto& level : levels)
        level = std::pow (10.0f, decibels (random) / 20.0f);
    for (int i = 0; i + 1 < n; i += 7)
    {
        const float edge = std::pow (10.0f, (i % 2 == 0 ? -56.65f : -43.35f) / 20.0f);
        levels[(size_t) i] = fromBits<float> (bitsOf (edge) + (std::uint32_t) (int) (random() % 4001) - 2000);
    }
    return levels;
}
} // namespace

// The build the library runs here gives the library's bits where the lanes take x and y and reports
// the rest. VESSIN_EXHAUSTIVE_POWF=1 checks every float for each exponent.
TEST (LibraryPowf, GivesTheBitsOfTheLibrarysBuildForThisCpu)
{
    withTheLibrarysBuild (libraryBuild(), "powf", [] (auto fused)
                          {
                              std::string report;
                              EXPECT_TRUE (givesTheLibrarysBits<decltype (fused)::value> (report)) << report;
                          });
}

// The separate build against the library in a second process whose library runs its baseline build.
// The law's runs there keep the library's bits too, whichever lanes it chose: its check cannot
// tell the two builds apart (they gave the same float for every x from 1 to 2^24 to the powers
// -0.95 and -0.5), and where they agree the fused lanes are right.
TEST (LibraryPowf, SeparateBuildGivesTheBitsOfTheLibrarysBaselineBuild)
{
    expectInTheLibrarysBaselineBuild (
        [] (std::string& report)
        {
            const bool same = givesTheLibrarysBits<false> (report);
            const auto threshold = std::pow (10.0f, -50.0f / 20.0f);
            const auto law = GainLawSoftKnee::makeLaw (-50.0f, threshold, 1.0f / threshold, 20.0f, 0.05f, 13.3f);
            const auto levels = levelsAroundTheKnee (1 << 20, 11);
            auto gains = levels;
            GainLawSoftKnee::fromLevels (gains.data(), (int) gains.size(), law);
            long differing = 0;
            for (size_t i = 0; i < levels.size(); ++i)
                differing += sameGain (gains[i], GainLawSoftKnee::fromLevel (levels[i], law)) ? 0 : 1;
            report += "the law's runs: " + std::to_string (differing) + " of " + std::to_string (levels.size()) + " differ\n";
            return same && differing == 0;
        });
}

// A level's place in a band of decibels is the logarithm's, for levels on both sides of each edge,
// one unit in the last place at a time, for bands the module uses and for bands whose edges the
// levels cannot stand for.
TEST (DecibelWindow, PlacesLevelsAsTheLogarithmDoes)
{
    struct Band
    {
        double lowDb, highDb;
    };
    for (const auto band : { Band { -50.0, -47.0 }, Band { -56.65, -43.35 }, Band { 0.0, 3.0 }, Band { -98.5, -20.0 }, Band { 650.0, 699.0 } })
    {
        const DecibelWindow window (band.lowDb, band.highDb);
        const auto placeOf = [&] (float level)
        {
            const auto decibels = (double) DecibelWindow::toDecibels (level);
            return decibels < band.lowDb ? DecibelWindow::Place::below : (decibels < band.highDb ? DecibelWindow::Place::inside : DecibelWindow::Place::above);
        };

        for (const auto edgeDb : { band.lowDb, band.highDb })
        {
            const auto edge = (float) std::pow (10.0, edgeDb / 20.0);
            for (int step = -30000; step <= 30000; ++step)
            {
                const auto level = fromBits<float> (bitsOf (edge) + (std::uint32_t) step);
                const auto place = window.place (level);
                if (place != DecibelWindow::Place::atEdge)
                    ASSERT_EQ (place, placeOf (level)) << "band " << band.lowDb << " to " << band.highDb << " dB, level " << std::hexfloat << level;
                else
                    ASSERT_LT (std::abs (20.0 * std::log10 ((double) level) - edgeDb), 0.002) << "too wide an edge: " << std::hexfloat << level;
            }
        }
    }

    // edges at the floor of -100 dB and beyond the levels leave every level to the logarithm
    for (const auto level : { 0.0f, 1.0e-6f, 0.5f, 1.0e30f, std::numeric_limits<float>::quiet_NaN() })
    {
        EXPECT_EQ (DecibelWindow (-100.0, -10.0).place (level), DecibelWindow::Place::atEdge);
        EXPECT_EQ (DecibelWindow (-10.0, 800.0).place (level), DecibelWindow::Place::atEdge);
    }
    EXPECT_EQ (DecibelWindow (-50.0, -47.0).place (std::numeric_limits<float>::quiet_NaN()), DecibelWindow::Place::atEdge);
}

TEST (GainLawSoftKnee, WorksInLanesWhereTheLibrarysBuildIsCopied)
{
    EXPECT_EQ (GainLawSoftKnee::worksInLanes(), lanesExpected (libraryBuild()));
}

// Runs of any length give the per-level law's bits: with and without a knee, at its edges, at the
// threshold, for levels the lanes do not take (zero, subnormal, infinite, not a number) and the
// exponent 0 of a ratio of 1.
TEST (GainLawSoftKnee, RunsGiveTheBitsOfThePerLevelLaw)
{
    const auto threshold = std::pow (10.0f, -50.0f / 20.0f);
    struct Case
    {
        const char* name;
        GainLawSoftKnee::Law law;
    };
    const Case cases[] = {
        { "a ratio of 20, a 13.3 dB knee", GainLawSoftKnee::makeLaw (-50.0f, threshold, 1.0f / threshold, 20.0f, 0.05f, 13.3f) },
        { "a ratio of 4, no knee", GainLawSoftKnee::makeLaw (-50.0f, threshold, 1.0f / threshold, 4.0f, 0.25f, 0.0f) },
        { "a knee reaching past 0 dB", GainLawSoftKnee::makeLaw (-3.0f, std::pow (10.0f, -0.15f), std::pow (10.0f, 0.15f), 3.0f, 1.0f / 3.0f, 10.0f) },
        { "a ratio of 1 with a knee set", GainLawSoftKnee::makeLaw (-50.0f, threshold, 1.0f / threshold, 1.0f, 1.0f, 6.0f) },
        { "a threshold at 0 dB", GainLawSoftKnee::makeLaw (0.0f, 1.0f, 1.0f, 8.0f, 0.125f, 2.0f) },
    };

    for (const auto& c : cases)
        for (const int n : { 1, 5, 16, 63, 256, 257, 600 })
        {
            auto levels = levelsAroundTheKnee (n, (unsigned) n);
            levels[0] = c.law.threshold;
            if (n > 5)
            {
                levels[1] = std::numeric_limits<float>::quiet_NaN();
                levels[2] = std::numeric_limits<float>::infinity();
                levels[3] = 0.0f;
                levels[4] = 0x1p-140f;
                levels[5] = c.law.kneeLevel;
            }

            auto gains = levels;
            GainLawSoftKnee::fromLevels (gains.data(), n, c.law);
            for (int i = 0; i < n; ++i)
            {
                const auto expected = GainLawSoftKnee::fromLevel (levels[(size_t) i], c.law);
                ASSERT_TRUE (sameGain (gains[(size_t) i], expected))
                    << c.name << ", run of " << n << ", level " << std::hexfloat << levels[(size_t) i] << ": " << gains[(size_t) i] << " against " << expected;
            }
        }
}

// The knee's gains are the compressor's as the module always took them: 1 below the knee's lower
// level, the knee's power law inside it, the hard law above.
TEST (GainLawSoftKnee, PerLevelLawFollowsTheKnee)
{
    const auto threshold = std::pow (10.0f, -50.0f / 20.0f);
    const auto law = GainLawSoftKnee::makeLaw (-50.0f, threshold, 1.0f / threshold, 20.0f, 0.05f, 13.3f);
    ASSERT_TRUE (law.knee);
    const auto gainDb = [&law] (float levelDb) { return 20.0 * std::log10 ((double) GainLawSoftKnee::fromLevel (std::pow (10.0f, levelDb / 20.0f), law)); };

    EXPECT_NEAR (gainDb (-60.0f), 0.0, 1.0e-6);
    // inside the knee: (1/20 - 1)·(6.65 / 13.3) = -0.475 dB per dB over the lower edge
    EXPECT_NEAR (gainDb (-50.0f), -0.475 * 6.65, 1.0e-3);
    // above it: 19/20 of every dB over the threshold is taken off
    EXPECT_NEAR (gainDb (-30.0f), -0.95 * 20.0, 1.0e-3);
}
