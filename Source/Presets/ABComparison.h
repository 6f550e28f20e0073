#pragma once

#include <JuceHeader.h>

#include <atomic>
#include <functional>

class FilterSetVessinAudioProcessor;

/**
    The A/B compare: two stored states, the slot that plays, the slot the A/B switch asks for,
    and the swap between them.

    A switch only asks: the processor dips its output, and at the dip's bottom the audio thread
    signals the swap, which runs here on the message thread (performPendingSwap). The swap
    stores the current state into the slot being left and restores the slot asked for. Swaps
    are answered only while a view is open; the first one after open() only confirms the slot
    that plays, so opening the editor never changes the sound.

    Message thread only, except getActiveSlot().
*/
class ABComparison
{
public:
    enum Slot
    {
        slotA = 0,
        slotB = 1
    };

    explicit ABComparison (FilterSetVessinAudioProcessor&);
    ~ABComparison();

    /** The two stored states (both start as the start-up preset). */
    juce::MemoryBlock stateA, stateB;

    /** The slot that plays (any thread). */
    int getActiveSlot() const noexcept { return activeSlot.load(); }

    /** The slot the A/B switch last asked for. */
    int getRequestedSlot() const noexcept { return requestedSlot; }

    /** A view opened: forgets a swap signalled to an earlier view, answers swaps from now on and
        asks for the playing slot again (a dip whose swap is swallowed). */
    void open();

    /** The view closed: swaps are no longer answered. */
    void close();

    /** The A/B switch: asks for a slot; the swap follows at the bottom of the dip. */
    void requestSlot (int slot);

    /** Copies the current state into the slot the switch did not ask for. */
    void copyIntoOtherSlot();

    /** A loaded or saved preset becomes both A and B, and A is asked for. */
    void takeCurrentStateIntoBoth();

    /** Runs a swap that the audio thread has signalled; true when one ran. */
    bool performPendingSwap();

private:
    void swap();

    FilterSetVessinAudioProcessor& processor;
    std::atomic<int> activeSlot { slotA };
    int requestedSlot = slotA;
    bool swallowNextSwap = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABComparison)
};
