/*
 * Draws the panel's hardware parts (knobs, a jewel lamp, a slide switch and ring LEDs) into a
 * caller's cairo context at a given centre and size in user space. Each part is painted back to
 * front: a soft offset shadow from drawRoundShadow, then a gradient body, then a cap that
 * fillConic shades by angle using sheen's two-lobed highlight, then rim rings from strokeRing, and
 * last the pointer or glass highlights. Angles follow pointAt, with 0 at twelve o'clock and
 * clockwise positive, so knobAngle's output can be passed straight in. Functions that switch to
 * round line caps set butt caps again before they return.
 */
#include "Hardware.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artwork
{
// The shadow disc is shifted right by a quarter of spread and down by nearly half of it, away from
// a top-left light. It fades from alpha at 0.85·radius to clear at radius + spread. For radius 20
// and spread 2.4 the centre moves by (0.6, 1.08) and the fade runs from 17 to 22.4.
void drawRoundShadow (cairo_t* cr, double cx, double cy, double radius, double spread, double alpha)
{
    // offset down and to the right of the light
    const auto sx = cx + spread * 0.25, sy = cy + spread * 0.45;
    cairo_arc (cr, sx, sy, radius + spread, 0, radians (360));
    fillRadial (cr, sx, sy, radius * 0.85, sx, sy, radius + spread, { { 0.0, rgb (0x000000, alpha) }, { 1.0, rgb (0x000000, 0.0) } });
}

void fillConic (cairo_t* cr, double cx, double cy, double radius, const std::function<Colour (double)>& colourAt)
{
    // shaded pixel by pixel in device space, with an anti-aliased rim
    double dx = cx, dy = cy, rx = radius, ry = 0.0;
    // The centre and radius are converted to device pixels so the disc is rasterised at the
    // surface's own resolution. The radius is measured along the user x axis only.
    cairo_user_to_device (cr, &dx, &dy);
    cairo_user_to_device_distance (cr, &rx, &ry);
    const auto r = std::hypot (rx, ry);
    // The box has a one-pixel margin for the soft rim. With r = 10 and a centre at device x 50.3,
    // left = floor(39.3) = 39 and size = ceil(23) = 23 pixels.
    const auto left = (int) std::floor (dx - r - 1.0), top = (int) std::floor (dy - r - 1.0);
    const auto size = (int) std::ceil (2.0 * r + 3.0);

    auto* disc = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, size, size);
    auto* data = reinterpret_cast<std::uint32_t*> (cairo_image_surface_get_data (disc));
    // The stride is given in bytes, so dividing by 4 indexes whole ARGB32 pixels.
    const auto stride = cairo_image_surface_get_stride (disc) / 4;

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            // px and py are the offsets of this pixel's centre from the disc centre, in device
            // pixels.
            const auto px = left + x + 0.5 - dx, py = top + y + 0.5 - dy;
            // Coverage ramps over one pixel across the rim. A pixel centre exactly on the circle
            // gets 0.5, one 0.5 px inside gets full coverage, and anything 0.5 px outside is
            // skipped and left transparent.
            const auto coverage = std::clamp (r - std::hypot (px, py) + 0.5, 0.0, 1.0);
            if (coverage <= 0.0)
                continue;
            // atan2(px, −py) gives 0 straight up, 90 to the right and ±180 straight down in device
            // orientation. colourAt therefore receives −180 … 180 degrees in the same convention
            // as pointAt.
            const auto c = colourAt (std::atan2 (px, -py) * 180.0 / 3.14159265358979323846);
            const auto a = c.a * coverage;
            const auto byte = [] (double v)
            { return (std::uint32_t) std::lround (std::clamp (v, 0.0, 1.0) * 255.0); };
            // Pixels are stored premultiplied, as cairo's ARGB32 expects: each colour channel is
            // multiplied by the final alpha, which already includes the rim coverage.
            data[y * stride + x] = (byte (a) << 24) | (byte (c.r * a) << 16) | (byte (c.g * a) << 8) | byte (c.b * a);
        }
    }
    // Cairo must be told the data was written directly before the surface is used as a source.
    cairo_surface_mark_dirty (disc);

    cairo_save (cr);
    // With the identity matrix, left and top are device pixels that match the box computed above.
    // Save and restore keep the caller's transform and source intact.
    cairo_identity_matrix (cr);
    cairo_set_source_surface (cr, disc, left, top);
    cairo_paint (cr);
    cairo_restore (cr);
    cairo_surface_destroy (disc);
}

