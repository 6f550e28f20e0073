/*
 * Look for the frequency knobs: four 180-frame strips (low cut, two bands, high cut) and a
 * permanent red readout whose font height is 0.09 of the laid-out height. Because the readout is
 * permanent, timerCallback never fades it.
 */
#include "FilterKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 180.0f, 1.0, 0.5, 2.4, 1.0, 1.0, 0.45, 0.1, 0.5, 0.94, 0.09, FilmStripKnobStyle::ValueBox::permanentReadout };

// types: 0 low cut, 1 band 1, 2 band 2, 3 high cut
FilterKnobLAF::FilterKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::lowCutKnobStrip_png, BinaryData::lowCutKnobStrip_pngSize }, { BinaryData::bandOneKnobStrip_png, BinaryData::bandOneKnobStrip_pngSize }, { BinaryData::bandTwoKnobStrip_png, BinaryData::bandTwoKnobStrip_pngSize }, { BinaryData::highCutKnobStrip_png, BinaryData::highCutKnobStrip_pngSize } })
{
}

void FilterKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
