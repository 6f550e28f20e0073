/*
 * Renders the editor's static front panel into a picture twice the base size, with every drawing
 * step given in base coordinates. The top strip, brushed metal, screws and brand come first, then
 * each section's wells, scales, legends and glyphs; later steps paint over earlier ones. The Knob
 * helpers work out picture centres and radii from each control's box the same way the preview
 * placements do, so wells and scales sit under the control pictures. All helpers share the one
 * cairo context, and any line or cap setting they change stays in force for the next helper.
 */
#include "Panel.h"

#include "Hardware.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace artwork
{
namespace
{
    // Height of the dark top strip; the metal panel covers everything below it.
    constexpr double topBarHeight = 25.0;

    const Colour ink = rgb (0xece6d6); // printed legends
    const Colour dimInk = rgb (0xb9b3a4); // scales and small marks
    const Colour accent = rgb (0xd8b25a); // section titles

    // Positions in base coordinates: the knob picture centres as the look-and-feels draw them
    // (the filter knobs sit 1/2.4 of their height below the top of their box, and so on).
    struct Knob
    {
        // Centre and radius of a knob picture in base coordinates; the wells and scales are sized
        // from the radius.
        double cx, cy, radius;
    };

    // For a 140-high, 114-wide box centred at y 220 this gives cy = 150 + 58.33 = 208.33 and
    // radius 45.6, the same centre the lowCutKnobStrip placement in the preview works out.
    Knob filterKnob (double cx) { return { cx, 220.0 - 70.0 + 140.0 / 2.4, 114.0 * 0.40 }; }

    /** A deterministic random source, so that every build draws the same brushing. */
    class Noise
    {
    public:
        // One 64-bit linear congruential step. The top 53 bits divided by 2^53 give a value in [0,
        // 1).
        double next()
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return (double) (state >> 11) / (double) (1ull << 53);
        }

    private:
        // Every Noise starts from this fixed seed, so the same sequence comes out on every run.
        // Drawing more or fewer values earlier shifts every later stroke.
        std::uint64_t state = 0x5eed1234abcdull;
    };

    // Thin wrapper that defaults to 7-unit centred legends in the printing ink.
    void label (cairo_t* cr, const std::string& text, double x, double y, double size = 7.0, Align align = Align::centre, const Colour& colour = ink)
    {
        drawText (cr, text, x, y, size, colour, align, true);
    }

    // One Noise stream feeds the row lines first and the 900 streaks after them, so changing the
    // row step or the streak count moves every streak.
    void drawBrushedMetal (cairo_t* cr)
    {
        cairo_rectangle (cr, 0, topBarHeight, baseWidth, baseHeight - topBarHeight);
        fillLinear (cr, 0, topBarHeight, 0, baseHeight, { { 0.0, rgb (0x34363b) }, { 1.0, rgb (0x24262a) } });

        // horizontal brushing: one faint line per picture row plus longer streaks
        Noise noise;
        cairo_set_line_width (cr, 0.5);
        // Rows are 0.5 base units apart, which is one device pixel at the 2× scale. The 0.25
        // offset puts each line on a pixel's centre.
        for (double y = topBarHeight + 0.25; y < baseHeight; y += 0.5)
        {
            const auto v = noise.next();
            // Values above 0.5 lighten the row by up to 3.5 % white, and values below darken it by
            // up to 6 % black, so the rows vary in both directions around the base gradient.
            setColour (cr, v > 0.5 ? rgb (0xffffff, (v - 0.5) * 0.07) : rgb (0x000000, (0.5 - v) * 0.12));
            cairo_move_to (cr, 0, y);
            cairo_line_to (cr, baseWidth, y);
            cairo_stroke (cr);
        }
        // Each streak takes four values: y, x, length (20 to 180 units) and the light/dark choice.
        for (int i = 0; i < 900; ++i)
        {
            const auto y = topBarHeight + noise.next() * (baseHeight - topBarHeight);
            const auto x = noise.next() * baseWidth, len = 20.0 + noise.next() * 160.0;
            setColour (cr, noise.next() > 0.5 ? rgb (0xffffff, 0.05) : rgb (0x000000, 0.08));
            // The y is snapped to the same row centres as the row lines. For example, y 100.3
            // gives floor(200.6) × 0.5 + 0.25 = 100.25.
            cairo_move_to (cr, x, std::floor (y * 2.0) * 0.5 + 0.25);
            cairo_line_to (cr, x + len, std::floor (y * 2.0) * 0.5 + 0.25);
            cairo_stroke (cr);
        }

        // a soft light falling from the top
        cairo_rectangle (cr, 0, topBarHeight, baseWidth, baseHeight - topBarHeight);
        // The radial source sits 200 units above the top strip and fades from 7 % white at radius
        // 50 to clear at radius 700, so the upper panel is lit most.
        fillRadial (cr, baseWidth * 0.5, topBarHeight - 200.0, 50.0, baseWidth * 0.5, topBarHeight - 200.0, 700.0, { { 0.0, rgb (0xffffff, 0.07) }, { 1.0, rgb (0xffffff, 0.0) } });
    }

    void drawTopStrip (cairo_t* cr)
    {
        cairo_rectangle (cr, 0, 0, baseWidth, topBarHeight);
        fillLinear (cr, 0, 0, 0, topBarHeight, { { 0.0, rgb (0x18191b) }, { 1.0, rgb (0x0c0c0d) } });

        // the edge of the front panel
        setColour (cr, rgb (0x000000));
        // A one-unit black edge, then a half-unit faint white line just below it.
        cairo_rectangle (cr, 0, topBarHeight, baseWidth, 1.0);
        cairo_fill (cr);
        setColour (cr, rgb (0xffffff, 0.18));
        cairo_rectangle (cr, 0, topBarHeight + 1.0, baseWidth, 0.5);
        cairo_fill (cr);
    }

    void drawScrew (cairo_t* cr, double cx, double cy, double angle)
    {
        // Shadow first, then the head, so the head covers the inner part of the shadow.
        drawRoundShadow (cr, cx, cy, 4.5, 1.5, 0.6);
        fillConic (cr, cx, cy, 4.5, [] (double d)
                   {
                // Brightness peaks where cos(2(d + 45)) is 1, at two opposite angles. Cubing
                // narrows the highlights into the glints of turned metal.
                const auto s = std::pow (0.5 + 0.5 * std::cos (radians (2.0 * (d + 45.0))), 3.0);
                return rgb (0x6a6c70).mixedWith (rgb (0xe0e0e0), s); });
        cairo_save (cr);
        cairo_translate (cr, cx, cy);
        // Each screw passes its own angle so the cross slots don't all line up.
        cairo_rotate (cr, radians (angle));
        setColour (cr, rgb (0x1a1a1a));
        cairo_rectangle (cr, -3.6, -0.6, 7.2, 1.2);
        cairo_rectangle (cr, -0.6, -3.6, 1.2, 7.2);
        cairo_fill (cr);
        cairo_restore (cr);
    }

    /** A recess in the panel under a knob or ring. */
    void drawWell (cairo_t* cr, double cx, double cy, double radius)
    {
        cairo_arc (cr, cx, cy, radius, 0, radians (360));
        // Darker at the top and lighter at the bottom, so the recess reads as sunk into the panel.
        fillLinear (cr, 0, cy - radius, 0, cy + radius, { { 0.0, rgb (0x0b0b0c) }, { 1.0, rgb (0x1c1d20) } });

        // the lit lower lip and shadowed upper lip of the recess
        auto* lip = cairo_pattern_create_linear (0, cy - radius, 0, cy + radius);
        // The rim goes from near-black at the top to faint white at the bottom.
        addStop (lip, 0.0, rgb (0x000000, 0.9));
        addStop (lip, 1.0, rgb (0xffffff, 0.22));
        cairo_set_source (cr, lip);
        cairo_set_line_width (cr, 0.8);
        cairo_arc (cr, cx, cy, radius, 0, radians (360));
        cairo_stroke (cr);
        cairo_pattern_destroy (lip);
    }

    /** Tick marks over the 300 degree travel of a knob. */
    void drawScale (cairo_t* cr, const Knob& k, double inner, double outer, int ticks)
    {
        setColour (cr, dimInk);
        cairo_set_line_width (cr, 0.7);
        for (int i = 0; i < ticks; ++i)
        {
            // Tick i sits at fraction i / (ticks − 1) of the travel, so ticks must be at least 2.
            const auto a = knobAngle (i / (ticks - 1.0));
            // The first, last and ticks / 2 ticks are major. With the 11 or 13 ticks used here,
            // ticks / 2 lands exactly on the 0.5 midpoint. Major ticks reach one unit further out.
            const auto major = i == 0 || i == ticks - 1 || i == ticks / 2;
            double x0, y0, x1, y1;
            pointAt (k.cx, k.cy, k.radius + inner, a, x0, y0);
            pointAt (k.cx, k.cy, k.radius + (major ? outer + 1.0 : outer), a, x1, y1);
            cairo_move_to (cr, x0, y0);
            cairo_line_to (cr, x1, y1);
        }
        // All ticks are built into one path and stroked once.
        cairo_stroke (cr);
    }

    /** Labels at the start, middle and end of a knob's travel. */
    void drawScaleLabels (cairo_t* cr, const Knob& k, double distance, const std::string& start, const std::string& middle, const std::string& end, double size = 5.5)
    {
        double x, y;
        pointAt (k.cx, k.cy, k.radius + distance, knobAngle (0.0), x, y);
        label (cr, start, x, y, size, Align::centre, dimInk);
        // An empty middle string leaves the midpoint unlabelled. When a middle label is drawn, it
        // sits at 0.9 of the distance, nearer the knob than the end labels.
        if (! middle.empty())
        {
            pointAt (k.cx, k.cy, k.radius + distance * 0.9, knobAngle (0.5), x, y);
            label (cr, middle, x, y, size, Align::centre, dimInk);
        }
        pointAt (k.cx, k.cy, k.radius + distance, knobAngle (1.0), x, y);
        label (cr, end, x, y, size, Align::centre, dimInk);
    }

    /** A small filter-response glyph: levels −3 … −1 are notches, 1 … 3 bells. */
    void drawShapeGlyph (cairo_t* cr, double cx, double cy, int level)
    {
        // Cairo's y grows downward, so negative levels give a positive depth that dips (a notch)
        // and positive levels rise (a bell). Depth magnitude is 2.4, 4.0 and 5.6 for levels ±1, ±2
        // and ±3.
        const auto depth = (level < 0 ? 1.0 : -1.0) * (2.4 + 1.6 * (std::abs (level) - 1));
        // The bump narrows as the level grows: 3.4, 2.5 and 1.6.
        const auto halfWidth = 7.0, bump = 3.4 - 0.9 * (std::abs (level) - 1);
        // Shifting the baseline by half the depth centres the whole glyph vertically on cy.
        const auto base = cy - depth * 0.5;
        cairo_move_to (cr, cx - halfWidth, base);
        cairo_line_to (cr, cx - bump - 0.8, base);
        cairo_curve_to (cr, cx - bump * 0.4, base, cx - bump * 0.4, base + depth, cx, base + depth);
        cairo_curve_to (cr, cx + bump * 0.4, base + depth, cx + bump * 0.4, base, cx + bump + 0.8, base);
        cairo_line_to (cr, cx + halfWidth, base);
        setColour (cr, ink);
        cairo_set_line_width (cr, 0.9);
        cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke (cr);
        // Restores the butt cap because the context is shared with the helpers drawn after this
        // one.
        cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
    }

    /** A dark window behind a filter knob's red frequency readout. */
    void drawReadoutWindow (cairo_t* cr, double cx, double cy)
    {
        // A 58 × 16 window centred on (cx, cy).
        roundedRectangle (cr, cx - 29.0, cy - 8.0, 58.0, 16.0, 2.5);
        fillLinear (cr, 0, cy - 8.0, 0, cy + 8.0, { { 0.0, rgb (0x050505) }, { 1.0, rgb (0x161214) } }, true);
        setColour (cr, rgb (0xffffff, 0.2));
        cairo_set_line_width (cr, 0.6);
        cairo_stroke (cr);
    }

    void drawFilterSection (cairo_t* cr, double knobX, const std::string& name, double nameX)
    {
        const auto k = filterKnob (knobX);
        drawWell (cr, k.cx, k.cy, 67.0);
        // 0.94 of the 140-high box down from its top, i.e. y 281.6, below the knob.
        drawReadoutWindow (cr, knobX, 220.0 - 70.0 + 0.94 * 140.0);
        // The band sections pass an empty name and print their names elsewhere.
        if (! name.empty())
            label (cr, name, nameX, 310.5, 8.5, Align::right);
    }

    /** Titles, marks and the slide-switch groove positions of a three-position switch. */
    void drawSwitchMarks (cairo_t* cr, const std::string& title, double titleX, double titleY, const std::vector<std::pair<double, std::string>>& marks, double markY)
    {
        // With an empty title, titleX and titleY are ignored and only the marks are drawn.
        if (! title.empty())
            label (cr, title, titleX, titleY, 6.5, Align::centre, accent);
        for (const auto& [x, text] : marks)
            label (cr, text, x, markY, 6.5);
    }

    void drawSmallKnobLegends (cairo_t* cr, double cx, double cy, const std::string& title, const std::string& start, const std::string& middle, const std::string& end, double titleGap = 11.0)
    {
        // ENVKnobLAF draws the picture 0.4 of the box height down and as wide as the box
        const Knob k { cx, cy - 27.5 + 55.0 / 2.5, 42.5 * 0.40 };
        // The well is two units wider than the knob so a lip shows around it.
        drawWell (cr, k.cx, k.cy, k.radius + 2.0);
        drawScale (cr, k, 3.5, 6.0, 11);
        drawScaleLabels (cr, k, 11.0, start, middle, end);
        label (cr, title, cx, k.cy - k.radius - titleGap, 6.5, Align::centre, accent);
    }

    // Each envelope section draws three small knobs, a lamp legend, a three-mark speed switch and
    // a level trim. speedMarks must hold at least three x positions.
    void drawEnvelopeSection (cairo_t* cr, double attackX, double amountX, double lampX, double speedX, const std::vector<double>& speedMarks, double levelX, const std::string& name)
    {
        drawSmallKnobLegends (cr, attackX, 387.0, "ATTACK", "0", "", "10");
        drawSmallKnobLegends (cr, attackX, 472.0, "RELEASE", "0", "", "10");
        drawSmallKnobLegends (cr, amountX, 429.0, "AMOUNT", "-10", "0", "10", 18.0);

        label (cr, name, lampX, 444.0, 6.5);
        drawSwitchMarks (cr, "SPEED", speedX, 497.5, { { speedMarks[0], "I" }, { speedMarks[1], "II" }, { speedMarks[2], "III" } }, 526.0);

        // the level trim: DelayKnobLAF draws 0.6 of the box width, 1/2.8 of the height down
        const Knob level { levelX, 528.5 - 15.0 + 30.0 / 2.8, 29.0 * 0.6 * 0.40 };
        drawWell (cr, level.cx, level.cy, level.radius + 1.5);
        label (cr, "LEVEL", levelX, level.cy - level.radius - 7.0, 5.5, Align::centre, accent);
    }

    // rangeMarks needs at least three entries. shapeMarks may hold up to six, one per glyph level.
    void drawBandSection (cairo_t* cr, double knobX, double rangeX, double rangeLampX, const std::vector<double>& rangeMarks, double shapeX, const std::vector<std::pair<double, double>>& shapeMarks, double tapeX, const std::string& name)
    {
        // An empty name keeps the filter section from printing a name beside the knob.
        drawFilterSection (cr, knobX, "", 0.0);
        label (cr, name, rangeX, 42.0, 7.0, Align::centre, accent);
        label (cr, "RANGE", rangeLampX - 13.5, 61.0, 7.5, Align::right);
        drawSwitchMarks (cr, "", 0, 0, { { rangeMarks[0], "x1" }, { rangeMarks[1], "x10" }, { rangeMarks[2], "x100" } }, 108.0);

        label (cr, "REJECT / BELL", tapeX, 309.0, 7.0);

        // the shape selector and the six curves around it, notch on the left, bell on the right
        const Knob shape { shapeX, 387.0, 61.0 * 0.7541 * 0.42 };
        drawWell (cr, shape.cx, shape.cy, shape.radius * 0.72);
        const int levels[] = { -3, -2, -1, 1, 2, 3 };
        // Glyphs are matched to the marks by position: the first three are notches of falling
        // depth and the last three bells of rising height.
        for (size_t i = 0; i < shapeMarks.size(); ++i)
            drawShapeGlyph (cr, shapeMarks[i].first, shapeMarks[i].second, levels[i]);
    }

    void drawOutputSection (cairo_t* cr)
    {
        // OutMixKnobLAF: as wide as the box, centred 1/2.2 of the height down
        const Knob output { 287.5, 482.5 - 32.5 + 65.0 / 2.2, 58.0 * 0.40 };
        const Knob mix { 552.0, 482.5 - 32.5 + 65.0 / 2.2, 58.0 * 0.40 };
        for (const auto& k : { output, mix })
        {
            drawWell (cr, k.cx, k.cy, k.radius + 2.0);
            drawScale (cr, k, 3.5, 6.5, 13);
        }
        label (cr, "OUTPUT", output.cx, output.cy - output.radius - 22.0, 7.5, Align::centre, accent);
        drawScaleLabels (cr, output, 13.0, "-24", "0", "+24", 6.0);
        label (cr, "MIX", mix.cx, mix.cy - mix.radius - 22.0, 7.5, Align::centre, accent);
        drawScaleLabels (cr, mix, 13.0, "WET", "50 %", "DRY", 6.0);

        // the wet delay trim
        const Knob delay { 482.25, 531.75 - 15.0 + 30.0 / 2.8, 29.0 * 0.6 * 0.40 };
        drawWell (cr, delay.cx, delay.cy, delay.radius + 1.5);
        label (cr, "DELAY", delay.cx, delay.cy - delay.radius - 7.0, 5.5, Align::centre, accent);
    }

    void drawDriveSection (cairo_t* cr)
    {
        // The centre is 261.25 + 32.29 ≈ 293.5 with radius 26.65. The well below uses a fixed
        // radius of 44.
        const Knob drive { 419.0, 300.0 - 38.75 + 77.5 / 2.4, 65.0 * 0.41 };
        drawWell (cr, drive.cx, drive.cy, 44.0);
        label (cr, "DRIVE", drive.cx, 234.0, 8.5, Align::centre, accent);
        drawScaleLabels (cr, drive, 24.0, "0", "50", "100", 6.0);

        // pre/post: value 0 (left) is after the filters
        label (cr, "POST", 402.0, 405.0, 6.5);
        label (cr, "PRE", 432.0, 405.0, 6.5);

        label (cr, "OVERDRIVE", 398.0, 462.0, 6.5, Align::right);
        label (cr, "POWER", 398.0, 500.0, 6.5, Align::right);
    }

    void drawBrand (cairo_t* cr)
    {
        // The spaced letters are one string, so the spacing is part of the text and not tracking.
        label (cr, "O R V A L L E", 419.0, 58.0, 8.0, Align::centre, accent);
        label (cr, "VESSIN", 419.0, 92.0, 26.0);
        label (cr, "FILTER SET", 419.0, 120.0, 10.5, Align::centre, dimInk);
        setColour (cr, accent.withAlpha (0.7));
        cairo_set_line_width (cr, 0.8);
        // The rule under the large name spans 94 units centred on x 419, the same centre as the
        // brand text.
        cairo_move_to (cr, 372.0, 107.0);
        cairo_line_to (cr, 466.0, 107.0);
        cairo_stroke (cr);
    }
} // namespace

