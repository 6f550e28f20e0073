#include "PeakNotchShapeTypeLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 6.0f;
    s.pictureWidth = 0.7541;
    s.centreX = 0.5;
    s.centreYDivisor = 2.0;
    s.sliderWidth = 1.0;
    s.sliderHeight = 1.0;
    s.boxWidth = 0.75;
    s.boxHeight = 0.35;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.85;
    s.fontFactor = 0.16;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverFade;
    return s;
}

// types: 0 band 1, 1 band 2
PeakNotchShapeTypeLAF::PeakNotchShapeTypeLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::shapeOneStrip_png, BinaryData::shapeOneStrip_pngSize }, { BinaryData::shapeTwoStrip_png, BinaryData::shapeTwoStrip_pngSize } })
{
}

void PeakNotchShapeTypeLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
