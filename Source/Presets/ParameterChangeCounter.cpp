#include "ParameterChangeCounter.h"

ParameterChangeCounter::ParameterChangeCounter (juce::AudioProcessorValueTreeState& s, std::atomic<int>& counter)
    : store (s)
    , count (counter)
{
    for (auto& info : ParameterTable::all())
        store.addParameterListener (info.id, this);
}

ParameterChangeCounter::~ParameterChangeCounter()
{
    for (auto& info : ParameterTable::all())
        store.removeParameterListener (info.id, this);
}

int ParameterChangeCounter::weightOf (Param p) noexcept
{
    switch (p)
    {
        case Param::onoff:
        case Param::lcslope:
        case Param::hcslope:
        case Param::peaktype1:
        case Param::peaktype2:
            return 4;
        case Param::lconoff:
        case Param::hconoff:
            return 5;
        case Param::mubtn:
            return 6;
        case Param::range1:
        case Param::range2:
        case Param::stepped:
            return 3;
        case Param::rio1:
        case Param::rio2:
        case Param::np1st:
        case Param::np2st:
        case Param::mix:
        case Param::lcutres:
        case Param::hcutres:
        case Param::x2:
        case Param::oversampletype:
        case Param::envsw:
        case Param::envsw2:
        case Param::env1onoff:
        case Param::env2onoff:
        case Param::patch:
        case Param::dphase:
        case Param::wphase:
        case Param::sidechain:
        case Param::delaypos:
            return 2;
        default:
            return 1;
    }
}

void ParameterChangeCounter::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto* info = ParameterTable::find (parameterID);
    if (info == nullptr)
        return;

    if (info->param == Param::patch)
        setPresetPosition (newValue);

    for (int k = weightOf (info->param); k > 0; --k)
    {
        auto c = count.load (std::memory_order_relaxed);
        while (c < maximumCount && ! count.compare_exchange_weak (c, c + 1, std::memory_order_relaxed))
        {
        }
    }
}
