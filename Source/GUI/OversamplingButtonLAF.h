#pragma once

#include <JuceHeader.h>

/** The oversampling button of the top bar: one picture for on, one for off, stretched to the
    button. The owner loads the pictures. */
class OversamplingButtonLAF : public juce::Component, public juce::LookAndFeel_V4
{
public:
    OversamplingButtonLAF() = default;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Shown while the button is on. */
    juce::Image pictureOn;
    /** Shown while the button is off. */
    juce::Image pictureOff;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingButtonLAF)
};
