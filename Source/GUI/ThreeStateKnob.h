#pragma once

#include "FilmStripKnobLAF.h"

/** The three-position slide switches (slopes, ranges, speeds, drive position); its value box hides at once instead of fading. */
class ThreeStateKnob : public FilmStripKnobLAF
{
public:
    ThreeStateKnob();

    /** Hides the value box once the pointer has left, without fading. */
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeStateKnob)
};
