/*
 * Builds the button, toggle, arrow, dot and logo pictures, each returned as a Picture owned by a
 * unique_ptr. A button is a rounded face from drawFace with a symbol from drawSymbol on top, inked
 * in a colour inkFor picks for the face. makeButtonStrip stacks an off frame and an on frame
 * through drawStrip, drawing each on its own frame-sized context, while single pictures draw
 * through Picture::context. Sizes are in pixels, and most shapes scale with the picture's height
 * or width.
 */
#include "Icons.h"

#include <algorithm>
#include <cmath>

namespace artwork
{
static void drawFace (cairo_t* cr, double w, double h, Face face)
{
    // The 1.5-unit inset keeps the 1.5-wide outline inside the picture, since a stroke extends
    // half its width to each side of the path. Corners are rounded at 0.18 of the height.
    const auto inset = 1.5, radius = h * 0.18;
    Colour top, bottom;
    switch (face)
    {
        case Face::grey:
            top = rgb (0x55575a), bottom = rgb (0x2a2b2d);
            break;
        case Face::gold:
            top = rgb (0xf1d488), bottom = rgb (0xb58a2e);
            break;
        case Face::red:
            top = rgb (0xd8473c), bottom = rgb (0x861c16);
            break;
    }

    roundedRectangle (cr, inset, inset, w - 2 * inset, h - 2 * inset, radius);
    // The face is filled top to bottom, and the kept path is then outlined in near-opaque black.
    fillLinear (cr, 0, inset, 0, h - inset, { { 0.0, top }, { 1.0, bottom } }, true);
    setColour (cr, rgb (0x000000, 0.85));
    cairo_set_line_width (cr, 1.5);
    cairo_stroke (cr);

    // bevel highlight along the top edge
    roundedRectangle (cr, inset + 1.5, inset + 1.0, w - 2 * inset - 3.0, h * 0.45, radius * 0.8);
    // The highlight covers the upper 45% of the face and is pulled in by 1.5 at the sides and 1 at
    // the top, so the outline stays visible. It fades from translucent white to clear.
    fillLinear (cr, 0, inset, 0, inset + h * 0.45, { { 0.0, rgb (0xffffff, 0.28) }, { 1.0, rgb (0xffffff, 0.0) } });
}

// Gold faces get dark ink and every other face gets light ink, so the symbol keeps its contrast.
static Colour inkFor (Face face) { return face == Face::gold ? rgb (0x1e1a12) : rgb (0xf0efe8); }

static void drawFloppy (cairo_t* cr, double cx, double cy, double s, Face face, bool withLabel)
{
    const auto ink = inkFor (face);
    const auto x = cx - s * 0.5, y = cy - s * 0.5;
    // The body is an s × s square whose top-right corner is cut off diagonally, from 0.8 s along
    // the top to 0.2 s down the right side.
    cairo_move_to (cr, x, y);
    cairo_line_to (cr, x + s * 0.8, y);
    cairo_line_to (cr, x + s, y + s * 0.2);
    cairo_line_to (cr, x + s, y + s);
    cairo_line_to (cr, x, y + s);
    cairo_close_path (cr);
    setColour (cr, ink);
    cairo_fill (cr);

    // shutter and label window cut from the body
    const auto hole = face == Face::gold ? rgb (0xd6b25c) : rgb (0x3c3d40);
    // The shutter and label window are painted over the body in the hole colour so they look cut
    // out. The small ink rectangle is drawn afterwards, on top of the shutter hole.
    setColour (cr, hole);
    cairo_rectangle (cr, x + s * 0.22, y, s * 0.5, s * 0.3);
    cairo_fill (cr);
    setColour (cr, ink);
    cairo_rectangle (cr, x + s * 0.52, y + s * 0.05, s * 0.12, s * 0.2);
    cairo_fill (cr);
    setColour (cr, hole);
    cairo_rectangle (cr, x + s * 0.15, y + s * 0.48, s * 0.7, s * 0.44);
    cairo_fill (cr);

    if (withLabel)
    {
        setColour (cr, ink);
        cairo_set_line_width (cr, std::max (1.0, s * 0.06));
        // The three label lines at 0.58, 0.70 and 0.82 of s fall inside the window, which spans
        // 0.48 to 0.92. They share one stroke.
        for (int i = 0; i < 3; ++i)
        {
            const auto ly = y + s * (0.58 + 0.12 * i);
            cairo_move_to (cr, x + s * 0.24, ly);
            cairo_line_to (cr, x + s * 0.76, ly);
        }
        cairo_stroke (cr);
    }
}

static void drawSymbol (cairo_t* cr, double w, double h, Symbol symbol, Face face)
{
    const auto ink = inkFor (face);
    // s is half the height, and all symbol geometry is a fraction of it, so symbols scale with the
    // button's height.
    const auto cx = w * 0.5, cy = h * 0.5, s = h * 0.5; // symbol size
    setColour (cr, ink);
    // Strokes are at least 1.5 units wide so they stay visible on small buttons. The round caps
    // and joins are set back to cairo's defaults at the end.
    cairo_set_line_width (cr, std::max (1.5, h * 0.07));
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);

