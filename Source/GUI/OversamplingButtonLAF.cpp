/*
 * Paints the toggle as its on or off picture stretched over the button; a picture that is not
 * loaded draws nothing.
 */
#include "OversamplingButtonLAF.h"

void OversamplingButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
{
    const auto& picture = b.getToggleState() ? pictureOn : pictureOff;
    if (picture.isValid())
        g.drawImage (picture, b.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
