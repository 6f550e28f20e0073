#include "OutMixKnobLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 180.0f;
    s.pictureWidth = 1.0;
    s.centreX = 0.5;
    s.centreYDivisor = 2.2;
    s.sliderWidth = 1.0;
    s.sliderHeight = 1.0;
    s.boxWidth = 0.9;
    s.boxHeight = 0.15;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.92;
    s.fontFactor = 0.15;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverFade;
    return s;
}

// types: 0 mix, 1 output
OutMixKnobLAF::OutMixKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::mixKnobStrip_png, BinaryData::mixKnobStrip_pngSize }, { BinaryData::outputKnobStrip_png, BinaryData::outputKnobStrip_pngSize } })
{
}

void OutMixKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
