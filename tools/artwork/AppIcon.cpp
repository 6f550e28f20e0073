#include "AppIcon.h"

#include "Hardware.h"

namespace artwork
{
std::unique_ptr<Picture> makeAppIcon (int size)
{
    auto picture = std::make_unique<Picture> (size, size);
    auto* cr = picture->context();
    const auto s = (double) size;
    const auto c = s * 0.5;

    // the tile: dark brushed metal with a thin light edge, as the panel
    const auto margin = s * 0.04, corner = s * 0.2;
    roundedRectangle (cr, margin, margin, s - 2.0 * margin, s - 2.0 * margin, corner);
    fillLinear (cr, 0, margin, 0, s - margin, { { 0.0, rgb (0x3c3e44) }, { 1.0, rgb (0x1e2024) } }, true);
    setColour (cr, rgb (0xffffff, 0.16));
    cairo_set_line_width (cr, s * 0.012);
    cairo_stroke (cr);

    // the LED ring around the knob, lit up to two thirds of its travel
    const int leds = 15;
    const auto ringRadius = s * 0.34, ledRadius = s * 0.026;
    for (int i = 0; i < leds; ++i)
    {
        const auto position = (double) i / (leds - 1);
        double x = 0.0, y = 0.0;
        pointAt (c, c, ringRadius, knobAngle (position), x, y);
        drawLed (cr, x, y, ledRadius, rgb (0xff3b2a), position <= 0.67 ? 1.0 : 0.0);
    }

    drawBlackKnob (cr, c, c, s * 0.25, knobAngle (0.67));
    return picture;
}
} // namespace artwork
