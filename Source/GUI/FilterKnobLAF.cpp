#include "FilterKnobLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 180.0f;
    s.pictureWidth = 1.0;
    s.centreX = 0.5;
    s.centreYDivisor = 2.4;
    s.sliderWidth = 1.0;
    s.sliderHeight = 1.0;
    s.boxWidth = 0.45;
    s.boxHeight = 0.1;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.94;
    s.fontFactor = 0.09;
    s.valueBox = FilmStripKnobStyle::ValueBox::permanentReadout;
    return s;
}

// types: 0 low cut, 1 band 1, 2 band 2, 3 high cut
FilterKnobLAF::FilterKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::lowCutKnobStrip_png, BinaryData::lowCutKnobStrip_pngSize }, { BinaryData::bandOneKnobStrip_png, BinaryData::bandOneKnobStrip_pngSize }, { BinaryData::bandTwoKnobStrip_png, BinaryData::bandTwoKnobStrip_pngSize }, { BinaryData::highCutKnobStrip_png, BinaryData::highCutKnobStrip_pngSize } })
{
}

void FilterKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
