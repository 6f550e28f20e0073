/*
 * Film-strip look of the two resonance knobs, with one embedded strip per filter; setKnobType
 * chooses which strip is loaded.
 */
#include "ResKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 140.0f, 1.0, 0.5, 2.5, 1.0, 1.0, 0.75, 0.25, 0.5, 0.92, 0.16, FilmStripKnobStyle::ValueBox::hoverFade };

// types: 0 high-pass resonance, 1 low-pass resonance
ResKnobLAF::ResKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::lowCutResKnobStrip_png, BinaryData::lowCutResKnobStrip_pngSize }, { BinaryData::highCutResKnobStrip_png, BinaryData::highCutResKnobStrip_pngSize } })
{
}

// Type 0 loads the low-cut strip and type 1 the high-cut strip, in the order given to the base
// constructor.
void ResKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