    switch (symbol)
    {
        case Symbol::bypass:
            // the power symbol: an open circle with a bar
            cairo_arc (cr, cx, cy + s * 0.05, s * 0.42, radians (-90 + 40), radians (270 - 40));
            cairo_stroke (cr);
            cairo_move_to (cr, cx, cy - s * 0.55);
            cairo_line_to (cr, cx, cy - s * 0.05);
            cairo_stroke (cr);
            break;

        case Symbol::phaseWet:
        case Symbol::phaseDry:
            // A circle with a slash through it, shifted left to leave room for the W or D set at
            // its lower right.
            cairo_arc (cr, cx - s * 0.12, cy, s * 0.38, 0, radians (360));
            cairo_stroke (cr);
            cairo_move_to (cr, cx - s * 0.12 - s * 0.45, cy + s * 0.5);
            cairo_line_to (cr, cx - s * 0.12 + s * 0.45, cy - s * 0.5);
            cairo_stroke (cr);
            drawText (cr, symbol == Symbol::phaseWet ? "W" : "D", cx + s * 0.62, cy + s * 0.3, s * 0.55, ink);
            break;

        case Symbol::sideChain:
            // a signal entering from the side: an arrow into a box
            cairo_rectangle (cr, cx - s * 0.05, cy - s * 0.45, s * 0.75, s * 0.9);
            cairo_stroke (cr);
            cairo_move_to (cr, cx - s * 0.85, cy);
            cairo_line_to (cr, cx + s * 0.3, cy);
            cairo_stroke (cr);
            cairo_move_to (cr, cx + s * 0.05, cy - s * 0.22);
            cairo_line_to (cr, cx + s * 0.3, cy);
            cairo_line_to (cr, cx + s * 0.05, cy + s * 0.22);
            cairo_stroke (cr);
            break;

        case Symbol::stepped:
            // Four steps, each rising 0.3 s and then running 0.4 s, climb from (cx − 0.8 s, cy +
            // 0.5 s) to (cx + 0.8 s, cy − 0.7 s). The whole staircase is one stroke.
            cairo_move_to (cr, cx - s * 0.8, cy + s * 0.5);
            for (int i = 0; i < 4; ++i)
            {
                const auto x = cx - s * 0.8 + s * 0.4 * i, y = cy + s * 0.5 - s * 0.3 * (i + 1);
                cairo_line_to (cr, x, y);
                cairo_line_to (cr, x + s * 0.4, y);
            }
            cairo_stroke (cr);
            break;

        case Symbol::menu:
            // Three bars, 0.36 s apart and centred vertically, drawn with one stroke.
            for (int i = -1; i <= 1; ++i)
            {
                cairo_move_to (cr, cx - s * 0.55, cy + i * s * 0.36);
                cairo_line_to (cr, cx + s * 0.55, cy + i * s * 0.36);
            }
            cairo_stroke (cr);
            break;

        case Symbol::oversampling:
            drawText (cr, "OS", cx, cy, h * 0.42, ink);
            break;

        case Symbol::copyToA:
        case Symbol::copyToB:
            // A right-pointing arrow that ends just left of centre, with the target letter to its
            // right.
            cairo_move_to (cr, cx - s * 0.9, cy);
            cairo_line_to (cr, cx - s * 0.05, cy);
            cairo_stroke (cr);
            cairo_move_to (cr, cx - s * 0.3, cy - s * 0.25);
            cairo_line_to (cr, cx - s * 0.05, cy);
            cairo_line_to (cr, cx - s * 0.3, cy + s * 0.25);
            cairo_stroke (cr);
            drawText (cr, symbol == Symbol::copyToA ? "A" : "B", cx + s * 0.45, cy, h * 0.42, ink);
            break;

        case Symbol::floppy:
        case Symbol::floppyWithLabel:
            // The floppy is 0.55 of the height, slightly larger than s.
            drawFloppy (cr, cx, cy, h * 0.55, face, symbol == Symbol::floppyWithLabel);
            break;
    }
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join (cr, CAIRO_LINE_JOIN_MITER);
}

