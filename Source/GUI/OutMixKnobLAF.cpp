/*
 * Film-strip look shared by the mix and output knobs: one style and two embedded strips, of which
 * setKnobType picks one.
 */
#include "OutMixKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 180.0f, 1.0, 0.5, 2.2, 1.0, 1.0, 0.9, 0.15, 0.5, 0.92, 0.15, FilmStripKnobStyle::ValueBox::hoverFade };

// types: 0 mix, 1 output
OutMixKnobLAF::OutMixKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::mixKnobStrip_png, BinaryData::mixKnobStrip_pngSize }, { BinaryData::outputKnobStrip_png, BinaryData::outputKnobStrip_pngSize } })
{
}

// Type 0 loads the mix strip and type 1 the output strip, in the order given to the base
// constructor.
void OutMixKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
