#pragma once

#include "FilmStripKnobLAF.h"

/** The large frequency knobs: black knob strips with a permanent red frequency readout below. */
class FilterKnobLAF : public FilmStripKnobLAF
{
public:
    FilterKnobLAF();

    /** Loads the strip of type (see the table in the source); other values keep the frames. */
    void setKnobType (KnobTypes type);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterKnobLAF)
};
