#pragma once

#include "FilmStripKnobLAF.h"

/** The six-position curve selectors of the two bands, from Notch-3 to Peak-3. */
class PeakNotchShapeTypeLAF : public FilmStripKnobLAF
{
public:
    PeakNotchShapeTypeLAF();

    /** Loads the strip of type (see the table in the source); other values keep the frames. */
    void setKnobType (KnobTypes type);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeakNotchShapeTypeLAF)
};
