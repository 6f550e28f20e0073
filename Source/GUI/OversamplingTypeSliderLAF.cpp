#include "OversamplingTypeSliderLAF.h"

#include "FilmStrip.h"

#include <BinaryData.h>

OversamplingTypeSliderLAF::OversamplingTypeSliderLAF()
    : pictures { FilmStrip::loadPicture (BinaryData::osTypeVintage_png, BinaryData::osTypeVintage_pngSize),
                 FilmStrip::loadPicture (BinaryData::osTypeIntel_png, BinaryData::osTypeIntel_pngSize),
                 FilmStrip::loadPicture (BinaryData::osTypeHd_png, BinaryData::osTypeHd_pngSize) }
{
}

bool OversamplingTypeSliderLAF::isPressed (const juce::Slider& s) const
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        const auto* under = source.getComponentUnderMouse();
        if (under != nullptr && (under == &s || s.isParentOf (under)) && source.isDragging())
            return true;
    }
    return false;
}

void OversamplingTypeSliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& s)
{
    if (slider == nullptr)
        slider = &s;

    // the slider takes no drags; the framework still repaints it on mouse activity
    s.setEnabled (false);

    if (isPressed (s))
    {
        pressedLatch = 1;
    }
    else if (pressedLatch != 0)
    {
        auto next = (int) s.getValue() + 1;
        if (next >= numberOfTypes)
            next = 0;
        s.setValue (next, juce::sendNotification);
        pressedLatch = 0;
    }

    const auto type = (int) s.getValue();
    if (type >= 0 && type < (int) pictures.size() && pictures[(size_t) type].isValid())
        g.drawImage (pictures[(size_t) type], s.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
