/*
 * Makes a disabled slider cycle through the oversampling types by clicks and paints each type's
 * picture. attachTo must come first: it installs the look and registers this object as a mouse
 * listener. detach, which the destructor also runs, undoes both.
 */
#include "OversamplingTypeSliderLAF.h"

#include "FilmStrip.h"

#include <BinaryData.h>

OversamplingTypeSliderLAF::OversamplingTypeSliderLAF()
    : pictures { FilmStrip::loadPicture (BinaryData::osTypeVintage_png, BinaryData::osTypeVintage_pngSize),
                 FilmStrip::loadPicture (BinaryData::osTypeIntel_png, BinaryData::osTypeIntel_pngSize),
                 FilmStrip::loadPicture (BinaryData::osTypeHd_png, BinaryData::osTypeHd_pngSize) }
{
}

OversamplingTypeSliderLAF::~OversamplingTypeSliderLAF() { detach(); }

void OversamplingTypeSliderLAF::attachTo (juce::Slider& selector)
{
    // Releasing any earlier slider first means one look never listens to two sliders.
    detach();
    slider = &selector;

    // the slider takes no drags (a disabled slider still hears the mouse)
    selector.setEnabled (false);
    selector.setLookAndFeel (this);
    selector.addMouseListener (this, false);
}

void OversamplingTypeSliderLAF::detach()
{
    if (slider != nullptr)
    {
        // The slider is a SafePointer, so a slider deleted before this look makes this block a
        // no-op instead of touching freed memory.
        slider->removeMouseListener (this);
        slider->setLookAndFeel (nullptr);
    }

    slider = nullptr;
}

void OversamplingTypeSliderLAF::mouseUp (const juce::MouseEvent&)
{
    if (slider != nullptr)
        advance (*slider);
}

void OversamplingTypeSliderLAF::advance (juce::Slider& selector) const
{
    auto next = (int) selector.getValue() + 1;
    // The value wraps at numberOfTypes, not at the picture count. With numberOfTypes 2, value 1
    // goes back to 0 and the third picture is never reached.
    if (next >= numberOfTypes)
        next = 0;
    selector.setValue (next, juce::sendNotification);
}

void OversamplingTypeSliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float, juce::Slider& s)
{
    const auto type = (int) s.getValue();
    // A value outside the three pictures, or a picture that failed to decode, draws nothing.
    if (type >= 0 && type < (int) pictures.size() && pictures[(size_t) type].isValid())
        g.drawImage (pictures[(size_t) type], s.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
