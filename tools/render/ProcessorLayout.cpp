/*
 * Sets a processor's buses for a render: main input and output both get the canonical set for the
 * channel count, and the second input bus, when there is one, gets the side-chain's set or is
 * disabled.
 */
#include "ProcessorLayout.h"

namespace vessin::render
{
juce::Result applyChannelLayout (juce::AudioProcessor& processor, int mainChannels, int sidechainChannels)
{
    // Changes go into a copy of the layout, so the processor keeps its old buses unless
    // setBusesLayout accepts the whole layout.
    auto layout = processor.getBusesLayout();
    const auto mainSet = juce::AudioChannelSet::canonicalChannelSet (mainChannels);

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return juce::Result::fail ("the processor has no main bus");

    layout.inputBuses.getReference (0) = mainSet;
    layout.outputBuses.getReference (0) = mainSet;

    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) = sidechainChannels > 0 ? juce::AudioChannelSet::canonicalChannelSet (sidechainChannels)
                                                                   : juce::AudioChannelSet::disabled();
    else if (sidechainChannels > 0)
        return juce::Result::fail ("the processor has no side-chain input");

    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor does not accept " + mainSet.getDescription() + " audio");

    return juce::Result::ok();
}
} // namespace vessin::render
