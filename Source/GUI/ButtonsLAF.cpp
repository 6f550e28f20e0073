/*
 * Draws two-frame button strips, picking each strip from an embedded table by its ButtonTypes
 * value. setButtonType finds the row for a type and cuts its picture into frames. drawToggleButton
 * asks getFrameToDraw for frame 0 or 1 and scales that frame to the laid-out width. In flash mode
 * startFlash shows frame 1 and starts a 50 ms timer, and timerCallback returns to frame 0 on the
 * fourth tick, repainting the remembered button on every tick.
 */
#include "ButtonsLAF.h"

#include <BinaryData.h>

namespace
{
struct Strip
{
    int type;
    const char* data;
    int numBytes;
};

// setButtonType searches this table in order; a type that has no row here, such as 12, is never
// loaded.
const Strip buttonStrips[] = {
    { ButtonTypes::powerButton, BinaryData::powerButtonStrip_png, BinaryData::powerButtonStrip_pngSize },
    { ButtonTypes::bypassButton, BinaryData::bypassButtonStrip_png, BinaryData::bypassButtonStrip_pngSize },
    { ButtonTypes::overdriveButton, BinaryData::overdriveButtonStrip_png, BinaryData::overdriveButtonStrip_pngSize },
    { ButtonTypes::ledBlue, BinaryData::ledBlueStrip_png, BinaryData::ledBlueStrip_pngSize },
    { ButtonTypes::ledGreen, BinaryData::ledGreenStrip_png, BinaryData::ledGreenStrip_pngSize },
    { ButtonTypes::ledPurple, BinaryData::ledPurpleStrip_png, BinaryData::ledPurpleStrip_pngSize },
    { ButtonTypes::ledRed, BinaryData::ledRedStrip_png, BinaryData::ledRedStrip_pngSize },
    { ButtonTypes::phaseWetButton, BinaryData::phaseWetButtonStrip_png, BinaryData::phaseWetButtonStrip_pngSize },
    { ButtonTypes::phaseDryButton, BinaryData::phaseDryButtonStrip_png, BinaryData::phaseDryButtonStrip_pngSize },
    { ButtonTypes::sideChainButton, BinaryData::sideChainButtonStrip_png, BinaryData::sideChainButtonStrip_pngSize },
    { ButtonTypes::steppedButton, BinaryData::steppedButtonStrip_png, BinaryData::steppedButtonStrip_pngSize },
    { ButtonTypes::menuButton, BinaryData::menuButtonStrip_png, BinaryData::menuButtonStrip_pngSize },
    { ButtonTypes::shapeTapeOne, BinaryData::shapeTapeOneStrip_png, BinaryData::shapeTapeOneStrip_pngSize },
    { ButtonTypes::shapeTapeTwo, BinaryData::shapeTapeTwoStrip_png, BinaryData::shapeTapeTwoStrip_pngSize },
};
} // namespace

ButtonsLAF::ButtonsLAF()
{
    // until a type is set the object shows the first route-selector strip
    loadStrip (BinaryData::envRouteOneStrip_png, BinaryData::envRouteOneStrip_pngSize);
}

ButtonsLAF::~ButtonsLAF() { stopTimer(); }

void ButtonsLAF::loadStrip (const void* data, int numBytes) { frames.load (data, numBytes, numFrames); }

// If no row matches, both type and the frames stay unchanged.
void ButtonsLAF::setButtonType (ButtonTypes newType)
{
    for (const auto& strip : buttonStrips)
    {
        if (strip.type == newType)
        {
            type = newType;
            loadStrip (strip.data, strip.numBytes);
            return;
        }
    }
}

// Flash mode takes precedence over the toggle state. With live set to 0, every type except the
// power button draws frame 0, so those buttons look off even when toggled on.
int ButtonsLAF::getFrameToDraw (const juce::ToggleButton& b) const
{
    if (momentary != 0)
        return flashFrame;
    if (live == 1 || type == ButtonTypes::powerButton)
        return b.getToggleState() ? 1 : 0;
    return 0;
}

void ButtonsLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    // the picture fills the width and is centred vertically
    const auto width = (float) buttonWidth, height = width * frames.getAspectRatio();
    const auto left = (float) (0.5 * buttonWidth - 0.5 * buttonWidth), top = (float) (0.5 * buttonHeight) - 0.5f * height;

    frames.draw (g, getFrameToDraw (b), left, top, width, height);
}

void ButtonsLAF::startFlash (juce::ToggleButton& b)
{
    // pressedLatch stays 1 until timerCallback ends the flash, so a press during a flash neither
    // restarts the timer nor resets the tick count.
    if (momentary == 0 || pressedLatch != 0)
        return;

    button = &b;
    flashFrame = 1;
    startTimer (50);
    pressedLatch = 1;
    b.repaint();
}

void ButtonsLAF::timerCallback()
{
    // the on frame shows for four ticks from the press
    if (flashTicks++ > 2)
    {
        flashFrame = 0;
        stopTimer();
        pressedLatch = 0;
        flashTicks = 0;
    }
    // button reads as null once the button component has been deleted, so a late tick skips the
    // repaint.
    if (button != nullptr)
        button->repaint();
}
