/*
 * Checks the button and menu looks in two ways. Some tests call their frame choice and timers
 * directly; others paint components into transparent ARGB images and probe pixel alpha. Lamp looks
 * pick frame 1 or 0 from the toggle state and their live flag. Flash looks run a timer, and the
 * tests tick it by calling timerCallback by hand, so no message loop is needed. Each test that
 * attaches a look to a component detaches it again with setLookAndFeel(nullptr).
 */
#include <JuceHeader.h>

#include <gtest/gtest.h>

#include "GUI/ABPresetButtonLAF.h"
#include "GUI/ButtonsLAF.h"
#include "GUI/MyLookAndFeel.h"
#include "GUI/OversamplingButtonLAF.h"

namespace
{
// Paints c and its children into a cleared ARGB image of c's size. Pixels nothing drew keep alpha
// 0, which the tests use to find the drawn areas.
juce::Image paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace

TEST (ButtonLooks, LampsShowTheirStateOnlyWhileLiveExceptThePowerButton)
{
    ButtonsLAF look;
    look.setButtonType (ButtonTypes::ledGreen);
    juce::ToggleButton lamp;
    lamp.setToggleState (true, juce::dontSendNotification);

    // With live at its initial value, a lamp that is on draws frame 1. Setting live to 0 drops it
    // to frame 0 even though the button is still toggled on.
    EXPECT_EQ (look.getFrameToDraw (lamp), 1);
    look.live = 0;
    EXPECT_EQ (look.getFrameToDraw (lamp), 0);

    // The power button ignores live. With live still 0 it shows frame 1 while on and frame 0 while
    // off.
    look.setButtonType (ButtonTypes::powerButton);
    EXPECT_EQ (look.getFrameToDraw (lamp), 1);
    lamp.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (look.getFrameToDraw (lamp), 0);
}

TEST (ButtonLooks, UnknownButtonTypesAreIgnored)
{
    ButtonsLAF look;
    look.setButtonType (ButtonTypes::ledRed);
    // 12 names no button type, so the type and frames stay those of ledRed, whose first frame is
    // 46 pixels wide. A known type such as shapeTapeTwo does switch, to frames 49 high.
    look.setButtonType ((ButtonTypes) 12);
    EXPECT_EQ (look.type, ButtonTypes::ledRed);
    EXPECT_EQ (look.getFrames().getFrame (0).getWidth(), 46);

    look.setButtonType (ButtonTypes::shapeTapeTwo);
    EXPECT_EQ (look.type, ButtonTypes::shapeTapeTwo);
    EXPECT_EQ (look.getFrames().getFrame (0).getHeight(), 49);
}

TEST (ButtonLooks, FlashModeShowsTheOnFrameForFourTicksWhateverTheState)
{
    ButtonsLAF look;
    look.setButtonType (ButtonTypes::menuButton);
    // The bounds and buttonWidth/buttonHeight are made to match, so the frame is drawn at the
    // button's own size.
    look.momentary = 1;
    juce::ToggleButton menu;
    menu.setLookAndFeel (&look);
    menu.setBounds (0, 0, 31, 19);
    look.buttonWidth = 31;
    look.buttonHeight = 19;

    paint (menu);
    EXPECT_EQ (look.getFrameToDraw (menu), 0);
    EXPECT_FALSE (look.isTimerRunning()) << "painting starts nothing";

    look.startFlash (menu);
    look.startFlash (menu); // a second press while flashing does not restart it
    EXPECT_EQ (look.flashFrame, 1);
    EXPECT_TRUE (look.isTimerRunning());

    // Three ticks keep frame 1 showing. The fourth ends the flash, stops the timer and clears
    // pressedLatch, and the menu button's own state is off throughout.
    for (int tick = 0; tick < 3; ++tick)
        look.timerCallback();
    EXPECT_EQ (look.getFrameToDraw (menu), 1);
    look.timerCallback();
    EXPECT_EQ (look.getFrameToDraw (menu), 0);
    EXPECT_FALSE (look.isTimerRunning());
    EXPECT_EQ (look.pressedLatch, 0);

    menu.setLookAndFeel (nullptr);
}

TEST (ButtonLooks, LampPictureFillsTheWidthCentredVertically)
{
    ButtonsLAF look;
    look.setButtonType (ButtonTypes::powerButton);
    look.buttonWidth = 60;
    look.buttonHeight = 60;
    juce::ToggleButton power;
    power.setLookAndFeel (&look);
    power.setBounds (0, 0, 60, 60);

    // the 120 × 76 frame drawn 60 wide is 38 high: rows 11 … 48
    const auto image = paint (power);
    // Reports whether any of the 60 pixels in row y was drawn. Row 30 lies inside the picture;
    // rows 5 and 54 lie outside it.
    const auto rowHasPixels = [&] (int y)
    {
        for (int x = 0; x < 60; ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
        return false;
    };
    EXPECT_FALSE (rowHasPixels (5));
    EXPECT_TRUE (rowHasPixels (30));
    EXPECT_FALSE (rowHasPixels (54));

    power.setLookAndFeel (nullptr);
}

TEST (ButtonLooks, CopyButtonFlashesOnRequestAndIgnoresItsToggleState)
{
    ABPresetButtonLAF look;
    // The pictures for mode 2 with copyTarget 1 must load before flashing is tested.
    look.mode = 2;
    look.copyTarget = 1;
    look.checkAndSetImages();
    ASSERT_TRUE (look.pictureOn.isValid());
    ASSERT_TRUE (look.pictureOff.isValid());

    juce::ToggleButton copy;
    copy.setLookAndFeel (&look);
    copy.setBounds (0, 0, 31, 19);
    copy.setToggleState (true, juce::dontSendNotification);

    paint (copy);
    EXPECT_EQ (look.flashing, 0);

    look.startFlash (copy);
    EXPECT_EQ (look.flashing, 1);
    EXPECT_TRUE (look.isTimerRunning());
    paint (copy);
    EXPECT_EQ (look.flashing, 1) << "painting neither starts nor ends the flash";

    // One tick ends this look's flash, unlike the four ticks ButtonsLAF needs. The copy button's
    // toggle state, on here, plays no part.
    look.timerCallback();
    EXPECT_EQ (look.flashing, 0);
    EXPECT_FALSE (look.isTimerRunning());

    copy.setLookAndFeel (nullptr);
}

TEST (ButtonLooks, PicturesAreChosenByModeAndCopyTarget)
{
    ABPresetButtonLAF look;
    // A fresh ABPresetButtonLAF reports 20 x 20 bounds and, at its default mode, gives a valid lit
    // and unlit picture.
    EXPECT_EQ (look.getBounds(), juce::Rectangle<int> (0, 0, 20, 20));

    look.checkAndSetImages();
    const auto aLit = look.pictureOn, bLit = look.pictureOff;
    EXPECT_TRUE (aLit.isValid() && bLit.isValid());

    look.mode = 2;
    look.copyTarget = 0;
    look.checkAndSetImages();
    const auto toBFlash = look.pictureOn;
    look.copyTarget = 1;
    look.checkAndSetImages();
    // Comparing pixel-data pointers shows which picture is loaded. copyTarget 0 and 1 use
    // different pictures, and neither is the default mode's lit picture.
    EXPECT_NE (look.pictureOn.getPixelData(), toBFlash.getPixelData());
    EXPECT_NE (look.pictureOn.getPixelData(), aLit.getPixelData());

    // an unknown mode keeps the pictures
    const auto before = look.pictureOn;
    look.mode = 5;
    look.checkAndSetImages();
    EXPECT_EQ (look.pictureOn.getPixelData(), before.getPixelData());
}

TEST (ButtonLooks, OversamplingButtonWithoutPicturesDrawsNothing)
{
    OversamplingButtonLAF look;
    juce::ToggleButton button;
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 30, 19);
    // With no pictures given, the look leaves every pixel of the 30 x 19 button transparent.
    const auto image = paint (button);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}

TEST (MenuLook, ComboBoxArrowSitsTwentyFivePixelsFromTheRight)
{
    MyLookAndFeel look;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (image);
        // Draws an unfocused 100 x 20 box with a white arrow and a transparent outline, so the
        // arrow is what shows as opaque pixels.
        look.drawComboBox (g, 100, 20, false, 0, 0, 100, 20, box);
    }

    // Rows 2 to 17 are scanned for pixels more than half opaque. Their extent must start at x 77
    // or 78 and end at x 91 or 92, allowing one pixel of anti-aliasing at each side.
    int left = 100, right = -1;
    for (int y = 2; y < 18; ++y)
        for (int x = 0; x < 100; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                left = std::min (left, x), right = std::max (right, x);
    EXPECT_GE (left, 77);
    EXPECT_LE (left, 78);
    EXPECT_GE (right, 91);
    EXPECT_LE (right, 92);
}

TEST (MenuLook, MenuItemsFillTheirBackgroundAndChangeNothingElse)
{
    MyLookAndFeel look;
    look.backgroundColour = juce::Colour (0xff555555);
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        // Draws an active, unhighlighted, unticked item named Default. The pixel at (118, 1), near
        // the top right corner, must be exactly the background colour, and menuShown must stay 0.
        look.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, true, false, false, false, "Default", {}, nullptr, nullptr);
    }
    EXPECT_EQ (look.menuShown, 0) << "drawing an item is no sign that the user opened the menu";
    EXPECT_EQ (image.getPixelAt (118, 1), juce::Colour (0xff555555));
}
