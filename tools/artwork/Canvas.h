#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace artwork
{
/** A colour with straight (not premultiplied) components in 0 … 1. */
struct Colour
{
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;

    /** The same colour with another alpha. */
    Colour withAlpha (double alpha) const { return { r, g, b, alpha }; }
    /** Mixes towards other by amount (0 = this, 1 = other). */
    Colour mixedWith (const Colour& other, double amount) const;
    /** Multiplies the colour channels (not alpha) by factor, clamped to 1. */
    Colour brighter (double factor) const;
};

/** Builds a colour from 0xRRGGBB and an alpha. */
Colour rgb (std::uint32_t hex, double alpha = 1.0);

void setColour (cairo_t* cr, const Colour& c);
void addStop (cairo_pattern_t* p, double offset, const Colour& c);

/** A colour stop of a gradient. */
struct Stop
{
    double offset = 0.0;
    Colour colour;
};

/** Fills the current path with a linear gradient from (x0, y0) to (x1, y1); keepPath keeps the
    path for a following stroke. */
void fillLinear (cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops, bool keepPath = false);

/** Fills the current path with a radial gradient between two circles. */
void fillRadial (cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1, std::initializer_list<Stop> stops, bool keepPath = false);

/** How a picture is stored: straight RGBA, opaque RGB, or a palette of up to 256 colours
    with transparency (the film strips: far smaller, and their shading survives it). */
enum class PngFormat
{
    rgba,
    rgb,
    palette,
    smallPalette // 64 colours: enough for the grey knobs, and a third smaller again
};

/** An ARGB picture (premultiplied, as cairo draws it), written as PNG when finished.
    Film strips can be taller than one cairo surface may be, so they are drawn frame by
    frame (drawStrip); single pictures are drawn through context(). */
class Picture
{
public:
    Picture (int width, int height);
    ~Picture();
    Picture (const Picture&) = delete;
    Picture& operator= (const Picture&) = delete;

    /** A drawing context over the whole picture (pictures up to 32767 rows). */
    cairo_t* context();
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    /** A surface sharing the rows top … top + rows − 1 (valid while the picture lives). */
    cairo_surface_t* createRowsSurface (int top, int rows);

    /** Copies a drawn frame surface into the rows starting at top. */
    void paste (cairo_surface_t* frame, int top);

    /** Writes the picture as a PNG with 8 bits per channel or palette index; returns false on failure. */
    bool save (const std::string& path, PngFormat format);

private:
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

/** Draws one frame on its own surface of the frame's size; position runs from 0 (frame 0)
    to 1 (last frame). */
using FrameDrawer = std::function<void (cairo_t*, int frameIndex, double position)>;

/** Draws numFrames frames of frameWidth × frameHeight stacked vertically, frame 0 on top. */
void drawStrip (Picture& picture, int frameWidth, int frameHeight, int numFrames, const FrameDrawer& drawFrame);

enum class Align
{
    left,
    centre,
    right
};

/** Draws text with its baseline centred vertically on y (the cap height is centred) in the
    bundled DejaVu Sans face. */
void drawText (cairo_t* cr, const std::string& text, double x, double y, double size, const Colour& colour, Align align = Align::centre, bool bold = true);

/** Width of a text in the DejaVu Sans face. */
double textWidth (cairo_t* cr, const std::string& text, double size, bool bold = true);

/** Adds the outline of text to the current path, centred on (x, y) like drawText. */
void textPath (cairo_t* cr, const std::string& text, double x, double y, double size, bool bold = true);

/** Adds a rounded rectangle to the current path. */
void roundedRectangle (cairo_t* cr, double x, double y, double w, double h, double radius);

/** Degrees to radians. */
constexpr double radians (double degrees) { return degrees * 3.14159265358979323846 / 180.0; }

/** Point at a knob angle: 0 degrees at twelve o'clock, clockwise positive. */
void pointAt (double cx, double cy, double radius, double degrees, double& x, double& y);
} // namespace artwork
