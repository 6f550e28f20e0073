#pragma once

#include <cstdint>
#include <vector>

namespace vessin::timing
{
/** Counts durations in a histogram of bins one percent wide (1 ns to 100 s), so that any number
    of them can be recorded without allocating on the thread being timed. Percentiles come out
    within half a percent; the worst duration is kept exactly. */
class DurationStatistics
{
public:
    DurationStatistics();

    void add (std::int64_t nanoseconds) noexcept;

    struct Summary
    {
        std::uint64_t count = 0;
        double median = 0.0, p99 = 0.0, p999 = 0.0, worst = 0.0; // microseconds
    };

    Summary summarise() const;

    std::uint64_t getCount() const noexcept { return count; }

private:
    /** Nearest-rank percentile, in microseconds: the middle of the bin that holds that rank. */
    double percentile (double fraction) const;

    std::vector<std::uint64_t> bins;
    std::uint64_t count = 0;
    std::int64_t worst = 0;
};
} // namespace vessin::timing
