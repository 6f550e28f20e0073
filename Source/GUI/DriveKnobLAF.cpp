#include "DriveKnobLAF.h"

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
    s.boxWidth = 0.75;
    s.boxHeight = 0.2;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.9;
    s.fontFactor = 0.16;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverFade;
    return s;
}

DriveKnobLAF::DriveKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::driveKnobStrip_png, BinaryData::driveKnobStrip_pngSize } })
{
}
