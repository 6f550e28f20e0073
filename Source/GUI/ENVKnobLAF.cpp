/*
 * Look for the envelope-follower knobs, with one 160-frame strip per follower; setKnobType picks
 * the strip, and any type above 1 keeps the current frames.
 */
#include "ENVKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 160.0f, 1.0, 0.5, 2.5, 1.0, 1.0, 0.75, 0.35, 0.5, 0.85, 0.16, FilmStripKnobStyle::ValueBox::hoverFade };

// types: 0 follower 1, 1 follower 2
ENVKnobLAF::ENVKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::envOneKnobStrip_png, BinaryData::envOneKnobStrip_pngSize }, { BinaryData::envTwoKnobStrip_png, BinaryData::envTwoKnobStrip_pngSize } })
{
}

void ENVKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
