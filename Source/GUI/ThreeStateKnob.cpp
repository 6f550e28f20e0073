/*
 * Film-strip look of the three-position switches: a single strip, and a value box that is hidden
 * in one step rather than faded out.
 */
#include "ThreeStateKnob.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 3.0f, 1.0, 0.5, 2.0, 1.0, 1.0, 1.0, 0.38, 0.5, 0.9, 0.19, FilmStripKnobStyle::ValueBox::hoverHide };

ThreeStateKnob::ThreeStateKnob()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::threeStateSwitchStrip_png, BinaryData::threeStateSwitchStrip_pngSize } })
{
}

void ThreeStateKnob::timerCallback()
{
    // Waits until advanceFade returns true. Then it hides the box at once, repaints the slider and
    // clears the fade state, so the next hover starts from zero.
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
