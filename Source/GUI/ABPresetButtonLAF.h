#pragma once

#include <JuceHeader.h>

/** The A/B compare button (mode 0: shows which slot is active) and the copy button (mode 2:
    flashes its gold picture for 100 ms per click; its toggle state never shows). */
class ABPresetButtonLAF : public juce::Component, public juce::LookAndFeel_V4, public juce::Timer
{
public:
    ABPresetButtonLAF();
    ~ABPresetButtonLAF() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    /** Copy mode: a click shows the flash picture for 100 ms (the owner calls this on the click). */
    void startFlash (juce::ToggleButton& button);

    /** Loads the two pictures for the current mode and copy target. */
    void checkAndSetImages();

    /** 0 = A/B button, 2 = copy button. */
    int mode = 0;
    /** Copy mode: 1 = copies to A, 0 = copies to B. */
    int copyTarget = 0;
    /** Copy mode: 1 while the flash picture shows. */
    int flashing = 0;
    /** Millisecond counter when the flash began. */
    juce::uint32 flashStart = 0;
    /** A/B mode: shown when the button is on; copy mode: the flash picture. */
    juce::Image pictureOn;
    /** A/B mode: shown when the button is off; copy mode: the idle picture. */
    juce::Image pictureOff;

private:
    juce::Component::SafePointer<juce::ToggleButton> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABPresetButtonLAF)
};
