/*
 * Listens to every parameter in the table and adds each change's weight to the shared counter,
 * capped at the maximum. A change of the preset-position parameter also stores the new position.
 * The weight table lists only parameters whose weight is above 1.
 */
#include "ParameterChangeCounter.h"

namespace
{
struct Weight
{
    Param param;
    int weight;
};

// the switches and selectors that rework several settings count more than a knob; every parameter
// not listed counts 1
constexpr Weight weights[] = {
    { Param::effectOn, 4 },
    { Param::lowCutSlope, 4 },
    { Param::highCutSlope, 4 },
    { Param::bandOnePeakType, 4 },
    { Param::bandTwoPeakType, 4 },
    { Param::lowCutOn, 5 },
    { Param::highCutOn, 5 },
    { Param::mu, 6 },
    { Param::bandOneRange, 3 },
    { Param::bandTwoRange, 3 },
    { Param::stepped, 3 },
    { Param::bandOneOn, 2 },
    { Param::bandTwoOn, 2 },
    { Param::bandOneCurve, 2 },
    { Param::bandTwoCurve, 2 },
    { Param::mix, 2 },
    { Param::lowCutResonance, 2 },
    { Param::highCutResonance, 2 },
    { Param::oversampling, 2 },
    { Param::oversamplingType, 2 },
    { Param::followerOneRoute, 2 },
    { Param::followerTwoRoute, 2 },
    { Param::followerOneOn, 2 },
    { Param::followerTwoOn, 2 },
    { Param::presetPosition, 2 },
    { Param::dryPolarity, 2 },
    { Param::wetPolarity, 2 },
    { Param::sideChain, 2 },
    { Param::delayPosition, 2 }
};
} // namespace

ParameterChangeCounter::ParameterChangeCounter (juce::AudioProcessorValueTreeState& s, std::atomic<int>& counter)
    : store (s)
    , count (counter)
{
    // Registers one listener per table entry; the destructor removes each of them again before the
    // counter goes away.
    for (auto& info : ParameterTable::all())
        store.addParameterListener (info.id, this);
}

ParameterChangeCounter::~ParameterChangeCounter()
{
    for (auto& info : ParameterTable::all())
        store.removeParameterListener (info.id, this);
}

// Uses a linear search over the weight table; a parameter that is absent counts 1.
int ParameterChangeCounter::weightOf (Param p) noexcept
{
    for (const auto& w : weights)
        if (w.param == p)
            return w.weight;
    return 1;
}

void ParameterChangeCounter::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto* info = ParameterTable::find (parameterID);
    if (info == nullptr)
        return;

    if (info->param == Param::presetPosition)
        setPresetPosition (newValue);

    // Adds the weight one unit at a time. A failed exchange reloads c, so concurrent changes from
    // other threads are neither lost nor pushed past the cap. With the count at 248, a weight-4
    // change leaves it at 250.
    for (int k = weightOf (info->param); k > 0; --k)
    {
        auto c = count.load (std::memory_order_relaxed);
        while (c < maximumCount && ! count.compare_exchange_weak (c, c + 1, std::memory_order_relaxed))
        {
        }
    }
}
