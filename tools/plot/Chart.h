#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace vessin::plot
{
/** A colour with alpha, components 0 to 1. */
struct Colour
{
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

/** Colour from 0xRRGGBB. */
Colour rgb (unsigned int hex, double alpha = 1.0);

/** A rectangle in drawing units (pixels for PNG, points for PDF). */
struct Rect
{
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;

    double right() const noexcept { return x + w; }
    double bottom() const noexcept { return y + h; }
    Rect reduced (double left, double top, double rightInset, double bottomInset) const noexcept
    {
        return { x + left, y + top, w - left - rightInset, h - top - bottomInset };
    }
};

enum class Align
{
    left,
    centre,
    right
};

/** Draws text in DejaVu Sans with its cap height centred on y. */
void drawText (cairo_t* cr, const std::string& text, double x, double y, double size, const Colour& colour, Align align = Align::left, bool bold = false);

/** Advance width of a text in DejaVu Sans. */
double textWidth (cairo_t* cr, const std::string& text, double size, bool bold = false);

/**
    A drawing target: a PNG picture or a PDF page, chosen by the file's extension
    (".png" or ".pdf"). Sizes are in drawing units: pixels for PNG, points for PDF; `scale`
    multiplies the pixels of a PNG so that one layout serves both.
*/
class Canvas
{
public:
    Canvas (const std::string& path, double width, double height, double pngScale = 1.0);
    ~Canvas();

    /** The context, already scaled so that drawing uses the layout's units. */
    cairo_t* context() const noexcept { return cr; }

    /** Starts a new page (PDF only; a PNG has one page). */
    void nextPage();

    /** Writes the file; false when cairo reports an error (for instance an unwritable folder). */
    bool finish();

    /** True for the extensions this class writes. */
    static bool isSupportedFile (const std::string& path);

private:
    std::string path;
    bool pdf = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool finished = false;
};

/** Maps data to a plot rectangle: a log or linear x axis and a linear y axis. */
class PlotArea
{
public:
    PlotArea (Rect area, double xMin, double xMax, bool logX, double yMin, double yMax, bool logY = false);

    double toX (double x) const noexcept;
    double toY (double y) const noexcept;
    const Rect& getArea() const noexcept { return area; }
    double getYMin() const noexcept { return yMin; }
    double getYMax() const noexcept { return yMax; }

    /** Clips drawing to the plot rectangle until unclip(). */
    void clip (cairo_t* cr) const;
    static void unclip (cairo_t* cr);

    /** Connects the points with a line, skipping non-finite values. */
    void drawLine (cairo_t* cr, const std::vector<double>& xs, const std::vector<double>& ys, const Colour& colour, double width) const;

private:
    Rect area;
    double xMin, xMax, yMin, yMax;
    bool logX, logY;
};

/** Frequency axis 20 Hz to 20 kHz: grid lines at 1-2-5 steps, labelled "20", "100", "1k", "10k". */
void drawFrequencyGrid (cairo_t* cr, const PlotArea& plot, double labelSize, bool labels);

/** Horizontal grid lines every `step` between the y limits, labelled on the left. */
void drawValueGrid (cairo_t* cr, const PlotArea& plot, double step, double labelSize, bool labels, const std::string& unit);

/** A frequency as the plots label it: "120 Hz", "1.2 kHz". */
std::string formatFrequency (double hz);
} // namespace vessin::plot
