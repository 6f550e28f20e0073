#include "DSP/GainLawDecibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using GainLawDecibels::Law;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

Law lawFor (double thresholdDb, double ratio)
{
    const auto threshold = std::pow (10.0, thresholdDb / 20.0);
    return { threshold, 1.0 / threshold, 1.0 / ratio - 1.0 };
}

const Law followers = lawFor (-50.0, 5000.0);

// n levels spread evenly in dB over [lowDb, highDb], in an order that jumps about
std::vector<double> sweep (int n, double lowDb, double highDb)
{
    std::vector<double> levels ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto position = (double) ((i * 37) % n) / (double) std::max (1, n - 1);
        levels[(size_t) i] = std::pow (10.0, (lowDb + position * (highDb - lowDb)) / 20.0);
    }
    return levels;
}

// a level and its four neighbours on either side, a unit in the last place apart
std::vector<double> around (double level)
{
    std::vector<double> levels { level };
    for (double below = level, above = level; levels.size() < 9;)
    {
        below = std::nextafter (below, 0.0);
        above = std::nextafter (above, infinity);
        levels.push_back (below);
        levels.push_back (above);
    }
    return levels;
}

std::vector<double> repeated (double level, int n) { return std::vector<double> ((size_t) n, level); }

std::vector<double> joined (std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}
} // namespace

// The sum over runs against the sum level by level with the library's log10, for the followers'
// law and others, over levels from silence to far above the -100 dB cap, and the levels with no
// logarithm: within 1e-12 dB per level (what the envelope, a float mean of the sum, can never
// show), or no number where the sum level by level has none.
TEST (GainLawDecibels, SumOverRunsIsTheSumLevelByLevelButForRounding)
{
    struct Case
    {
        const char* name;
        Law law;
        std::vector<std::vector<double>> runs; // of one length
    };

    const auto threshold = followers.threshold;
    const auto capLevel = threshold * std::pow (10.0, -5.0 / followers.exponent); // where the gain reaches -100 dB
    const Case cases[] = {
        { "silence", followers, { repeated (0.0, 512), repeated (0.0, 512) } },
        { "one level just at the threshold", followers, { { threshold } } },
        { "a dense sweep, -400 to +200 dB, one run", followers, { sweep (4096, -400.0, 200.0) } },
        { "a dense sweep, -60 to +60 dB, four runs", followers, { sweep (512, -60.0, 60.0), sweep (512, -59.9, 60.1), sweep (512, -55.0, 0.0), sweep (512, -70.0, -40.0) } },
        { "loud levels only, runs not a multiple of the lanes", followers, { sweep (333, 0.0, 30.0), sweep (333, -20.0, 10.0) } },
        { "around the threshold and the cap", followers, { joined ({ around (threshold), around (capLevel), around (1.0) }) } },
        { "tiny, subnormal, negative and huge levels", followers,
          { { 0.0, -0.0, 0x1p-1074, 0x1p-1022, 1.0e-300, -1.0, -infinity, 1.0e300, 0x1.fffffffffffffp1023, infinity, 1.0, 3.0 } } },
        { "a run of the largest levels", followers, { repeated (0x1.fffffffffffffp1023, 4096) } },
        { "no number", followers, { { 0.5, 0.01, notANumber, 2.0 } } },
        { "no number in the second run", followers, { sweep (64, -60.0, 0.0), joined ({ sweep (63, -60.0, 0.0), { notANumber } }) } },
        { "a gentle ratio", lawFor (-20.0, 1.5), { sweep (1000, -40.0, 400.0) } },
        { "the threshold at 0 dB", lawFor (0.0, 2.0), { sweep (128, -20.0, 120.0), sweep (128, -10.0, 10.0) } },
        { "a ratio whose cap is out of reach", lawFor (-50.0, 1.01), { sweep (512, -60.0, 60.0) } },
        { "ratio 1", lawFor (-50.0, 1.0), { joined ({ sweep (64, -60.0, 60.0), { infinity } }) } },
        { "a ratio below 1", lawFor (-50.0, 0.5), { sweep (64, -60.0, 60.0) } },
        { "a threshold of 0", Law { 0.0, infinity, 1.0 / 5000.0 - 1.0 }, { { 0.0, 0.5, 1.0 } } },
        { "two negative quotients a product apart", Law { -1.0, -1.0, -0.5 }, { joined ({ { 0.5 }, repeated (-2.0, 31), { 0.25 } }) } },
        { "quotients far below 1", Law { 1.0, 1.0e-310, -0.5 }, { { 2.0, 0.5, 3.0 } } },
    };

    for (const auto& c : cases)
    {
        std::vector<const double*> runs;
        double expected = 0.0;
        for (const auto& run : c.runs)
        {
            ASSERT_EQ (run.size(), c.runs.front().size()) << c.name;
            runs.push_back (run.data());
            for (const auto level : run)
                expected += GainLawDecibels::fromLevel (level, c.law);
        }

        const auto numLevels = (int) c.runs.front().size();
        const auto sum = GainLawDecibels::sumOverRuns (runs.data(), (int) runs.size(), numLevels, c.law);
        if (std::isnan (expected))
        {
            EXPECT_TRUE (std::isnan (sum)) << c.name << ": " << sum;
            continue;
        }

        const auto bound = 1.0e-12 * (double) (runs.size() * (size_t) numLevels);
        EXPECT_NEAR (sum, expected, bound) << c.name;
        EXPECT_EQ (std::signbit (sum), std::signbit (expected)) << c.name << ": " << sum << " against " << expected;
    }
}

// Where the products could leave the range they are kept in: long runs all at the cap, at 0 dBFS
// and just above the threshold, against the gain of their level; and many short runs, whose rows
// pile up in the same products from run to run.
TEST (GainLawDecibels, LongRunsAtTheEdgesStayInRange)
{
    for (const auto level : { 1.0e3, 1.0, followers.threshold * (1.0 + 0x1p-40) })
        for (const auto& [numRuns, n] : { std::pair { 2, 1 }, { 2, 31 }, { 2, 32 }, { 2, 33 }, { 2, 65536 }, { 9, 32 }, { 9, 65 } })
        {
            const auto levels = repeated (level, n);
            const std::vector<const double*> runs ((size_t) numRuns, levels.data());
            const auto sum = GainLawDecibels::sumOverRuns (runs.data(), numRuns, n, followers);
            EXPECT_NEAR (sum / (numRuns * (double) n), GainLawDecibels::fromLevel (level, followers), 1.0e-12) << "level " << level << ", " << numRuns << " runs of " << n;
        }
}

// An owner's cap follows the law's ratio: sums through it equal the plain sums while the ratio
// changes back and forth, including levels far above the cap of the gentler ratios
TEST (GainLawDecibels, CapKeptByAnOwnerFollowsTheRatio)
{
    const auto levels = sweep (300, -80.0, 120.0);
    const double* runs[] = { levels.data() };
    GainLawDecibels::Cap cap;
    for (const double ratio : { 5000.0, 5000.0, 1.5, 4.0, 5000.0, 1.5 })
    {
        const auto law = lawFor (-50.0, ratio);
        EXPECT_EQ (GainLawDecibels::sumOverRuns (runs, 1, 300, law, cap), GainLawDecibels::sumOverRuns (runs, 1, 300, law)) << "ratio " << ratio;
    }
}
