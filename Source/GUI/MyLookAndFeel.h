#pragma once

#include <JuceHeader.h>

/** The preset list's combo box and pop-up menu: the framework's dark scheme with the menu items
    on a background colour of our own, item text as tall as the item and the arrow zone of the
    combo box 25 pixels from the right. */
class MyLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MyLookAndFeel() = default;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** Fill of the combo box and of every menu item (the editor sets darkgrey). */
    juce::Colour backgroundColour { 0x00000000 };
    /** 1 once the user has opened the menu (or stepped with an arrow); the preset bar sets it. */
    int menuShown = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyLookAndFeel)
};
