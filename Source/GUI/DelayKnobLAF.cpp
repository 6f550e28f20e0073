#include "DelayKnobLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 140.0f;
    s.pictureWidth = 0.6;
    s.centreX = 0.5;
    s.centreYDivisor = 2.8;
    s.sliderWidth = 0.5;
    s.sliderHeight = 0.5;
    s.boxWidth = 1.0;
    s.boxHeight = 0.4;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.85;
    s.fontFactor = 0.3;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverFade;
    return s;
}

DelayKnobLAF::DelayKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::smallKnobStrip_png, BinaryData::smallKnobStrip_pngSize } })
{
}

void DelayKnobLAF::setKnobType (KnobTypes) { loadStripOfType (KnobType0); }