std::unique_ptr<Picture> makeButton (int width, int height, Face face, Symbol symbol)
{
    auto picture = std::make_unique<Picture> (width, height);
    drawFace (picture->context(), width, height, face);
    // The symbol is drawn after the face so it lies on top of it.
    drawSymbol (picture->context(), width, height, symbol, face);
    return picture;
}

std::unique_ptr<Picture> makeButtonStrip (int width, int frameHeight, Face offFace, Face onFace, Symbol symbol)
{
    auto picture = std::make_unique<Picture> (width, frameHeight * 2);
    // The strip is two frames tall. Frame 0, on top, uses offFace and frame 1 uses onFace; the
    // frame position argument is ignored.
    drawStrip (*picture, width, frameHeight, 2, [&] (cairo_t* cr, int frame, double)
               {
            const auto face = frame == 0 ? offFace : onFace;
            drawFace (cr, width, frameHeight, face);
            drawSymbol (cr, width, frameHeight, symbol, face); });
    return picture;
}

std::unique_ptr<Picture> makeOutlinedWord (int width, int height, const std::string& word)
{
    auto picture = std::make_unique<Picture> (width, height);
    auto* cr = picture->context();
    auto size = height * 0.6;
    // The size starts at 0.6 of the height and shrinks in proportion until the word fits within
    // width − 10, leaving 5 on each side. For height 30 the size starts at 18; a word 200 wide at
    // that size in a 110-wide picture gets 18 × 100 / 200 = 9. std::min means the size never
    // grows.
    size = std::min (size, size * (width - 10.0) / textWidth (cr, word, size));
    textPath (cr, word, width * 0.5, height * 0.5, size);
    setColour (cr, rgb (0x000000, 0.35));
    // The outline's interior gets a translucent dark fill, and the preserved path is then stroked
    // in the outline colour.
    cairo_fill_preserve (cr);
    setColour (cr, rgb (0xe8c766));
    cairo_set_line_width (cr, 1.6);
    cairo_stroke (cr);
    return picture;
}

std::unique_ptr<Picture> makeABToggle (int width, int height, bool aLit)
{
    auto picture = std::make_unique<Picture> (width, height);
    auto* cr = picture->context();
    drawFace (cr, width, height, Face::grey);

    // a divider between the two halves and a lit letter in gold
    setColour (cr, rgb (0x000000, 0.7));
    cairo_set_line_width (cr, 1.5);
    // The divider stops 5 pixels short of the top and bottom, so it stays inside the face's
    // outline.
    cairo_move_to (cr, width * 0.5, 5.0);
    cairo_line_to (cr, width * 0.5, height - 5.0);
    cairo_stroke (cr);

    const auto lit = rgb (0xffd36a), dark = rgb (0x1a1a1a);
    const auto size = height * 0.5;
    for (int half = 0; half < 2; ++half)
    {
        // isLit is true for half 0 when aLit is set and for half 1 when it is not, so exactly one
        // letter is lit.
        const bool isLit = (half == 0) == aLit;
        const auto x = width * (half == 0 ? 0.25 : 0.75);
        if (isLit)
        {
            // The glow's radius is half the height, centred on the letter at a quarter or three
            // quarters of the width.
            cairo_arc (cr, x, height * 0.5, height * 0.5, 0, radians (360));
            fillRadial (cr, x, height * 0.5, 0.0, x, height * 0.5, height * 0.5, { { 0.0, lit.withAlpha (0.45) }, { 1.0, lit.withAlpha (0.0) } });
        }
        drawText (cr, half == 0 ? "A" : "B", x, height * 0.5, size, isLit ? lit : dark);
    }
    return picture;
}

