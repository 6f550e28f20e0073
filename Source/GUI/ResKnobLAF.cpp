#include "ResKnobLAF.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 140.0f;
    s.pictureWidth = 1.0;
    s.centreX = 0.5;
    s.centreYDivisor = 2.5;
    s.sliderWidth = 1.0;
    s.sliderHeight = 1.0;
    s.boxWidth = 0.75;
    s.boxHeight = 0.25;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.92;
    s.fontFactor = 0.16;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverFade;
    return s;
}

// types: 0 high-pass resonance, 1 low-pass resonance
ResKnobLAF::ResKnobLAF()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::lowCutResKnobStrip_png, BinaryData::lowCutResKnobStrip_pngSize }, { BinaryData::highCutResKnobStrip_png, BinaryData::highCutResKnobStrip_pngSize } })
{
}

void ResKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
