/*
 * Tests the film-strip look-and-feels that draw the panel's knobs and switches. A factory table
 * builds each look with its expected frame count, and `DrawnKnob` attaches a look to a rotary
 * slider sized as the panel sizes it, then paints it into an image. The tests cover frame-index
 * rounding, strip choice by knob type, drawing and the empty drawing after a failed load,
 * value-box layout and colours, and the fade timer. A final test drives the oversampling selector
 * with synthetic mouse releases to check that each click advances and wraps its value.
 */
#include <JuceHeader.h>

#include <gtest/gtest.h>

#include "GUI/DelayKnobLAF.h"
#include "GUI/DriveKnobLAF.h"
#include "GUI/ENVKnobLAF.h"
#include "GUI/EnvRouteKnobLAF.h"
#include "GUI/FilterKnobLAF.h"
#include "GUI/OutMixKnobLAF.h"
#include "GUI/OversamplingTypeSliderLAF.h"
#include "GUI/PeakNotchShapeTypeLAF.h"
#include "GUI/ResKnobLAF.h"
#include "GUI/ThreeStateKnob.h"

#include <functional>
#include <memory>

namespace
{
// `make` builds a fresh look for each test, so strips and value boxes from one test never carry
// over into another.
struct KnobCase
{
    const char* name;
    std::function<std::unique_ptr<FilmStripKnobLAF>()> make;
    int frames;
};

const KnobCase knobCases[] = {
    { "FilterKnobLAF", []
      { return std::make_unique<FilterKnobLAF>(); },
      180 },
    { "DriveKnobLAF", []
      { return std::make_unique<DriveKnobLAF>(); },
      180 },
    { "OutMixKnobLAF", []
      { return std::make_unique<OutMixKnobLAF>(); },
      180 },
    { "ResKnobLAF", []
      { return std::make_unique<ResKnobLAF>(); },
      140 },
    { "ENVKnobLAF", []
      { return std::make_unique<ENVKnobLAF>(); },
      160 },
    { "DelayKnobLAF", []
      { return std::make_unique<DelayKnobLAF>(); },
      140 },
    { "EnvRouteKnobLAF", []
      { return std::make_unique<EnvRouteKnobLAF>(); },
      2 },
    { "ThreeStateKnob", []
      { return std::make_unique<ThreeStateKnob>(); },
      3 },
    { "PeakNotchShapeTypeLAF", []
      { return std::make_unique<PeakNotchShapeTypeLAF>(); },
      6 },
};

/** A rotary slider drawn by a look, laid out as the panel does it. */
struct DrawnKnob
{
    // The knob size goes into the look before the slider is attached and laid out, because the
    // look's layout and drawing use these sizes.
    DrawnKnob (FilmStripKnobLAF& look, int w, int h)
    {
        look.knobWidth = w;
        look.knobHeight = h;
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setLookAndFeel (&look);
        slider.setBounds (0, 0, w, h);
    }
    // Clears the slider's look before the slider goes away; each test declares the look before the
    // knob, so the knob is destroyed first.
    ~DrawnKnob() { slider.setLookAndFeel (nullptr); }

    juce::Image draw()
    {
        // The image starts fully transparent, so any pixel that `isBlank` finds with alpha was
        // painted by the slider.
        juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, false);
        return image;
    }

    juce::Slider slider;
};

bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

// The index is round((frames − 1) × position); for 180 frames, position 0.5 gives roundf(89.5) =
// 90.
TEST (KnobLooks, FrameIndexIsTheRoundedPositionOverTheStrip)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);
        const auto look = c.make();
        EXPECT_EQ (look->getFrames().getNumFrames(), c.frames);
        EXPECT_EQ (look->getFrameIndex (0.0), 0);
        EXPECT_EQ (look->getFrameIndex (1.0), c.frames - 1);
        EXPECT_EQ (look->getFrameIndex (0.5), (int) std::roundf ((float) (c.frames - 1) * 0.5f));
    }
}

