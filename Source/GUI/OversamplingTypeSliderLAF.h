#pragma once

#include <JuceHeader.h>

#include <array>

/** Turns a slider into a click-to-cycle picture selector for the oversampling type: the slider
    takes no drags, each completed click advances the value by one and wraps after the number of
    allowed types, and the picture of the current type fills the slider. */
class OversamplingTypeSliderLAF : public juce::Component, public juce::LookAndFeel_V4, public juce::Timer
{
public:
    OversamplingTypeSliderLAF();

    void timerCallback() override {}
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    /** How many types the selector cycles through (3, or 2 at high sample rates). */
    int numberOfTypes = 3;
    /** 1 once a press on the selector has been seen; the next paint without a press advances. */
    int pressedLatch = 0;

protected:
    /** True while a mouse source over the slider has a button down. */
    virtual bool isPressed (const juce::Slider& slider) const;

private:
    std::array<juce::Image, 3> pictures;
    juce::Component::SafePointer<juce::Slider> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingTypeSliderLAF)
};
