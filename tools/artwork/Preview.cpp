/*
 * Builds a check picture of the whole panel. It paints the background at full size, then draws
 * each stretched picture and each strip frame at its control's box. Stretched pictures go first,
 * then rings, knobs, buttons and the top bar, so later ones cover earlier ones. Red hit-area
 * outlines are optional. The result is saved as a PNG, either whole or as a magnified crop. Every
 * named picture must be in the map, since std::map::at throws std::out_of_range for a missing key.
 */
#include "Preview.h"

#include <array>
#include <vector>

namespace artwork
{
namespace
{
    // One control: which strip and how many equal frames it holds, its box (centre cx, cy and size
    // w, h in base units), how the picture sits in that box, and which frame to show.
    struct Placement
    {
        std::string picture;
        int frames;
        double cx, cy, w, h;
        double widthFactor, centreX, centreYDivisor; // drawn width = factor × w, centre (centreX × w, h / divisor)
        int frame;
    };

    void drawFrame (cairo_t* cr, Picture& strip, int frames, int frame, double left, double top, double dw)
    {
        // The strip holds its frames stacked vertically, so each frame is height / frames tall.
        const auto fh = strip.getHeight() / frames;
        // The drawn height keeps the frame's aspect ratio for the requested width.
        const auto dh = dw * fh / strip.getWidth();
        // Only the chosen frame's rows are taken, so neighbouring frames can't bleed in.
        auto* surface = strip.createRowsSurface (frame * fh, fh);
        cairo_save (cr);
        cairo_translate (cr, left, top);
        cairo_scale (cr, dw / strip.getWidth(), dh / fh);
        cairo_set_source_surface (cr, surface, 0, 0);
        cairo_paint (cr);
        cairo_restore (cr);
        // The surface is destroyed after the restore, once painting no longer needs it.
        cairo_surface_destroy (surface);
    }
} // namespace

bool writePanelPreview (std::map<std::string, std::unique_ptr<Picture>>& pictures, const std::string& path, bool outlineHitAreas, const std::vector<double>& crop)
{
    auto& panel = *pictures.at ("panelBackground");
    // The preview is the background's size, twice the base layout.
    Picture preview (panel.getWidth(), panel.getHeight());
    auto* cr = preview.context();
    cairo_set_source_surface (cr, panel.createRowsSurface (0, panel.getHeight()), 0, 0);
    cairo_paint (cr);
    // After this scale, every placement and box below is in base units.
    cairo_scale (cr, 2.0, 2.0);

    // rings: full box width, vertically centred
    const std::vector<Placement> rings {
        { "ledRingStripA", 80, 96, 205, 140, 130.5, 1, 0.5, 2, 50 },
        { "ledRingStripC", 80, 285, 205, 140, 130.5, 1, 0.5, 2, 30 },
        { "ledRingStripC", 80, 554, 205, 140, 130.5, 1, 0.5, 2, 0 },
        { "ledRingStripB", 80, 743, 205, 140, 130.5, 1, 0.5, 2, 73 },
        { "ledRingDriveStrip", 80, 419, 289, 97, 87.5, 1, 0.5, 2, 40 },
    };
    // Frame numbers stay below each strip's frame count, e.g. 0 … 179 for 180-frame strips.
    const std::vector<Placement> knobs {
        { "envOneKnobStrip", 160, 75, 387, 42.5, 55, 1, 0.5, 2.5, 40 },
        { "envOneKnobStrip", 160, 75, 472, 42.5, 55, 1, 0.5, 2.5, 120 },
        { "envOneKnobStrip", 160, 137, 429, 42.5, 55, 1, 0.5, 2.5, 80 },
        { "envTwoKnobStrip", 160, 765, 387, 42.5, 55, 1, 0.5, 2.5, 0 },
        { "envTwoKnobStrip", 160, 765, 472, 42.5, 55, 1, 0.5, 2.5, 159 },
        { "envTwoKnobStrip", 160, 702.2, 429, 42.5, 55, 1, 0.5, 2.5, 80 },
        { "envRouteOneStrip", 2, 193, 293, 61, 60.5, 1, 0.5, 2, 0 },
        { "envRouteTwoStrip", 2, 646, 293, 61, 60.5, 1, 0.5, 2, 1 },
        { "shapeOneStrip", 6, 287.5, 387, 61, 61, 0.7541, 0.5, 2, 0 },
        { "shapeTwoStrip", 6, 552, 387, 61, 61, 0.7541, 0.5, 2, 4 },
        { "lowCutKnobStrip", 180, 96, 220, 114, 140, 1, 0.5, 2.4, 30 },
        { "bandOneKnobStrip", 180, 285, 220, 114, 140, 1, 0.5, 2.4, 90 },
        { "bandTwoKnobStrip", 180, 554, 220, 114, 140, 1, 0.5, 2.4, 150 },
        { "highCutKnobStrip", 180, 742, 220, 114, 140, 1, 0.5, 2.4, 179 },
        { "threeStateSwitchStrip", 3, 100, 97, 86.5, 46, 1, 0.5, 2, 0 },
        { "threeStateSwitchStrip", 3, 742, 97, 86.5, 46, 1, 0.5, 2, 2 },
        { "lowCutResKnobStrip", 140, 189, 146.5, 51, 62.5, 1, 0.5, 2.5, 60 },
        { "highCutResKnobStrip", 140, 649.5, 146.5, 51, 62.5, 1, 0.5, 2.5, 100 },
        { "mixKnobStrip", 180, 552, 482.5, 58, 65, 1, 0.5, 2.2, 90 },
        { "outputKnobStrip", 180, 287.5, 482.5, 58, 65, 1, 0.5, 2.2, 60 },
        { "threeStateSwitchStrip", 3, 289, 97, 86.5, 46, 1, 0.5, 2, 1 },
        { "threeStateSwitchStrip", 3, 553, 97, 86.5, 46, 1, 0.5, 2, 2 },
        { "threeStateSwitchStrip", 3, 192, 518, 86.5, 46, 1, 0.5, 2, 0 },
        { "threeStateSwitchStrip", 3, 647, 518, 86.5, 46, 1, 0.5, 2, 1 },
        { "driveKnobStrip", 180, 419, 300, 65, 77.5, 1, 0.5, 2.4, 90 },
        { "threeStateSwitchStrip", 3, 418, 390, 86.5, 46, 1, 0.5, 2, 2 },
        { "smallKnobStrip", 140, 482.25, 531.75, 29, 30, 0.6, 0.5, 2.8, 70 },
        { "smallKnobStrip", 140, 134.25, 528.5, 29, 30, 0.6, 0.5, 2.8, 20 },
        { "smallKnobStrip", 140, 704.75, 528.5, 29, 30, 0.6, 0.5, 2.8, 120 },
    };
    // buttons: the full box width, vertically centred
    const std::vector<Placement> buttons {
        { "overdriveButtonStrip", 2, 419.5, 462, 60, 35, 1, 0.5, 2, 1 },
        { "powerButtonStrip", 2, 419.5, 500, 60, 35, 1, 0.5, 2, 1 },
        { "ledRedStrip", 2, 113, 310.5, 23, 23, 1, 0.5, 2, 1 },
        { "ledBlueStrip", 2, 753, 310.5, 23, 23, 1, 0.5, 2, 0 },
        { "ledGreenStrip", 2, 286.25, 333.5, 23, 23, 1, 0.5, 2, 1 },
        { "ledGreenStrip", 2, 552.5, 333.5, 23, 23, 1, 0.5, 2, 0 },
        { "ledPurpleStrip", 2, 191.5, 424, 23, 23, 1, 0.5, 2, 1 },
        { "ledPurpleStrip", 2, 646, 424, 23, 23, 1, 0.5, 2, 0 },
        { "ledGreenStrip", 2, 308, 62, 23, 23, 1, 0.5, 2, 1 },
        { "ledGreenStrip", 2, 573, 62, 23, 23, 1, 0.5, 2, 0 },
        { "shapeTapeOneStrip", 2, 287.5, 309, 89.5, 24, 1, 0.5, 2, 0 },
        { "shapeTapeTwoStrip", 2, 553, 309, 93.5, 24.5, 1, 0.5, 2, 1 },
    };

    // the top bar: stretched pictures and button strips (frame 1 where there is one)
    const std::vector<Placement> topBar {
        { "bypassButtonStrip", 2, 20, 12.5, 30, 19, 1, 0.5, 2, 1 },
        { "phaseDryButtonStrip", 2, 53, 12.5, 31, 19, 1, 0.5, 2, 0 },
        { "phaseWetButtonStrip", 2, 87, 12.5, 31, 19, 1, 0.5, 2, 1 },
        { "sideChainButtonStrip", 2, 121, 12.5, 31, 19, 1, 0.5, 2, 0 },
        { "steppedButtonStrip", 2, 155, 12.5, 31, 19, 1, 0.5, 2, 1 },
        { "menuButtonStrip", 2, 820, 12.5, 31, 19, 1, 0.5, 2, 0 },
    };
    // Each box is centre x, centre y, width and height. The picture is scaled to fill that box
    // exactly, so its aspect ratio is not kept.
    const std::vector<std::pair<std::string, std::array<double, 4>>> stretched {
        { "osButtonOn", { 189, 12.5, 30, 19 } },
        { "osTypeIntel", { 238, 12.5, 55, 19 } },
        { "abToggleA", { 340, 12, 48, 19 } },
        { "copyToBIdle", { 380, 12, 31, 19 } },
        { "presetPrevNormal", { 445, 12, 11, 19 } },
        { "presetNextPressed", { 460, 12, 11, 19 } },
        { "presetSaveNormal", { 720, 12, 35, 19 } },
        { "presetSaveAsPressed", { 760, 12, 35, 19 } },
        { "presetDirtyDot", { 690, 12, 12, 12 } },
    };
    for (const auto& [name, box] : stretched)
    {
        auto& picture = *pictures.at (name);
        auto* surface = picture.createRowsSurface (0, picture.getHeight());
        cairo_save (cr);
        cairo_translate (cr, box[0] - box[2] * 0.5, box[1] - box[3] * 0.5);
        cairo_scale (cr, box[2] / picture.getWidth(), box[3] / picture.getHeight());
        cairo_set_source_surface (cr, surface, 0, 0);
        cairo_paint (cr);
        cairo_restore (cr);
        cairo_surface_destroy (surface);
    }

    // Groups are drawn in this order, so a later group covers an earlier one where they overlap.
    for (const auto* group : { &rings, &knobs, &buttons, &topBar })
    {
        for (const auto& p : *group)
        {
            auto& strip = *pictures.at (p.picture);
            const auto fh = strip.getHeight() / p.frames;
            // Example, lowCutKnobStrip: dw = 114 and the box top is 150, so the centre y is 150 +
            // 140 / 2.4 = 208.33. That matches the well drawn by the panel background, so the knob
            // should sit centred in it.
            const auto dw = p.widthFactor * p.w, dh = dw * fh / strip.getWidth();
            const auto boxLeft = p.cx - p.w * 0.5, boxTop = p.cy - p.h * 0.5;
            const auto centreY = boxTop + p.h / p.centreYDivisor;
            // The left edge is the box's left plus centreX of its width, less half the drawn
            // width. With centreX 0.5 and factor 1, that is the box's own left edge.
            drawFrame (cr, strip, p.frames, p.frame, boxLeft + p.centreX * p.w - dw * 0.5, centreY - dh * 0.5, dw);
        }
    }

    if (outlineHitAreas)
    {
        // Each area is centre x, centre y, width and height in base units. These match the switch
        // marks and shape glyph positions in the panel background.
        const std::vector<std::array<double, 4>> hitAreas {
            { 100, 310.5, 50, 20 },
            { 740, 310.5, 50, 20 },
            { 289, 61, 62.5, 22.5 },
            { 554, 61, 62.5, 22.5 },
            { 192, 430, 32.5, 40 },
            { 647, 430, 32.5, 40 },
            { 78, 110, 20, 27.5 },
            { 97.5, 110, 20, 27.5 },
            { 116, 110, 20, 27.5 },
            { 721, 110, 20, 27.5 },
            { 740, 110, 20, 27.5 },
            { 760, 110, 20, 27.5 },
            { 261, 107.5, 20, 25 },
            { 282, 107.5, 20, 25 },
            { 310, 107.5, 22.5, 25 },
            { 528, 107.5, 20, 25 },
            { 549, 107.5, 20, 25 },
            { 576, 107.5, 22.5, 25 },
            { 244, 383.5, 20, 20 },
            { 256.5, 364, 20, 20 },
            { 274.5, 351.5, 20, 20 },
            { 300, 351.5, 20, 20 },
            { 319, 364, 20, 20 },
            { 330, 383.5, 20, 20 },
            { 510, 383.5, 20, 20 },
            { 522.5, 364, 20, 20 },
            { 541, 351.5, 20, 20 },
            { 566, 351.5, 20, 20 },
            { 585, 364, 20, 20 },
            { 595.5, 383.5, 20, 20 },
            { 402, 405, 32.5, 27.5 },
            { 432, 405, 32.5, 27.5 },
            { 172.5, 525, 17.5, 20 },
            { 189, 525, 17.5, 20 },
            { 207.5, 525, 17.5, 20 },
            { 628.5, 525, 17.5, 20 },
            { 645, 525, 17.5, 20 },
            { 662.5, 525, 17.5, 20 },
        };
        cairo_set_line_width (cr, 0.5);
        setColour (cr, rgb (0xff2020, 0.8));
        // All rectangles go into one path and are stroked once after the loop.
        for (const auto& a : hitAreas)
            cairo_rectangle (cr, a[0] - a[2] * 0.5, a[1] - a[3] * 0.5, a[2], a[3]);
        cairo_stroke (cr);
    }

    // A non-empty crop must hold four values: x, y, width and height.
    if (crop.empty())
        return preview.save (path, PngFormat::rgb);

    // a magnified part of the panel (x, y, w, h in base coordinates), four times the base size
    Picture part ((int) (crop[2] * 4), (int) (crop[3] * 4));
    auto* pcr = part.context();
    cairo_scale (pcr, 2.0, 2.0);
    // Tracing the transform, base point (crop x, crop y) lies at preview pixel 2x. The translate
    // brings it to 0 and the scale doubles it, so the crop's corner lands on the part's origin.
    cairo_translate (pcr, -crop[0] * 2.0, -crop[1] * 2.0);
    auto* whole = preview.createRowsSurface (0, preview.getHeight());
    cairo_set_source_surface (pcr, whole, 0, 0);
    cairo_paint (pcr);
    cairo_surface_destroy (whole);
    return part.save (path, PngFormat::rgb);
}
} // namespace artwork