// With the same rounding, three frames give round(2 × 0.25) = round(0.5) = 1 and round(2 × 0.249)
// = 0, so a switch changes frame half way between its positions.
TEST (KnobLooks, SwitchesChangeFrameHalfWayBetweenPositions)
{
    EnvRouteKnobLAF route;
    EXPECT_EQ (route.getFrameIndex (0.49), 0);
    EXPECT_EQ (route.getFrameIndex (0.5), 1);

    ThreeStateKnob threeState;
    EXPECT_EQ (threeState.getFrameIndex (0.249), 0);
    EXPECT_EQ (threeState.getFrameIndex (0.25), 1);
    EXPECT_EQ (threeState.getFrameIndex (0.749), 1);
    EXPECT_EQ (threeState.getFrameIndex (0.75), 2);

    PeakNotchShapeTypeLAF shape;
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ (shape.getFrameIndex (step / 5.0), step);
}

// Every look here starts on the low-cut strip, whose width is read so it can be checked again
// after the type changes.
TEST (KnobLooks, TypesSelectTheirStripAndUnknownTypesKeepTheFrames)
{
    FilterKnobLAF look;
    const auto lowCutWidth = look.getFrames().getFrame (0).getWidth();
    look.setKnobType (KnobType3);
    EXPECT_EQ (look.getFrames().getFrame (0).getWidth(), 227); // the high-cut strip is a pixel narrower
    // An out-of-range type keeps the strip that was selected last rather than clearing it.
    look.setKnobType ((KnobTypes) 7);
    EXPECT_EQ (look.getFrames().getFrame (0).getWidth(), 227);
    look.setKnobType (KnobType0);
    EXPECT_EQ (look.getFrames().getFrame (0).getWidth(), lowCutWidth);
}

// Drawing at the maximum must leave visible pixels; after an unreadable picture leaves zero
// frames, the same slider must paint nothing at all.
TEST (KnobLooks, EveryLookDrawsItsFrameAndAFailedPictureDrawsNothing)
{
    const char garbage[] = "not a picture";
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.name);
        auto look = c.make();
        DrawnKnob knob (*look, 80, 90);
        knob.slider.setValue (knob.slider.getMaximum());
        EXPECT_FALSE (isBlank (knob.draw()));

        look->loadStrip (garbage, (int) sizeof (garbage));
        EXPECT_EQ (look->getFrames().getNumFrames(), 0);
        knob.slider.setValue (knob.slider.getMinimum());
        // the value box is hidden (or clear, for the readout), so nothing at all shows
        if (auto* box = look->getValueBox())
            box->setText ({}, juce::dontSendNotification);
        EXPECT_TRUE (isBlank (knob.draw()));
    }
}

// The filter knob's text box comes from fractions of its 114 × 140 bounds; its readout font is 9%
// of the knob height, 12.6 pixels.
TEST (KnobLooks, ValueBoxIsPlacedAndStyledAsTheLookSays)
{
    FilterKnobLAF filter;
    DrawnKnob knob (filter, 114, 140);
    const auto layout = filter.getSliderLayout (knob.slider);
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (0, 0, 114, 140));
    // 0.45 W × 0.1 H centred on (0.5 W, 0.94 H), truncated
    EXPECT_EQ (layout.textBoxBounds, juce::Rectangle<int> (57 - 25, 131 - 7, 51, 14));

    knob.draw();
    auto* readout = filter.getValueBox();
    ASSERT_NE (readout, nullptr);
    EXPECT_TRUE (readout->isVisible());
    EXPECT_EQ (readout->findColour (juce::Label::textColourId), juce::Colours::red.withAlpha ((juce::uint8) 0xcc));
    EXPECT_EQ (readout->findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_FLOAT_EQ (readout->getFont().getHeight(), 0.09f * 140.0f);

    DelayKnobLAF delay;
    DrawnKnob small (delay, 29, 30);
    const auto delayLayout = delay.getSliderLayout (small.slider);
    // The small delay knob draws in the top-left 14 × 15 pixels of its 29 × 30 bounds, with a
    // full-width text box 12 pixels tall centred at (14, 25).
    EXPECT_EQ (delayLayout.sliderBounds, juce::Rectangle<int> (0, 0, 14, 15));
    EXPECT_EQ (delayLayout.textBoxBounds, juce::Rectangle<int> (14 - 14, 25 - 6, 29, 12));

    small.draw();
    auto* box = delay.getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->isVisible());
    // Unlike the filter readout, the delay box stays hidden after drawing and has a translucent
    // black background behind white text.
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colour (0x99000000));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::white);
}

