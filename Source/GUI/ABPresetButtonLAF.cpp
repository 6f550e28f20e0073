/*
 * Draws the A/B compare and copy buttons from two stored pictures, chosen by mode and, in copy
 * mode, by copyTarget. checkAndSetImages has to run again after mode or copyTarget changes,
 * because drawToggleButton only reads pictureOn and pictureOff. In A/B mode the toggle state picks
 * the picture. In copy mode startFlash raises flashing, starts a 100 ms timer and repaints, and
 * timerCallback clears the flag and repaints the remembered button.
 */
#include "ABPresetButtonLAF.h"

#include "FilmStrip.h"

#include <BinaryData.h>

ABPresetButtonLAF::ABPresetButtonLAF() { setBounds (0, 0, 20, 20); }

ABPresetButtonLAF::~ABPresetButtonLAF() { stopTimer(); }

// Mode 1, and any mode and target pair not listed, leaves both pictures as they were.
void ABPresetButtonLAF::checkAndSetImages()
{
    if (mode == 2 && copyTarget == 1)
    {
        pictureOn = FilmStrip::loadPicture (BinaryData::copyToAFlash_png, BinaryData::copyToAFlash_pngSize);
        pictureOff = FilmStrip::loadPicture (BinaryData::copyToAIdle_png, BinaryData::copyToAIdle_pngSize);
    }
    else if (mode == 2 && copyTarget == 0)
    {
        pictureOn = FilmStrip::loadPicture (BinaryData::copyToBFlash_png, BinaryData::copyToBFlash_pngSize);
        pictureOff = FilmStrip::loadPicture (BinaryData::copyToBIdle_png, BinaryData::copyToBIdle_pngSize);
    }
    else if (mode == 0)
    {
        pictureOn = FilmStrip::loadPicture (BinaryData::abToggleA_png, BinaryData::abToggleA_pngSize);
        pictureOff = FilmStrip::loadPicture (BinaryData::abToggleB_png, BinaryData::abToggleB_pngSize);
    }
}

void ABPresetButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    const juce::Image* picture = nullptr;

    if (mode == 0 || mode == 1)
    {
        picture = b.getToggleState() ? &pictureOn : &pictureOff;
    }
    else if (mode == 2)
    {
        picture = flashing != 0 ? &pictureOn : &pictureOff;
    }

    // A picture that was never loaded, or a mode other than 0, 1 or 2, draws nothing.
    if (picture != nullptr && picture->isValid())
        g.drawImage (*picture, b.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ABPresetButtonLAF::startFlash (juce::ToggleButton& b)
{
    if (mode != 2)
        return;

    flashStart = juce::Time::getMillisecondCounter();
    flashing = 1;
    startTimer (100);
    button = &b;
    b.repaint();
}

void ABPresetButtonLAF::timerCallback()
{
    stopTimer();
    flashing = 0;
    if (button != nullptr)
        button->repaint();
}
