#pragma once

#include <JuceHeader.h>

#include <array>

/** Turns a slider into a click-to-cycle picture selector for the oversampling type: the slider
    takes no drags, each completed click advances the value by one and wraps after the number of
    allowed types, and the picture of the current type fills the slider. Drawing only draws: the
    clicks arrive as mouse events once the look is attached to its slider. */
class OversamplingTypeSliderLAF : public juce::Component, public juce::LookAndFeel_V4, public juce::Timer
{
public:
    OversamplingTypeSliderLAF();

    ~OversamplingTypeSliderLAF() override;

    /** Draws the slider with this look, disables its dragging and listens to its clicks. */
    void attachTo (juce::Slider& selector);

    /** Stops listening to the slider's clicks and gives it back its own look. */
    void detach();

    /** The release of a click on the attached slider: advances the type. */
    void mouseUp (const juce::MouseEvent&) override;

    /** Moves the slider to the next type, after the last allowed type back to the first. */
    void advance (juce::Slider& selector) const;

    void timerCallback() override {}
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

    /** How many types the selector cycles through (3, or 2 at high sample rates). */
    int numberOfTypes = 3;

private:
    std::array<juce::Image, 3> pictures;
    juce::Component::SafePointer<juce::Slider> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingTypeSliderLAF)
};
