#pragma once

#include "FilmStripKnobLAF.h"

/** The two resonance knobs. */
class ResKnobLAF : public FilmStripKnobLAF
{
public:
    ResKnobLAF();

    /** Loads the strip of type (see the table in the source); other values keep the frames. */
    void setKnobType (KnobTypes type);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResKnobLAF)
};
