#pragma once

#include "FilmStripKnobLAF.h"

/** The attack, release and amount knobs of the two envelope followers. */
class ENVKnobLAF : public FilmStripKnobLAF
{
public:
    ENVKnobLAF();

    /** Loads the strip of type (see the table in the source); other values keep the frames. */
    void setKnobType (KnobTypes type);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ENVKnobLAF)
};
