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
        case Param::effectOn:
        case Param::lowCutSlope:
        case Param::highCutSlope:
        case Param::bandOnePeakType:
        case Param::bandTwoPeakType:
            return 4;
        case Param::lowCutOn:
        case Param::highCutOn:
            return 5;
        case Param::mu:
            return 6;
        case Param::bandOneRange:
        case Param::bandTwoRange:
        case Param::stepped:
            return 3;
        case Param::bandOneOn:
        case Param::bandTwoOn:
        case Param::bandOneCurve:
        case Param::bandTwoCurve:
        case Param::mix:
        case Param::lowCutResonance:
        case Param::highCutResonance:
        case Param::oversampling:
        case Param::oversamplingType:
        case Param::followerOneRoute:
        case Param::followerTwoRoute:
        case Param::followerOneOn:
        case Param::followerTwoOn:
        case Param::presetPosition:
        case Param::dryPolarity:
        case Param::wetPolarity:
        case Param::sideChain:
        case Param::delayPosition:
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

    if (info->param == Param::presetPosition)
        setPresetPosition (newValue);

    for (int k = weightOf (info->param); k > 0; --k)
    {
        auto c = count.load (std::memory_order_relaxed);
        while (c < maximumCount && ! count.compare_exchange_weak (c, c + 1, std::memory_order_relaxed))
        {
        }
    }
}