// brushed or spun metal catches the light in two opposite lobes
static double sheen (double degrees, double lightAngle)
{
    // Doubling the angle gives two bright lobes, one at lightAngle and one opposite it. Cubing
    // narrows them, so sheen is 1 at the light, 0.125 at 45 degrees off and 0 at 90 degrees off.
    const auto c = std::cos (radians (2.0 * (degrees - lightAngle)));
    return std::pow (0.5 + 0.5 * c, 3.0);
}

// Strokes a full circle whose colour runs vertically from top at the ring's top to bottom at its
// bottom, giving a lit upper edge and a shaded lower edge. The path should be empty beforehand,
// because cairo_arc joins any current point to the start of the arc.
static void strokeRing (cairo_t* cr, double cx, double cy, double radius, double width, const Colour& top, const Colour& bottom)
{
    auto* p = cairo_pattern_create_linear (cx, cy - radius, cx, cy + radius);
    addStop (p, 0.0, top);
    addStop (p, 1.0, bottom);
    cairo_set_source (cr, p);
    cairo_set_line_width (cr, width);
    cairo_arc (cr, cx, cy, radius, 0, radians (360));
    cairo_stroke (cr);
    cairo_pattern_destroy (p);
}

void drawBlackKnob (cairo_t* cr, double cx, double cy, double radius, double angle)
{
    drawRoundShadow (cr, cx, cy, radius, radius * 0.12, 0.75);

    // skirt with knurling that turns with the knob
    {
        cairo_arc (cr, cx, cy, radius, 0, radians (360));
        fillLinear (cr, cx - radius, cy - radius, cx + radius, cy + radius, { { 0.0, rgb (0x3a3a3c) }, { 1.0, rgb (0x080808) } });

        // The ridges are 7.5 degrees apart and offset by angle, so the knurling turns with the
        // pointer from frame to frame. Each ridge runs from 0.86 to 0.99 of the radius.
        constexpr int ridges = 48;
        cairo_set_line_width (cr, std::max (1.0, radius * 0.025));
        for (int i = 0; i < ridges; ++i)
        {
            const auto a = angle + 360.0 * i / ridges;
            double x0, y0, x1, y1;
            pointAt (cx, cy, radius * 0.86, a, x0, y0);
            pointAt (cx, cy, radius * 0.99, a, x1, y1);
            // light is 1 for a ridge at −45 degrees (top left) and falls to 0 at 135 degrees, so
            // ridges that face the light are drawn lighter.
            const auto light = 0.5 + 0.5 * std::cos (radians (a + 45.0));
            setColour (cr, rgb (0x000000).mixedWith (rgb (0x707070), light).withAlpha (0.55));
            cairo_move_to (cr, x0, y0);
            cairo_line_to (cr, x1, y1);
            cairo_stroke (cr);
        }
        // Set half a pixel in and one pixel wide, the rim ring sits just inside the skirt's edge.
        strokeRing (cr, cx, cy, radius - 0.5, 1.0, rgb (0x8a8a8a, 0.8), rgb (0x000000, 0.8));
    }

    // satin cap
    const auto cap = radius * 0.8;
    fillConic (cr, cx, cy, cap, [] (double d)
               {
            // Scaling sheen by 0.55 keeps the cap satin: even at the highlight it goes only 55% of
            // the way to the lighter colour.
            const auto s = 0.55 * sheen (d, -45.0);
            return rgb (0x141416).mixedWith (rgb (0x5a5a5e), s); });
    {
        cairo_arc (cr, cx, cy, cap, 0, radians (360));
        // A radial wash from a point above and left of centre out to the cap's edge lightens the
        // upper left and darkens the rim, on top of the conic shading.
        fillRadial (cr, cx - cap * 0.35, cy - cap * 0.45, 0.0, cx, cy, cap, { { 0.0, rgb (0xffffff, 0.10) }, { 1.0, rgb (0x000000, 0.25) } });
    }
    strokeRing (cr, cx, cy, cap, std::max (1.0, radius * 0.03), rgb (0x9a9a9a, 0.7), rgb (0x000000, 0.9));

    // white pointer line
    double x0, y0, x1, y1;
    pointAt (cx, cy, radius * 0.30, angle, x0, y0);
    pointAt (cx, cy, radius * 0.94, angle, x1, y1);
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width (cr, radius * 0.075);
    setColour (cr, rgb (0x000000, 0.5));
    // The pointer is first drawn in translucent black, offset by (1, 1.5) user units, as a drop
    // shadow under the white line.
    cairo_move_to (cr, x0 + 1.0, y0 + 1.5);
    cairo_line_to (cr, x1 + 1.0, y1 + 1.5);
    cairo_stroke (cr);
    setColour (cr, rgb (0xf4f4f0));
    cairo_move_to (cr, x0, y0);
    cairo_line_to (cr, x1, y1);
    cairo_stroke (cr);
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
}