namespace
{
/** A drive look whose "in use" answer the test sets. */
struct IdleDriveLook : public DriveKnobLAF
{
    // Lets the test decide whether the control counts as in use, so the fade can be driven by
    // calling the timer directly instead of moving the mouse.
    bool inUse = false;
    bool isControlInUse() const override { return inUse; }
};
} // namespace

// While the control is in use, twenty timer ticks leave the box fully opaque.
TEST (KnobLooks, ValueBoxFadesOutAfterUseAndStaysWhileInUse)
{
    IdleDriveLook look;
    DrawnKnob knob (look, 65, 77);
    knob.draw();
    auto* box = look.getValueBox();
    ASSERT_NE (box, nullptr);

    box->setVisible (true);
    box->setAlpha (1.0f);

    look.inUse = true;
    for (int tick = 0; tick < 20; ++tick)
        look.timerCallback();
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);

    // five waiting ticks, then 0.02 less alpha per tick until the box hides
    look.inUse = false;
    for (int tick = 0; tick < 5; ++tick)
        look.timerCallback();
    EXPECT_FLOAT_EQ (box->getAlpha(), 1.0f);
    look.timerCallback();
    EXPECT_LT (box->getAlpha(), 1.0f);
    // At 0.02 per tick, fading from 1.0 takes about 50 ticks, so 60 is enough; the timer must also
    // stop once the box is hidden.
    for (int tick = 0; tick < 60 && box->isVisible(); ++tick)
        look.timerCallback();
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (look.isTimerRunning());
}

namespace
{
// Paints the slider into a throw-away image; it is used only to show that painting alone leaves
// the value as it was.
void paint (juce::Slider& slider)
{
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (image);
    slider.paintEntireComponent (g, false);
}

/** A left-button release over the slider, as the mouse delivers it. */
juce::MouseEvent releaseOver (juce::Slider& slider)
{
    const auto now = juce::Time::getCurrentTime();
    // A single click, not dragged, at the slider's origin, with press and release at the same
    // moment.
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, {}, now, 1, false };
}
} // namespace

// The slider has whole-number values 0 to 2, so three clicks go 0 → 1 → 2 → 0.
TEST (OversamplingSelector, EachCompletedClickAdvancesTheTypeAndWraps)
{
    OversamplingTypeSliderLAF look;
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (0.0, 2.0, 1.0);
    slider.setBounds (0, 0, 55, 19);
    // Attaching installs the look on the slider and disables the slider, so only clicks passed to
    // the look change the value.
    look.attachTo (slider);

    const auto click = [&]
    { look.mouseUp (releaseOver (slider)); }; // the release the slider's mouse listener hears

    EXPECT_FALSE (slider.isEnabled()) << "the selector takes no drags";
    EXPECT_EQ (&slider.getLookAndFeel(), &look);

    for (int i = 0; i < 3; ++i)
        paint (slider);
    EXPECT_EQ (slider.getValue(), 0.0) << "painting changes nothing";

    click();
    EXPECT_EQ (slider.getValue(), 1.0);
    click();
    EXPECT_EQ (slider.getValue(), 2.0);
    click();
    EXPECT_EQ (slider.getValue(), 0.0);

    // with two types allowed, type 1 goes back to 0
    look.numberOfTypes = 2;
    click();
    EXPECT_EQ (slider.getValue(), 1.0);
    click();
    EXPECT_EQ (slider.getValue(), 0.0);

    // Detaching must take the look back off the slider.
    look.detach();
    EXPECT_NE (&slider.getLookAndFeel(), &look);
}