std::unique_ptr<Picture> makeArrow (int width, int height, bool pointsLeft, bool bright)
{
    auto picture = std::make_unique<Picture> (width, height);
    auto* cr = picture->context();
    // The tip sits hw to one side of centre and the base hw to the other side, so dir flips the
    // arrow. The triangle spans 64% of the width and 56% of the height.
    const auto cx = width * 0.5, cy = height * 0.5, hw = width * 0.32, hh = height * 0.28;
    const auto dir = pointsLeft ? -1.0 : 1.0;
    cairo_move_to (cr, cx + dir * hw, cy);
    cairo_line_to (cr, cx - dir * hw, cy - hh);
    cairo_line_to (cr, cx - dir * hw, cy + hh);
    cairo_close_path (cr);
    setColour (cr, bright ? rgb (0xf2f2ee) : rgb (0x8a8a86));
    cairo_fill (cr);
    return picture;
}

std::unique_ptr<Picture> makeDirtyDot (int size)
{
    auto picture = std::make_unique<Picture> (size, size);
    auto* cr = picture->context();
    // The ball has a radius of 0.36 of the size, leaving a margin, and its highlight focus is
    // above and left of centre.
    const auto c = size * 0.5, r = size * 0.36;
    cairo_arc (cr, c, c, r, 0, radians (360));
    fillRadial (cr, c - r * 0.3, c - r * 0.35, 0.0, c, c, r, { { 0.0, rgb (0xff7a6a) }, { 0.6, rgb (0xe0261a) }, { 1.0, rgb (0x8c0f08) } });
    return picture;
}

std::unique_ptr<Picture> makeLogo (int size)
{
    auto picture = std::make_unique<Picture> (size, size);
    auto* cr = picture->context();
    // A ring radius of 0.44 with a stroke width of 0.05 puts the outer edge at 0.465 of the size,
    // inside the picture.
    const auto c = size * 0.5, r = size * 0.44;

    // a gold ring with a stylised filter curve inside it
    auto* p = cairo_pattern_create_linear (0, c - r, 0, c + r);
    // The gradient runs top to bottom across the ring and stays the source for the curve drawn
    // next, so both strokes share its shading. The pattern is destroyed only after both strokes.
    addStop (p, 0.0, rgb (0xf5db8e));
    addStop (p, 1.0, rgb (0xa87a22));
    cairo_set_source (cr, p);
    cairo_set_line_width (cr, size * 0.05);
    cairo_arc (cr, c, c, r, 0, radians (360));
    cairo_stroke (cr);

    cairo_set_line_width (cr, size * 0.035);
    cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
    // Two mirrored Bézier segments rise from a low point 0.7 r left of centre to a peak 0.35 r
    // above centre, then fall back to the same height on the right.
    cairo_move_to (cr, c - r * 0.7, c + r * 0.25);
    cairo_curve_to (cr, c - r * 0.35, c + r * 0.25, c - r * 0.3, c - r * 0.35, c, c - r * 0.35);
    cairo_curve_to (cr, c + r * 0.3, c - r * 0.35, c + r * 0.35, c + r * 0.25, c + r * 0.7, c + r * 0.25);
    cairo_stroke (cr);
    cairo_pattern_destroy (p);

    // The text is set 0.55 r below the centre, under the curve and inside the ring.
    drawText (cr, "ORVALLE", c, c + r * 0.55, size * 0.085, rgb (0xf2e6c4));
    return picture;
}
} // namespace artwork