void drawSilverKnob (cairo_t* cr, double cx, double cy, double radius, double angle, Pointer pointer)
{
    drawRoundShadow (cr, cx, cy, radius, radius * 0.14, 0.7);

    // side of the knob
    {
        cairo_arc (cr, cx, cy, radius, 0, radians (360));
        fillLinear (cr, cx, cy - radius, cx, cy + radius, { { 0.0, rgb (0xe6e6e6) }, { 0.5, rgb (0x9b9b9b) }, { 1.0, rgb (0x4a4a4a) } });
    }

    // spun cap: conic highlights of turned aluminium
    const auto cap = radius * 0.84;
    fillConic (cr, cx, cy, cap, [] (double d)
               {
            // The two weighted sheens give four highlights: a strong pair around −40 and 140
            // degrees and a weaker pair around 20 and 200. At −40 degrees s is about 0.754,
            // because the second sheen adds only 0.25 × 0.0156.
            const auto s = 0.75 * sheen (d, -40.0) + 0.25 * sheen (d, 20.0);
            return rgb (0x8e9094).mixedWith (rgb (0xf2f2f2), s); });
    {
        cairo_arc (cr, cx, cy, cap, 0, radians (360));
        // The overlay brightens the centre, is clear from 85% of the cap outward, and darkens only
        // the outermost rim.
        fillRadial (cr, cx, cy, 0.0, cx, cy, cap, { { 0.0, rgb (0xffffff, 0.12) }, { 0.85, rgb (0xffffff, 0.0) }, { 1.0, rgb (0x000000, 0.18) } });
    }
    strokeRing (cr, cx, cy, cap, std::max (1.0, radius * 0.035), rgb (0xffffff, 0.9), rgb (0x404040, 0.8));
    strokeRing (cr, cx, cy, radius - 0.5, 1.0, rgb (0xffffff, 0.6), rgb (0x202020, 0.9));

    // Pointer::dot draws a dot near the cap's edge; any other value draws the line.
    if (pointer == Pointer::dot)
    {
        double x, y;
        pointAt (cx, cy, cap * 0.72, angle, x, y);
        // The dot's radius never falls below 1.2 user units, so it stays visible on small knobs.
        const auto r = std::max (1.2, radius * 0.1);
        cairo_arc (cr, x, y, r, 0, radians (360));
        fillRadial (cr, x - r * 0.3, y - r * 0.3, 0.0, x, y, r, { { 0.0, rgb (0x3a3a3a) }, { 1.0, rgb (0x050505) } });
        setColour (cr, rgb (0xffffff, 0.55));
        cairo_set_line_width (cr, std::max (0.6, r * 0.2));
        // Cairo arc angles start at +x and grow towards +y, which is down. So 20 … 160 degrees
        // places the white highlight along the dot's lower edge.
        cairo_arc (cr, x, y, r, radians (20), radians (160));
        cairo_stroke (cr);
    }
    else
    {
        double x0, y0, x1, y1;
        pointAt (cx, cy, cap * 0.25, angle, x0, y0);
        pointAt (cx, cy, radius * 0.97, angle, x1, y1);
        cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width (cr, std::max (1.2, radius * 0.1));
        setColour (cr, rgb (0x111111));
        cairo_move_to (cr, x0, y0);
        cairo_line_to (cr, x1, y1);
        cairo_stroke (cr);
        cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
    }
}

