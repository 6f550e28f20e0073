/*
 * Renders control artwork as vertical film strips. Each maker allocates one Picture whose height
 * is the frame height times the number of frames, then passes drawStrip a lambda that paints a
 * single frame from its index and a position value. The knob strip turns that position into an
 * angle through knobAngle, and the LED ring turns it into a lit count. The selector, switch, lamp
 * and tape strips choose what to draw from the frame index alone.
 */
#include "Strips.h"

#include "Hardware.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
std::unique_ptr<Picture> makeKnobStrip (int frameWidth, int frameHeight, int numFrames, KnobStyle style)
{
    auto picture = std::make_unique<Picture> (frameWidth, frameHeight * numFrames);
    // The radius scales with the shorter side so the knob fits a frame that is not square: a 100 ×
    // 120 frame gives size 100 and a knob radius of 40.
    const auto size = (double) std::min (frameWidth, frameHeight);

    drawStrip (*picture, frameWidth, frameHeight, numFrames, [&] (cairo_t* cr, int, double position)
               {
            const auto cx = frameWidth * 0.5, cy = frameHeight * 0.5, angle = knobAngle (position);
            switch (style)
            {
                case KnobStyle::blackFilter:
                    drawBlackKnob (cr, cx, cy, size * 0.40, angle);
                    break;
                case KnobStyle::silverDot:
                    drawSilverKnob (cr, cx, cy, size * 0.40, angle, Pointer::dot);
                    break;
                case KnobStyle::silverLine:
                    drawSilverKnob (cr, cx, cy, size * 0.40, angle, Pointer::line);
                    break;
            } });
    return picture;
}

std::unique_ptr<Picture> makeSelectorStrip (int frameWidth, int frameHeight, const std::vector<double>& angles)
{
    // Frame i shows angles[i], so the strip has exactly as many frames as angles, in the order
    // given.
    const auto numFrames = (int) angles.size();
    auto picture = std::make_unique<Picture> (frameWidth, frameHeight * numFrames);
    const auto size = (double) std::min (frameWidth, frameHeight);

    drawStrip (*picture, frameWidth, frameHeight, numFrames, [&] (cairo_t* cr, int frame, double)
               { drawPointerKnob (cr, frameWidth * 0.5, frameHeight * 0.5, size * 0.42, angles[(size_t) frame]); });
    return picture;
}

// the slot sits in the upper part of the frame; the panel prints the position marks below it
static constexpr int switchFrameWidth = 173, switchFrameHeight = 92;
static constexpr double switchSlotCentreY = 30.0, switchSlotHeight = 28.0, switchBallTravel = 32.0;

std::unique_ptr<Picture> makeSlideSwitchStrip()
{
    auto picture = std::make_unique<Picture> (switchFrameWidth, switchFrameHeight * 3);

    drawStrip (*picture, switchFrameWidth, switchFrameHeight, 3, [] (cairo_t* cr, int frame, double)
               {
            const auto cx = switchFrameWidth * 0.5;
            // The slot fits the ball's full travel each way plus one slot height and 6 px: 2 × 32
            // + 28 + 6 = 98 px, spanning x 37.5 to 135.5 around the centre 86.5.
            const auto slotWidth = 2.0 * switchBallTravel + switchSlotHeight + 6.0;
            // frame − 1 puts the ball centre at x 54.5, 86.5 and 118.5 for frames 0, 1 and 2, each
            // outer one 17 px from its slot end; the slot's top edge is at 30 − 14 = 16.
            drawSlideSwitch (cr, cx - slotWidth * 0.5, switchSlotCentreY - switchSlotHeight * 0.5, slotWidth, switchSlotHeight, cx + (frame - 1) * switchBallTravel); });
    return picture;
}

