/*
 * Declares the drive knob look, which sets only its strip and style.
 */
#pragma once

#include "FilmStripKnobLAF.h"

/** The drive knob. */
class DriveKnobLAF : public FilmStripKnobLAF
{
public:
    DriveKnobLAF();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveKnobLAF)
};