void drawPointerKnob (cairo_t* cr, double cx, double cy, double radius, double angle)
{
    // The shadow uses 0.7 of the radius because only the tip reaches the full radius; the base and
    // most of the head are narrower.
    drawRoundShadow (cr, cx, cy, radius * 0.7, radius * 0.2, 0.7);

    // round base
    const auto base = radius * 0.62;
    {
        cairo_arc (cr, cx, cy, base, 0, radians (360));
        fillLinear (cr, cx, cy - base, cx, cy + base, { { 0.0, rgb (0x4a4a4c) }, { 1.0, rgb (0x0a0a0a) } });
    }

    // tapered head pointing at the angle
    cairo_save (cr);
    // In the rotated frame, −y points along the knob angle, matching pointAt's twelve o'clock
    // zero. The tip is therefore drawn at −tip and the rounded tail behind the centre at +tail.
    cairo_translate (cr, cx, cy);
    cairo_rotate (cr, radians (angle));
    // The head has a half-width of 0.1 radius at the tip and swells to around 0.3 radius near the
    // centre, before closing in a rounded tail half a radius behind it.
    const auto tip = radius * 0.96, tail = radius * 0.5, halfWide = radius * 0.3, halfTip = radius * 0.1;
    cairo_move_to (cr, -halfTip, -tip);
    cairo_line_to (cr, halfTip, -tip);
    cairo_curve_to (cr, halfWide, -tip * 0.4, halfWide * 1.1, tail * 0.6, halfWide * 0.8, tail);
    cairo_curve_to (cr, halfWide * 0.4, tail * 1.2, -halfWide * 0.4, tail * 1.2, -halfWide * 0.8, tail);
    cairo_curve_to (cr, -halfWide * 1.1, tail * 0.6, -halfWide, -tip * 0.4, -halfTip, -tip);
    cairo_close_path (cr);
    // The path survives the restore because cairo keeps it in device coordinates. The gradient
    // below is set in the unrotated space, so the head's shading stays lit from the top left at
    // every angle.
    cairo_restore (cr);
    {
        // keepPath leaves the head outline in place for the dark stroke that follows.
        fillLinear (cr, cx - radius, cy - radius, cx + radius, cy + radius, { { 0.0, rgb (0x505054) }, { 0.5, rgb (0x1c1c1e) }, { 1.0, rgb (0x050505) } }, true);
        setColour (cr, rgb (0x000000, 0.8));
        cairo_set_line_width (cr, std::max (1.0, radius * 0.03));
        cairo_stroke (cr);
    }

    // white index line along the head
    double x0, y0, x1, y1;
    // The index line starts at 0.15 radius, inside the 0.2-radius centre cap drawn last, so its
    // inner end is hidden under the cap.
    pointAt (cx, cy, radius * 0.15, angle, x0, y0);
    pointAt (cx, cy, radius * 0.88, angle, x1, y1);
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width (cr, std::max (1.2, radius * 0.07));
    setColour (cr, rgb (0xf2f2ee));
    cairo_move_to (cr, x0, y0);
    cairo_line_to (cr, x1, y1);
    cairo_stroke (cr);
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);

    // small spun centre cap
    const auto cap = radius * 0.2;
    fillConic (cr, cx, cy, cap, [] (double d)
               { return rgb (0x303032).mixedWith (rgb (0x8a8a8e), sheen (d, -45.0)); });
}

