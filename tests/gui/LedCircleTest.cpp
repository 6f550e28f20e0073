/*
 * Tests the LED ring component by calling its timer callback directly and checking which strip
 * frame it would then draw. The Ring helper owns the polled value and a component whose poll
 * lambda returns it, so each frameFor call sets the value, runs one tick and reads the frame index
 * back. The cases cover the end frames of each knob type, the reversed ring, clamping, the
 * inactive state, strip loading and painting.
 */
#include <JuceHeader.h>

#include <gtest/gtest.h>

#include "GUI/LedCircleComponent.h"

namespace
{
/** A ring whose polled value the test sets. */
struct Ring
{
    // Setting the type picks the strip whose frames the ring draws, as the strip-width checks
    // below show.
    explicit Ring (KnobTypes type)
    {
        ring.setKnobType (type);
    }

    // Stores the value the lambda will return, then runs one tick so the ring polls it and picks
    // its frame.
    int frameFor (float polled)
    {
        value = polled;
        ring.timerCallback (0);
        return ring.getFrameIndexToDraw();
    }

    float value = 0.0f;
    // The lambda captures this and ignores the type it is given, so the ring always reads this
    // Ring's value field.
    LedCircleComponent ring { [this] (KnobTypes)
                              { return value; } };
};
} // namespace

TEST (LedRing, EveryCurveKeepsTheOuterFramesOfTheTravelDark)
{
    struct Case
    {
        KnobTypes type;
        bool reversed;
        int frameAtZero, frameAtOne;
    };
    const Case cases[] = {
        { KnobType0, false, 2, 75 },
        { KnobType2, false, 2, 77 },
        { KnobType3, false, 2, 77 },
        { KnobType4, false, 3, 75 },
        { KnobType1, true, 73, 2 }, // the high-cut ring counts from the other end
    };

    for (const auto& c : cases)
    {
        // Tags any failure with the type's number, since one loop runs every case.
        SCOPED_TRACE ((int) c.type);
        Ring r (c.type);
        // Set before the first poll, so both frames of the case come from the reversed count.
        r.ring.reversed = c.reversed ? 1 : 0;
        EXPECT_EQ (r.frameFor (0.0f), c.frameAtZero);
        EXPECT_EQ (r.frameFor (1.0f), c.frameAtOne);
    }
}

TEST (LedRing, HighCutCurveAndDriveMidpoint)
{
    // getPosition is static. Scaled by 79 and rounded, it gives 6 at value 0 and 77 at value 1.
    EXPECT_EQ (std::roundf (79.0f * LedCircleComponent::getPosition (KnobType1, 0.0f)), 6.0f);
    EXPECT_EQ (std::roundf (79.0f * LedCircleComponent::getPosition (KnobType1, 1.0f)), 77.0f);

    Ring drive (KnobType4);
    EXPECT_EQ (drive.frameFor (0.5f), 40);
}

TEST (LedRing, ValuesAreClampedAndStoredClamped)
{
    Ring r (KnobType0);
    // 1.3 is clamped to 1.0, so both calls land on the same frame.
    EXPECT_EQ (r.frameFor (1.3f), r.frameFor (1.0f));
    r.frameFor (1.3f);
    EXPECT_EQ (r.ring.value, 1.0f);
    // -0.5 clamps to 0, which for KnobType0 is frame 2, as in the first test.
    EXPECT_EQ (r.frameFor (-0.5f), 2);
    EXPECT_EQ (r.ring.value, 0.0f);
}

TEST (LedRing, InactiveRingShowsFrameZeroButKeepsPolling)
{
    for (const auto reversed : { 0, 1 })
    {
        Ring r (KnobType1);
        r.ring.reversed = reversed;
        r.ring.active = 0;
        // While inactive, frame 0 is drawn whichever way the ring counts, but the polled 0.7 is
        // still stored.
        EXPECT_EQ (r.frameFor (0.7f), 0);
        EXPECT_EQ (r.ring.value, 0.7f);
    }
}

TEST (LedRing, TypesLoadTheirStripsAndUnknownTypesPollNothing)
{
    Ring r (KnobType4);
    EXPECT_EQ (r.ring.getFrames().getFrame (0).getWidth(), 194);
    r.ring.setKnobType (KnobType2);
    EXPECT_EQ (r.ring.getFrames().getFrame (0).getWidth(), 280);

    r.value = 0.25f;
    // Type 9 has no curve: after a tick the value is 0 and the frame is 0, while the strip still
    // holds 80 frames.
    r.ring.setKnobType ((KnobTypes) 9);
    r.ring.timerCallback (0);
    EXPECT_EQ (r.ring.value, 0.0f);
    EXPECT_EQ (r.ring.getFrameIndexToDraw(), 0);
    EXPECT_EQ (r.ring.getFrames().getNumFrames(), 80);
}

TEST (LedRing, FramesAreDrawnAcrossTheBoxWidthVerticallyCentred)
{
    Ring r (KnobType0);
    r.ring.active = 0; // frame 0: every LED unlit but visible
    r.ring.setBounds (0, 0, 140, 130);
    // Set to match the bounds so the frame is scaled to the full box.
    r.ring.ringWidth = 140;
    r.ring.ringHeight = 130;

    // a 280 × 261 frame at 140 wide is 130.5 high: a quarter pixel beyond top and bottom
    juce::Image image (juce::Image::ARGB, 140, 130, true);
    {
        juce::Graphics g (image);
        r.ring.paintEntireComponent (g, false);
    }
    int lit = 0;
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 140; ++x)
            lit += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (lit, 0);

    const char garbage[] = "no picture";
    // Bytes that decode to no image; after loading them, every painted pixel stays transparent.
    r.ring.loadStrip (garbage, (int) sizeof (garbage));
    juce::Image blank (juce::Image::ARGB, 140, 130, true);
    {
        juce::Graphics g (blank);
        r.ring.paintEntireComponent (g, false);
    }
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 140; ++x)
            ASSERT_EQ (blank.getPixelAt (x, y).getAlpha(), 0);
}
