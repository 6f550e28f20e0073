#include "EnvRouteKnobLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 2.0f;
    s.pictureWidth = 1.0;
    s.centreX = 0.5;
    s.centreYDivisor = 2.0;
    s.sliderWidth = 1.0;
    s.sliderHeight = 1.0;
    s.boxWidth = 0.75;
    s.boxHeight = 0.25;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.9;
    s.fontFactor = 0.16;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverFade;
    return s;
}

// types: 0 follower 1, 1 follower 2
EnvRouteKnobLAF::EnvRouteKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::envRouteOneStrip_png, BinaryData::envRouteOneStrip_pngSize }, { BinaryData::envRouteTwoStrip_png, BinaryData::envRouteTwoStrip_pngSize } })
{
}

void EnvRouteKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