void drawLamp (cairo_t* cr, double cx, double cy, double radius, const Colour& colour, bool lit)
{
    const auto lens = radius * 0.72;

    if (lit)
    {
        // glow spilling onto the panel
        cairo_arc (cr, cx, cy, radius, 0, radians (360));
        // The glow spans lens·0.8 to the full radius. The bezel painted next covers everything out
        // to 0.86·radius, so the glow shows only as the ring beyond it, spilling onto the panel.
        fillRadial (cr, cx, cy, lens * 0.8, cx, cy, radius * 1.0, { { 0.0, colour.withAlpha (0.55) }, { 1.0, colour.withAlpha (0.0) } });
    }
    else
    {
        drawRoundShadow (cr, cx, cy, radius * 0.85, radius * 0.15, 0.6);
    }

    // chrome bezel
    const auto bezel = radius * 0.86;
    fillConic (cr, cx, cy, bezel, [] (double d)
               { return rgb (0x5a5c60).mixedWith (rgb (0xf0f0f0), sheen (d, -45.0)); });
    setColour (cr, rgb (0x000000, 0.6));
    cairo_set_line_width (cr, std::max (0.8, radius * 0.04));
    cairo_arc (cr, cx, cy, bezel, 0, radians (360));
    cairo_stroke (cr);
    // A black disc slightly larger than the lens (1.06×) forms the dark seat between bezel and
    // glass.
    setColour (cr, rgb (0x050505));
    cairo_arc (cr, cx, cy, lens * 1.06, 0, radians (360));
    cairo_fill (cr);

    // lens
    {
        // A lit lens has a pale centre, a brightened band at 0.55 and full colour at the rim. An
        // unlit lens is dark and flat out to 0.3, because that stop repeats the centre colour, and
        // nearly black at the rim.
        const auto centre = lit ? colour.mixedWith (rgb (0xffffff), 0.75) : colour.mixedWith (rgb (0x000000), 0.72);
        const auto edge = lit ? colour : colour.mixedWith (rgb (0x000000), 0.9);
        cairo_arc (cr, cx, cy, lens, 0, radians (360));
        fillRadial (cr, cx, cy, 0.0, cx, cy, lens, { { 0.0, centre }, { lit ? 0.55 : 0.3, lit ? colour.brighter (1.15) : centre }, { 1.0, edge } });
    }

    // faceted glass: a ring of facets and a specular highlight
    cairo_set_line_width (cr, std::max (0.5, lens * 0.04));
    // Eight facet circles, 45 degrees apart starting at 22.5, are centred at 0.62 of the lens with
    // radius 0.3. They overlap their neighbours and reach out to 0.92 of the lens, so they stay
    // inside the glass.
    for (int i = 0; i < 8; ++i)
    {
        double x, y;
        pointAt (cx, cy, lens * 0.62, i * 45.0 + 22.5, x, y);
        setColour (cr, rgb (0xffffff, lit ? 0.18 : 0.07));
        cairo_arc (cr, x, y, lens * 0.3, 0, radians (360));
        cairo_stroke (cr);
    }
    {
        const auto hx = cx - lens * 0.32, hy = cy - lens * 0.38;
        cairo_arc (cr, hx, hy, lens * 0.45, 0, radians (360));
        fillRadial (cr, hx, hy, 0.0, hx, hy, lens * 0.45, { { 0.0, rgb (0xffffff, lit ? 0.9 : 0.45) }, { 1.0, rgb (0xffffff, 0.0) } });
    }
}

