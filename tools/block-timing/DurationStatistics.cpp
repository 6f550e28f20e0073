/*
 * Records durations in a fixed, log-spaced histogram: each one is counted in bin floor(ln ns / ln
 * 1.01), and percentiles are read by walking the bins' running total until it reaches the wanted
 * rank.
 */
#include "DurationStatistics.h"

#include <algorithm>
#include <cmath>

namespace vessin::timing
{
namespace
{
    const double binWidth = std::log (1.01); // in natural-log units: one percent
    constexpr double longest = 1.0e11; // nanoseconds; longer ones land in the last bin

    std::size_t binOf (std::int64_t nanoseconds) noexcept
    {
        const auto clamped = std::clamp ((double) nanoseconds, 1.0, longest);
        return (std::size_t) (std::log (clamped) / binWidth);
    }
} // namespace

// The clamp tops out at 1e11 ns, whose bin is about 2545, so 2546 bins are allocated here once and
// add never grows the vector.
DurationStatistics::DurationStatistics()
    : bins (binOf ((std::int64_t) longest) + 1, 0)
{
}

void DurationStatistics::add (std::int64_t nanoseconds) noexcept
{
    ++bins[binOf (nanoseconds)];
    ++count;
    worst = std::max (worst, nanoseconds);
}

DurationStatistics::Summary DurationStatistics::summarise() const
{
    Summary summary;
    summary.count = count;
    if (count == 0)
        return summary;

    summary.worst = (double) worst / 1000.0;
    summary.median = percentile (0.5);
    summary.p99 = percentile (0.99);
    summary.p999 = percentile (0.999);
    return summary;
}

double DurationStatistics::percentile (double fraction) const
{
    // With 1000 durations the 99.9 % rank is 999; the floor of 1 keeps tiny fractions on the first
    // duration.
    const auto rank = std::max<std::uint64_t> (1, (std::uint64_t) std::ceil (fraction * (double) count));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < bins.size(); ++i)
    {
        seen += bins[i];
        if (seen >= rank)
            return std::min (std::exp (((double) i + 0.5) * binWidth), (double) worst) / 1000.0;
    }
    return (double) worst / 1000.0;
}
} // namespace vessin::timing
