#pragma once

#include <JuceHeader.h>

#include "ButtonTypes.h"
#include "FilmStrip.h"

/** Draws a toggle button as frame 0 (off) or frame 1 (on) of a two-frame strip: the lamps of
    the main panel and the icon buttons of the top bar. In flash mode (the menu button) a press
    shows the on frame for about 200 ms whatever the toggle state. Each button needs its own
    object, which remembers the button, its laid-out size and its flash state. */
class ButtonsLAF : public juce::Component, public juce::LookAndFeel_V4, public juce::Timer, public juce::Label::Listener
{
public:
    ButtonsLAF();
    ~ButtonsLAF() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    /** Flash mode: a press on the button shows its on frame for four timer ticks (the owner
        calls this when the button goes down; a flash already running is not restarted). */
    void startFlash (juce::ToggleButton& button);

    /** Records type and loads its strip; a value without a strip records and loads nothing. */
    void setButtonType (ButtonTypes type);

    /** Replaces the frames with those of an embedded picture (nothing drawn if it fails to decode). */
    void loadStrip (const void* data, int numBytes);

    /** The frame the next paint of button draws, without starting a flash. */
    int getFrameToDraw (const juce::ToggleButton& button) const;

    /** The frames in use. */
    const FilmStrip& getFrames() const { return frames; }

    /** The ButtonTypes value last set. */
    int type = 0;
    /** 1 = flash mode: a press shows the on frame briefly (the menu button). */
    int momentary = 0;
    /** 1 while a flash runs. */
    int pressedLatch = 0;
    /** Flash mode: the frame drawn. */
    int flashFrame = 0;
    /** Flash mode: timer ticks so far. */
    int flashTicks = 0;
    /** The button's laid-out width and height; the owner writes them at every layout. */
    double buttonWidth = 85.0, buttonHeight = 84.0;
    /** 0 shows every button except the power button (type 0) in its off look. */
    int live = 1;

private:
    static constexpr float numFrames = 2.0f;
    FilmStrip frames;
    juce::Component::SafePointer<juce::ToggleButton> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonsLAF)
};