void drawSlideSwitch (cairo_t* cr, double x, double y, double w, double h, double ballX)
{
    // With a corner radius of half the height, the slot's ends are full semicircles.
    const auto r = h * 0.5;
    // recessed slot
    roundedRectangle (cr, x, y, w, h, r);
    {
        // The gradients vary only vertically, so their x coordinates are irrelevant and set to 0.
        // keepPath leaves the slot outline in place for the rim stroke.
        fillLinear (cr, 0, y, 0, y + h, { { 0.0, rgb (0x000000) }, { 1.0, rgb (0x2a2a2c) } }, true);
    }
    {
        // The rim is dark along the top and light along the bottom, the reverse of a raised part,
        // which makes the slot read as a recess.
        auto* p = cairo_pattern_create_linear (0, y, 0, y + h);
        addStop (p, 0.0, rgb (0x000000, 0.9));
        addStop (p, 1.0, rgb (0xffffff, 0.35));
        cairo_set_source (cr, p);
        cairo_set_line_width (cr, std::max (1.0, h * 0.06));
        cairo_stroke (cr);
        cairo_pattern_destroy (p);
    }

    // chrome ball
    const auto cy = y + h * 0.5, br = r * 0.98;
    // br is just under half the height, so the ball fits the slot. ballX is used as given and is
    // not clamped to the slot's ends.
    drawRoundShadow (cr, ballX, cy, br, br * 0.3, 0.8);
    {
        cairo_arc (cr, ballX, cy, br, 0, radians (360));
        // The ball's gradient runs from a small bright focus above and left of centre down to dark
        // near the edge, then lifts again at the very rim as a reflected edge.
        fillRadial (cr, ballX - br * 0.35, cy - br * 0.4, br * 0.05, ballX, cy, br, { { 0.0, rgb (0xffffff) }, { 0.35, rgb (0xc8cacc) }, { 0.75, rgb (0x55585c) }, { 0.92, rgb (0x2a2c2e) }, { 1.0, rgb (0x8a8c90) } });
    }
}

void drawLed (cairo_t* cr, double cx, double cy, double radius, const Colour& colour, double brightness)
{
    // Clamping makes values below 0 or above 1 act as unlit or fully lit.
    brightness = std::clamp (brightness, 0.0, 1.0);

    // At brightness 0 no halo is drawn. Otherwise the halo spreads from half the radius to 2.4
    // radius, with a peak alpha of 0.6 × brightness.
    if (brightness > 0.0)
    {
        cairo_arc (cr, cx, cy, radius * 2.4, 0, radians (360));
        fillRadial (cr, cx, cy, radius * 0.5, cx, cy, radius * 2.4, { { 0.0, colour.withAlpha (0.6 * brightness) }, { 1.0, colour.withAlpha (0.0) } });
    }

    // housing
    setColour (cr, rgb (0x000000, 0.85));
    cairo_arc (cr, cx, cy, radius * 1.2, 0, radians (360));
    cairo_fill (cr);

    const auto dark = colour.mixedWith (rgb (0x000000), 0.8);
    // The lens colour moves from the 80%-darkened colour toward the full colour as brightness
    // rises. At 0.5 it is halfway, its centre is mixed 50% toward white and its rim 17.5% toward
    // black. At 1 the centre goes 75% toward white and the rim keeps the full colour.
    const auto lens = dark.mixedWith (colour, brightness);
    cairo_arc (cr, cx, cy, radius, 0, radians (360));
    fillRadial (cr, cx - radius * 0.25, cy - radius * 0.3, 0.0, cx, cy, radius, { { 0.0, lens.mixedWith (rgb (0xffffff), 0.25 + 0.5 * brightness) }, { 1.0, lens.mixedWith (rgb (0x000000), 0.35 * (1.0 - brightness)) } });
}
} // namespace artwork
