#pragma once

#include "DSP/OnePoleLowPass.h"

/** OnePoleLowPass over runs of inputs, with the low-pass's own results, for loops whose speed its
    recursion sets.

    While the state z stays inside one binade, z = K·unit with K a whole number below 2^24, and the
    coefficient is b = B·2^-24. One step of the low-pass is then
        K := round (B·K / 2^24) + round (u / unit),   u = (1 - b)·x in double,
    where the first rounding is the float product b·z and the second, with the double sum and its
    conversion to float, is the rest of the step. The second takes the input alone and is worked out
    for the whole run in vector lanes, which leaves the recursion an integer product, a shift and a
    sum where the float form has a product, a double sum and two conversions.

    That form differs from the float one where a rounding falls half-way between two units or the
    state leaves its binade. So every state is then checked in vector lanes against the float step
    from the state before it, and from the first that differs on, the run is stepped again with
    OnePoleLowPass itself: the states are the float form's in every case.
*/
namespace OnePoleLowPassInUnits
{
/** The most filters one call steps side by side, and the most channels one filter visits. */
constexpr int maxFilters = 2;
constexpr int maxChannels = 2;

/** One filter visiting samples of one or more channels interleaved: sample 0 of every channel,
    then sample 1 of every channel, ... */
struct Run
{
    OnePoleLowPass* filter;
    const float* const* inputs; // one run of inputs per channel
    float* const* states;       // states[ch][i] := the state after the filter took inputs[ch][i]
};

/** Steps each run's filter over numSamples samples of numChannels channels, as processSample
    would in that order, and leaves it in its last state; the filters' recursions overlap. More
    channels than maxChannels take processSample itself. */
void run (const Run* runs, int numRuns, int numChannels, int numSamples) noexcept;

/** Makes a run's states the float step's, for states worked out by a form that may differ from it
    now and then: each state is checked against the float step from the state before it, in
    vector lanes, and from the first that differs on, the filter steps the run again itself. The
    filter holds the state before the run on entry and its last state on return. More channels
    than maxChannels are stepped again from the start. */
void mend (const Run& run, int numChannels, int numSamples) noexcept;
} // namespace OnePoleLowPassInUnits
