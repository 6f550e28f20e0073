#pragma once

#include "FilmStripKnobLAF.h"

/** The small trim knobs (wet delay and the two follower levels); every type shows the same strip. */
class DelayKnobLAF : public FilmStripKnobLAF
{
public:
    DelayKnobLAF();

    /** Loads the strip again; every type uses the small knob. */
    void setKnobType (KnobTypes type);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayKnobLAF)
};
