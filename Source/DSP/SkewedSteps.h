#pragma once

#include <algorithm>

/** The steps of units that run skewed over a block: at step t unit u takes sample t - u, with what
    unit u - 1 handed on at step t - 1. The units of one step are then independent of each other,
    so their recursions overlap however long the path through all of them is; each sample still
    meets every unit in order, and every unit meets the samples in order.
*/
namespace SkewedSteps
{
/** Calls stepAt (t, checked) for the n + numUnits - 1 steps of a block of n samples; checked is
    set on the steps at either end, where some units have no sample. */
template <typename StepAt>
inline void run (int numUnits, int n, StepAt&& stepAt)
{
    const int lastStep = n + numUnits - 1;
    const int steadyStart = numUnits - 1, steadyEnd = n;
    int t = 0;
    for (; t < std::min (steadyStart, lastStep); ++t)
        stepAt (t, true);
    for (; t < steadyEnd; ++t)
        stepAt (t, false);
    for (; t < lastStep; ++t)
        stepAt (t, true);
}

/** run, with the steady steps from t up to end taken by steadySteps (t, end), which runs some of
    them and returns the step it stopped before; it is called until they are all done. Always
    inlined, as the loops that use it are built for several instruction sets: a function's target
    attribute reaches only the code inlined into it. */
template <typename StepAt, typename SteadySteps>
[[gnu::always_inline]] inline void run (int numUnits, int n, StepAt&& stepAt, SteadySteps&& steadySteps)
{
    const int lastStep = n + numUnits - 1;
    const int steadyStart = numUnits - 1, steadyEnd = n;
    int t = 0;
    for (; t < std::min (steadyStart, lastStep); ++t)
        stepAt (t, true);
    while (t < steadyEnd)
        t = steadySteps (t, steadyEnd);
    for (; t < lastStep; ++t)
        stepAt (t, true);
}

/** Calls unitAt (u, t - u) for the units of step t, the last unit first (so a unit reads what the
    one before it handed on at the step before); on a checked step, only for the units with a sample.
    Always inlined, as run with quiet steps is. */
template <int numUnits, typename UnitAt>
[[gnu::always_inline]] inline void runUnits (int t, int n, bool checked, UnitAt&& unitAt)
{
#if defined(__GNUC__)
 #pragma GCC unroll 16
#endif
    for (int u = numUnits - 1; u >= 0; --u)
    {
        const int sample = t - u;
        if (checked && (sample < 0 || sample >= n))
            continue;
        unitAt (u, sample);
    }
}
} // namespace SkewedSteps
