#pragma once

#include <JuceHeader.h>

#include "FilmStrip.h"
#include "KnobTypes.h"

#include <vector>

/** Geometry and value-box behaviour of one film-strip knob look. All sizes are shares of the
    control's laid-out width W and height H. Written in field order: frames; drawn width and
    centre (x share, height divisor); slider area; value box width, height and centre; value-box
    font factor; value-box behaviour. */
struct FilmStripKnobStyle
{
    /** How the value box below the knob behaves. */
    enum class ValueBox
    {
        permanentReadout, // always shown, red text on a clear background
        hoverFade, // shown while the pointer is over the knob, then fades out
        hoverHide // shown while the pointer is over the knob, then hidden at once
    };

    float numFrames = 1.0f;
    double pictureWidth = 1.0; // drawn width, share of W
    double centreX = 0.5; // picture centre, share of W
    double centreYDivisor = 2.0; // picture centre at H / divisor
    double sliderWidth = 1.0; // slider area, shares of W and H
    double sliderHeight = 1.0;
    double boxWidth = 0.75; // value box, shares of W and H
    double boxHeight = 0.25;
    double boxCentreX = 0.5;
    double boxCentreY = 0.9;
    double fontFactor = 0.16; // value-box font height: share of the slider's height (or of H for the readout)
    ValueBox valueBox = ValueBox::hoverFade;
};

/** An embedded picture: its bytes and their count. */
struct EmbeddedPicture
{
    const char* data = nullptr;
    int numBytes = 0;
};

/** The common look of the film-strip knobs and slide switches: draws the slider as the frame
    of its strip chosen by the slider position and manages the slider's value box (a readout
    that shows while the pointer is over the knob and then fades out). Each slider needs its own
    object, which remembers its slider, its value box and its laid-out size. */
class FilmStripKnobLAF : public juce::Component, public juce::LookAndFeel_V4, public juce::Timer, public juce::Label::Listener
{
public:
    /** Loads the strip of type 0 (the first of pictures) with the style's frame count. */
    FilmStripKnobLAF (const FilmStripKnobStyle& style, std::vector<EmbeddedPicture> pictures);
    ~FilmStripKnobLAF() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    void timerCallback() override;

    /** Replaces the frames with those of another embedded picture (nothing drawn if it fails to decode). */
    void loadStrip (const void* data, int numBytes);

    /** The frame shown at a slider position: roundf((N − 1) × position). */
    int getFrameIndex (double sliderPosProportional) const;

    /** The frames in use. */
    const FilmStrip& getFrames() const { return frames; }

    /** The value box made by createSliderTextBox (null before, or once the slider deleted it). */
    juce::Label* getValueBox() const { return valueBox.getComponent(); }

    /** Laid-out width and height of the control; the owner writes them at every layout. */
    double knobWidth = 85.0, knobHeight = 84.0;
    /** 1 until the first paint has set up the slider; the owner sets it again at every layout. */
    int setupPending = 1;

protected:
    /** Loads the strip of a KnobTypes value; a value without a strip keeps the frames. */
    void loadStripOfType (KnobTypes type);

    /** True while a pointer over the slider or its value box is pressed (or is a touch or pen),
        the value box is being edited, or any mouse button is down. */
    virtual bool isControlInUse() const;

    /** Steps 1 … 5 of the fade; returns false when the tick ends there. */
    bool advanceFade();

    const FilmStripKnobStyle style;
    const std::vector<EmbeddedPicture> pictures;
    FilmStrip frames;
    juce::Component::SafePointer<juce::Label> valueBox;
    juce::Component::SafePointer<juce::Slider> slider;
    juce::Font font { 17.0f, juce::Font::plain };
    int timerArmed = 0;
    int hoverCount = 0, lastHoverCount = -1;
    int fadeTicks = 0, fading = 0;
    int held = 0;

private:
    void setValueBoxColours();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnobLAF)
};
