#include "ProcessorLink.h"

#include <map>
#include <memory>

namespace
{
// TEMPORARY: the members the processor does not carry yet, one set per processor
struct MissingMembers
{
    SystemConfig systemConfig;
    float defaultWidth = 839.0f;
    float defaultHeight = 563.0f;
};

std::map<const FilterSetVessinAudioProcessor*, std::unique_ptr<MissingMembers>>& store()
{
    static std::map<const FilterSetVessinAudioProcessor*, std::unique_ptr<MissingMembers>> members;
    return members;
}

MissingMembers& membersOf (FilterSetVessinAudioProcessor& processor)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& entry = store()[&processor];

    if (entry == nullptr)
        entry = std::make_unique<MissingMembers>();

    return *entry;
}
} // namespace

namespace ProcessorLink
{
SystemConfig& systemConfig (FilterSetVessinAudioProcessor& p) { return membersOf (p).systemConfig; }

void setDefaultSize (FilterSetVessinAudioProcessor& p, float width, float height)
{
    membersOf (p).defaultWidth = width;
    membersOf (p).defaultHeight = height;
}

float defaultWidth (FilterSetVessinAudioProcessor& p) { return membersOf (p).defaultWidth; }
float defaultHeight (FilterSetVessinAudioProcessor& p) { return membersOf (p).defaultHeight; }

// the unmodulated band frequency follows every np1/np2 dispatch
float unmodulatedBandOne (FilterSetVessinAudioProcessor& p) { return p.getMirror (Param::np1); }
float unmodulatedBandTwo (FilterSetVessinAudioProcessor& p) { return p.getMirror (Param::np2); }

void storePatchMirror (FilterSetVessinAudioProcessor& p, float position)
{
    // the dispatch of `patch` only stores the mirror; undo its two counts
    const auto counted = p.parameterChangeCounter.load();
    p.parameterChanged (FilterSetVessinAudioProcessor::paramPresetMenuIndexStorer, position);
    p.parameterChangeCounter = counted;
}

void forget (FilterSetVessinAudioProcessor& p) { store().erase (&p); }
} // namespace ProcessorLink
