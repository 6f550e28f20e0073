#include "ThreeStateKnob.h"

#include <BinaryData.h>

static FilmStripKnobStyle makeStyle()
{
    FilmStripKnobStyle s;
    s.numFrames = 3.0f;
    s.pictureWidth = 1.0;
    s.centreX = 0.5;
    s.centreYDivisor = 2.0;
    s.sliderWidth = 1.0;
    s.sliderHeight = 1.0;
    s.boxWidth = 1.0;
    s.boxHeight = 0.38;
    s.boxCentreX = 0.5;
    s.boxCentreY = 0.9;
    s.fontFactor = 0.19;
    s.valueBox = FilmStripKnobStyle::ValueBox::hoverHide;
    return s;
}

ThreeStateKnob::ThreeStateKnob()
    : FilmStripKnobLAF (makeStyle(), { { BinaryData::threeStateSwitchStrip_png, BinaryData::threeStateSwitchStrip_pngSize } })
{
}

void ThreeStateKnob::timerCallback()
{
    if (! advanceFade())
        return;

    if (valueBox != nullptr)
        valueBox->setVisible (false);
    if (slider != nullptr)
        slider->repaint();
    stopTimer();
    fadeTicks = 0;
    fading = 0;
}
