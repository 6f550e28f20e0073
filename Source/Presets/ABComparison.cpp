/*
 * Carries out the A/B compare. requestSlot records the slot asked for and triggers the processor's
 * dip. The callback that open() installs, and close() removes, runs swap() once the audio thread
 * signals the dip's bottom. swap() updates the playing slot, then stores the live state and
 * restores the requested slot, unless open() has marked that swap to be swallowed.
 */
#include "Presets/ABComparison.h"

#include "PluginProcessor.h"

ABComparison::ABComparison (FilterSetVessinAudioProcessor& p)
    : processor (p)
{
}

ABComparison::~ABComparison() = default;

void ABComparison::open()
{
    // a swap signalled to an earlier view must not count as this view's first switch
    processor.performPendingABSwap();

    processor.setABCallback ([this]
                             { swap(); });
    swallowNextSwap = true;
    requestSlot (activeSlot.load());
}

void ABComparison::close()
{
    processor.setABCallback (nullptr);
}

void ABComparison::requestSlot (int slot)
{
    requestedSlot = slot == slotB ? slotB : slotA;
    processor.triggerABSwitch();
}

void ABComparison::copyIntoOtherSlot()
{
    processor.getStateInformation (requestedSlot == slotA ? stateB : stateA);
}

void ABComparison::takeCurrentStateIntoBoth()
{
    processor.getStateInformation (stateA);
    processor.getStateInformation (stateB);
    activeSlot = slotA;
    requestSlot (slotA);
}

bool ABComparison::performPendingSwap()
{
    return processor.performPendingABSwap();
}

void ABComparison::swap()
{
    activeSlot = requestedSlot;

    if (swallowNextSwap)
    {
        swallowNextSwap = false;
        return;
    }

    // With only two slots, asking for A means leaving B. B receives the live state before A's
    // state is restored.
    auto& store = requestedSlot == slotA ? stateB : stateA;
    const auto& load = requestedSlot == slotA ? stateA : stateB;
    processor.getStateInformation (store);
    processor.setStateInformation (load.getData(), (int) load.getSize());
}