std::unique_ptr<Picture> makePanelBackground()
{
    // 1678 × 1126 pixels. The scale below lets every helper keep working in base units.
    auto picture = std::make_unique<Picture> ((int) (baseWidth * 2), (int) (baseHeight * 2));
    auto* cr = picture->context();
    cairo_scale (cr, 2.0, 2.0);

    drawTopStrip (cr);
    drawBrushedMetal (cr);
    // Screws sit 9 units in from each side. The top pair is at y 35, just below the top strip.
    drawScrew (cr, 9.0, 35.0, 20.0);
    drawScrew (cr, baseWidth - 9.0, 35.0, 70.0);
    drawScrew (cr, 9.0, baseHeight - 9.0, 110.0);
    drawScrew (cr, baseWidth - 9.0, baseHeight - 9.0, 160.0);
    drawBrand (cr);

    // high-pass and low-pass columns
    drawFilterSection (cr, 96.0, "HPF", 98.0);
    drawFilterSection (cr, 742.0, "LPF", 739.0);
    drawSwitchMarks (cr, "SLOPE dB", 100.0, 70.0, { { 78.0, "12" }, { 97.5, "24" }, { 116.0, "18" } }, 110.0);
    drawSwitchMarks (cr, "SLOPE dB", 742.0, 70.0, { { 721.0, "12" }, { 740.0, "24" }, { 760.0, "18" } }, 110.0);
    // Both resonance knobs share the same box geometry and legends and differ only in x.
    for (const auto cx : { 189.0, 649.5 })
    {
        // ResKnobLAF: as wide as the box, centred 1/2.5 of the height down
        const Knob res { cx, 146.5 - 31.25 + 62.5 / 2.5, 51.0 * 0.40 };
        drawWell (cr, res.cx, res.cy, res.radius + 2.0);
        drawScale (cr, res, 3.5, 6.0, 11);
        label (cr, "RESONANCE", cx, res.cy - res.radius - 13.0, 6.5, Align::centre, accent);
        drawScaleLabels (cr, res, 11.0, "-", "", "+", 8.0);
    }

    // The band arguments are mirrored left and right of the drive section. The shape marks here
    // must match the shape hit areas outlined in the preview.
    drawBandSection (cr, 285.0, 289.0, 308.0, { 261.0, 282.0, 310.0 }, 287.5, { { 244, 383.5 }, { 256.5, 364 }, { 274.5, 351.5 }, { 300, 351.5 }, { 319, 364 }, { 330, 383.5 } }, 287.5, "BAND 1");
    drawBandSection (cr, 554.0, 554.0, 573.0, { 528.0, 549.0, 576.0 }, 552.0, { { 510, 383.5 }, { 522.5, 364 }, { 541, 351.5 }, { 566, 351.5 }, { 585, 364 }, { 595.5, 383.5 } }, 553.0, "BAND 2");

    // envelope route switches: pointer up-left or up-right
    label (cr, "HPF", 168.0, 265.0, 6.0, Align::centre, dimInk);
    label (cr, "BP1", 218.0, 265.0, 6.0, Align::centre, dimInk);
    label (cr, "BP2", 621.0, 265.0, 6.0, Align::centre, dimInk);
    label (cr, "LPF", 671.0, 265.0, 6.0, Align::centre, dimInk);

    drawDriveSection (cr);
    drawOutputSection (cr);

    drawEnvelopeSection (cr, 75.0, 137.0, 192.0, 192.0, { 172.5, 189.0, 207.5 }, 134.25, "ENV 1");
    drawEnvelopeSection (cr, 765.0, 702.2, 647.0, 647.0, { 628.5, 645.0, 662.5 }, 704.75, "ENV 2");

    return picture;
}
} // namespace artwork