std::unique_ptr<Picture> makeLedRingStrip (int frameWidth, int frameHeight, double centreY, double ringRadius, double ledRadius, int numLeds, const Colour& colour)
{
    constexpr int numFrames = 80;
    auto picture = std::make_unique<Picture> (frameWidth, frameHeight * numFrames);

    drawStrip (*picture, frameWidth, frameHeight, numFrames, [&] (cairo_t* cr, int, double position)
               {
            // the lit arc grows continuously: the leading LED fades in between frames
            const auto litLeds = position * numLeds;
            for (int i = 0; i < numLeds; ++i)
            {
                double x, y;
                // i / (numLeds − 1) spreads the LEDs over the angles a knob position from 0 to 1
                // gets, so the first and last LEDs sit at the two ends of the knob's travel.
                pointAt (frameWidth * 0.5, centreY, ringRadius, knobAngle (i / (numLeds - 1.0)), x, y);
                // Brightness is how far the lit count has passed this LED, clamped to 0…1: at
                // position 0.5 with 11 LEDs the count is 5.5, so LEDs 0 to 4 are full, LED 5 is at
                // half and the rest are dark.
                drawLed (cr, x, y, ledRadius, colour, std::clamp (litLeds - i, 0.0, 1.0));
            } });
    return picture;
}

std::unique_ptr<Picture> makeLampStrip (int frameWidth, int frameHeight, double lampRadius, const Colour& colour)
{
    auto picture = std::make_unique<Picture> (frameWidth, frameHeight * 2);

    drawStrip (*picture, frameWidth, frameHeight, 2, [&] (cairo_t* cr, int frame, double)
               { drawLamp (cr, frameWidth * 0.5, frameHeight * 0.5, lampRadius, colour, frame == 1); });
    return picture;
}

std::unique_ptr<Picture> makeTapeStrip (int frameWidth, int frameHeight, const std::string& text)
{
    auto picture = std::make_unique<Picture> (frameWidth, frameHeight * 2);

    drawStrip (*picture, frameWidth, frameHeight, 2, [&] (cairo_t* cr, int frame, double)
               {
            if (frame != 0)
                return; // the second frame stays clear so the printed legend shows

            // a strip of paper tape, slightly skewed, with torn ends
            const double w = frameWidth, h = frameHeight, inset = 3.0;
            // Translating to the centre, rotating and translating back tilts the tape about the
            // middle of the frame; the save and the matching restore keep that rotation from
            // reaching whatever is drawn next on this context.
            cairo_save (cr);
            cairo_translate (cr, w * 0.5, h * 0.5);
            cairo_rotate (cr, radians (-1.2));
            cairo_translate (cr, -w * 0.5, -h * 0.5);

            const double top = inset + 2.0, bottom = h - inset - 2.0;
            cairo_move_to (cr, inset + 2.0, top);
            cairo_line_to (cr, w - inset - 3.0, top);
            // The right end zigzags through nine points from top to bottom, even steps 4 px in and
            // odd ones on the edge, which gives the torn look; the left end does the same back up
            // with 3.5 px.
            for (int i = 0; i <= 8; ++i)
                cairo_line_to (cr, w - inset - ((i % 2) ? 0.0 : 4.0), top + (bottom - top) * i / 8.0);
            cairo_line_to (cr, inset + 3.0, bottom);
            for (int i = 8; i >= 0; --i)
                cairo_line_to (cr, inset + ((i % 2) ? 0.0 : 3.5), top + (bottom - top) * i / 8.0);
            cairo_close_path (cr);

            fillLinear (cr, 0, top, 0, bottom, { { 0.0, rgb (0xefe6c8) }, { 1.0, rgb (0xd9ceaa) } }, true);
            setColour (cr, rgb (0x6a5e40, 0.5));
            cairo_set_line_width (cr, 1.0);
            cairo_stroke (cr);

            // Drawn before the restore, so the text tilts with the tape.
            drawText (cr, text, w * 0.5, h * 0.5, h * 0.42, rgb (0x1a1c40), Align::centre, true);
            cairo_restore (cr); });
    return picture;
}
} // namespace artwork
