#include "ENVKnobLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 160.0f;
    s.pictureWidth = 1.0;
    s.centreX = 0.5;
    s.centreYDivisor = 2.5;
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

// types: 0 follower 1, 1 follower 2
ENVKnobLAF::ENVKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::envOneKnobStrip_png, BinaryData::envOneKnobStrip_pngSize }, { BinaryData::envTwoKnobStrip_png, BinaryData::envTwoKnobStrip_pngSize } })
{
}

void ENVKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
