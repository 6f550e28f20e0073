/*
 * Film-strip look of the two band curve selectors, with one embedded strip per band; setKnobType
 * chooses which strip is loaded.
 */
#include "PeakNotchShapeTypeLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 6.0f, 0.7541, 0.5, 2.0, 1.0, 1.0, 0.75, 0.35, 0.5, 0.85, 0.16, FilmStripKnobStyle::ValueBox::hoverFade };

// types: 0 band 1, 1 band 2
PeakNotchShapeTypeLAF::PeakNotchShapeTypeLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::shapeOneStrip_png, BinaryData::shapeOneStrip_pngSize }, { BinaryData::shapeTwoStrip_png, BinaryData::shapeTwoStrip_pngSize } })
{
}

// Type 0 loads band 1's strip and type 1 band 2's, in the order given to the base constructor.
void PeakNotchShapeTypeLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
