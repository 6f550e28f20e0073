/*
 * Look for the small trim knob: one 140-frame small-knob strip, drawn 0.6 of the width wide and
 * centred at height / 2.8.
 */
#include "DelayKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 140.0f, 0.6, 0.5, 2.8, 0.5, 0.5, 1.0, 0.4, 0.5, 0.85, 0.3, FilmStripKnobStyle::ValueBox::hoverFade };

DelayKnobLAF::DelayKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::smallKnobStrip_png, BinaryData::smallKnobStrip_pngSize } })
{
}

void DelayKnobLAF::setKnobType (KnobTypes) { loadStripOfType (KnobType0); }
