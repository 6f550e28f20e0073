/*
 * Draws charts with cairo into PNG or PDF files. Canvas owns the surface and context, picks the
 * format from the file extension, and writes nothing to disk for a PNG until finish() runs.
 * PlotArea maps data values into a plot rectangle, and the grid, line and text helpers all draw
 * through the context a Canvas hands out. Text is measured and drawn in one font family, so widths
 * from textWidth match what drawText lays down. After cairo finishes a PDF, the file gets a
 * byte-level pass that keeps every offset in place.
 */
#include "Chart.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vessin::plot
{
// Each byte of 0xRRGGBB is shifted down and scaled to 0..1; for 0x404040 each channel becomes
// 64/255, about 0.25.
Colour rgb (unsigned int hex, double alpha)
{
    return { ((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha };
}

// Every text helper goes through here, so measured widths and drawn glyphs use the same face,
// weight and size.
static void selectFont (cairo_t* cr, double size, bool bold)
{
    cairo_select_font_face (cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size (cr, size);
}

double textWidth (cairo_t* cr, const std::string& text, double size, bool bold)
{
    selectFont (cr, size, bold);
    cairo_text_extents_t e;
    cairo_text_extents (cr, text.c_str(), &e);
    return e.x_advance;
}

void drawText (cairo_t* cr, const std::string& text, double x, double y, double size, const Colour& colour, Align align, bool bold)
{
    // the cap height of DejaVu Sans is 0.73 of the font size
    const auto w = textWidth (cr, text, size, bold);
    // The left edge shifts by the measured width: by half for centre and by all of it for right,
    // so with w = 40 and x = 100 a right-aligned label starts at 60.
    const auto left = align == Align::left ? x : (align == Align::centre ? x - w * 0.5 : x - w);
    // Cairo places text by its baseline, so the baseline sits half a cap height below y; at size
    // 12 that is 4.38 units below.
    cairo_move_to (cr, left, y + size * 0.73 * 0.5);
    cairo_set_source_rgba (cr, colour.r, colour.g, colour.b, colour.a);
    cairo_show_text (cr, text.c_str());
    // Drops the current point that show_text leaves at the text's end, so a following line_to
    // starts fresh instead of joining the text.
    cairo_new_path (cr);
}

//==============================================================================
static bool endsWith (const std::string& s, const std::string& suffix)
{
    // Compares from the end, ignoring case, so "chart.PDF" also counts as a PDF.
    if (s.size() < suffix.size())
        return false;
    return std::equal (suffix.rbegin(), suffix.rend(), s.rbegin(), [] (char a, char b)
                       { return std::tolower ((unsigned char) a) == std::tolower ((unsigned char) b); });
}

// cairo marks each page dictionary with a comment ("<< /Type /Page % 1"), which groff's PDF
// device cannot read when it embeds the picture in a manual. The comment becomes spaces, so
// every byte offset of the file, and with them its cross-reference table, stays valid.
static bool blankPageComments (const std::string& path)
{
    std::FILE* file = std::fopen (path.c_str(), "r+b");
    if (file == nullptr)
        return false;

    // The whole file is read first, so every marker position is found before anything is
    // overwritten.
    std::string bytes;
    char buffer[65536];
    for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
        bytes.append (buffer, n);

    const std::string marker = "/Type /Page %";
    bool ok = true;
    for (auto at = bytes.find (marker); at != std::string::npos; at = bytes.find (marker, at + 1))
    {
        // from points at the '%' that ends the marker, and to runs to the end of that line, so
        // only the comment text is blanked and the line break stays.
        auto from = at + marker.size() - 1, to = from;
        while (to < bytes.size() && bytes[to] != '\n' && bytes[to] != '\r')
            ++to;
        const std::string blanks (to - from, ' ');
        // The fseek also repositions the stream between reading and writing, which C requires on
        // an update stream; once a step fails, ok stays false and later writes are skipped.
        ok = ok && std::fseek (file, (long) from, SEEK_SET) == 0 && std::fwrite (blanks.data(), 1, blanks.size(), file) == blanks.size();
    }
    return std::fclose (file) == 0 && ok;
}

bool Canvas::isSupportedFile (const std::string& p) { return endsWith (p, ".png") || endsWith (p, ".pdf"); }

Canvas::Canvas (const std::string& p, double width, double height, double pngScale)
    : path (p), pdf (endsWith (p, ".pdf"))
{
    // A PDF surface measures in points and writes to the path as it goes; a PNG is built in memory
    // and written only by finish().
    if (pdf)
    {
        surface = cairo_pdf_surface_create (path.c_str(), width, height);
        cr = cairo_create (surface);
    }
    else
    {
        // The pixel size is rounded up, so 300.4 units at scale 2 gives 601 pixels; scaling the
        // context then lets all drawing use layout units.
        surface = cairo_image_surface_create (CAIRO_FORMAT_RGB24, (int) std::ceil (width * pngScale), (int) std::ceil (height * pngScale));
        cr = cairo_create (surface);
        cairo_scale (cr, pngScale, pngScale);
    }

    // RGB24 has no alpha and a fresh PDF page is transparent, so both start painted white.
    cairo_set_source_rgb (cr, 1.0, 1.0, 1.0);
    cairo_paint (cr);
}

Canvas::~Canvas()
{
    cairo_destroy (cr);
    cairo_surface_destroy (surface);
}

void Canvas::nextPage()
{
    if (! pdf)
        return;
    // Emits the current page and repaints the next one white like the first; a PNG keeps drawing
    // on its single picture.
    cairo_show_page (cr);
    cairo_set_source_rgb (cr, 1.0, 1.0, 1.0);
    cairo_paint (cr);
}

bool Canvas::finish()
{
    // Runs once; later calls write nothing and return true.
    if (finished)
        return true;
    finished = true;

    // An error recorded on the context by any failed drawing call fails the file before anything
    // is written.
    if (cairo_status (cr) != CAIRO_STATUS_SUCCESS)
        return false;

    if (pdf)
    {
        // Finishing flushes and closes the PDF, so the byte pass works on the complete file.
        cairo_surface_finish (surface);
        return cairo_surface_status (surface) == CAIRO_STATUS_SUCCESS && blankPageComments (path);
    }

    // written beside the target and moved over it, so a reader never sees half a picture
    const auto temporary = path + ".part";
    if (cairo_surface_write_to_png (surface, temporary.c_str()) != CAIRO_STATUS_SUCCESS)
    {
        // A failed write may leave a partial temporary file, removed here so nothing stays beside
        // the target.
        std::remove (temporary.c_str());
        return false;
    }
    return std::rename (temporary.c_str(), path.c_str()) == 0;
}

//==============================================================================
PlotArea::PlotArea (Rect a, double x0, double x1, bool logarithmicX, double y0, double y1, bool logarithmicY)
    : area (a), xMin (x0), xMax (x1), yMin (y0), yMax (y1), logX (logarithmicX), logY (logarithmicY)
{
}

double PlotArea::toX (double x) const noexcept
{
    // Fraction of the way along the axis: on a log axis from 20 to 20000, 632 gives
    // log(31.6)/log(1000), about 0.5, the middle. A log axis needs positive limits, a linear one
    // distinct limits.
    const auto p = logX ? std::log (x / xMin) / std::log (xMax / xMin) : (x - xMin) / (xMax - xMin);
    return area.x + p * area.w;
}

double PlotArea::toY (double y) const noexcept
{
    const auto p = logY ? std::log (y / yMin) / std::log (yMax / yMin) : (y - yMin) / (yMax - yMin);
    // Subtracted from the bottom because cairo's y grows downward, so yMax lands on the top edge.
    return area.bottom() - p * area.h;
}

void PlotArea::clip (cairo_t* cr) const
{
    // The save keeps the previous clip, so each clip() must be paired with unclip() to restore it.
    cairo_save (cr);
    cairo_rectangle (cr, area.x, area.y, area.w, area.h);
    cairo_clip (cr);
}

void PlotArea::unclip (cairo_t* cr) { cairo_restore (cr); }

void PlotArea::drawLine (cairo_t* cr, const std::vector<double>& xs, const std::vector<double>& ys, const Colour& colour, double width) const
{
    clip (cr);
    bool drawing = false;
    // Only pairs present in both lists are drawn; extra points in the longer list are ignored.
    for (size_t i = 0; i < std::min (xs.size(), ys.size()); ++i)
    {
        // A bad point, or a non-positive value on a log axis, ends the segment, so the line
        // resumes with a move at the next good point instead of bridging the gap.
        if (! std::isfinite (xs[i]) || ! std::isfinite (ys[i]) || (logX && xs[i] <= 0.0) || (logY && ys[i] <= 0.0))
        {
            drawing = false;
            continue;
        }
        // far outside values are pinned just beyond the edge, so cairo never sees huge numbers
        const auto y = std::clamp (toY (ys[i]), area.y - area.h, area.bottom() + area.h);
        if (drawing)
            cairo_line_to (cr, toX (xs[i]), y);
        else
            cairo_move_to (cr, toX (xs[i]), y);
        drawing = true;
    }
    cairo_set_source_rgba (cr, colour.r, colour.g, colour.b, colour.a);
    cairo_set_line_width (cr, width);
    cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke (cr);
    unclip (cr);
}

//==============================================================================
std::string formatFrequency (double hz)
{
    char text[32];
    if (hz >= 1000.0)
    {
        const auto k = hz / 1000.0;
        std::snprintf (text, sizeof (text), k >= 9.95 ? "%.0f kHz" : "%.1f kHz", k);
    }
    else
    {
        std::snprintf (text, sizeof (text), "%.0f Hz", hz);
    }
    return text;
}

static std::string shortFrequency (double hz)
{
    char text[16];
    if (hz >= 1000.0)
        std::snprintf (text, sizeof (text), "%gk", hz / 1000.0);
    else
        std::snprintf (text, sizeof (text), "%g", hz);
    return text;
}

void drawFrequencyGrid (cairo_t* cr, const PlotArea& plot, double labelSize, bool labels)
{
    const auto& a = plot.getArea();
    cairo_set_line_width (cr, 0.5);
    // Decades 10 to 10000 times 1 to 9 cover 10 Hz to 90 kHz; the range check keeps only 20 Hz to
    // 20 kHz.
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    {
        for (int k = 1; k <= 9; ++k)
        {
            const auto f = decade * k;
            if (f < 20.0 || f > 20000.0)
                continue;
            const auto x = plot.toX (f);
            // Multiples 1, 2 and 5 of each decade (20, 50, 100 ... 20000) get the darker lines and
            // the only labels.
            const bool major = k == 1 || k == 2 || k == 5;
            cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, major ? 0.18 : 0.07);
            cairo_move_to (cr, x, a.y);
            cairo_line_to (cr, x, a.bottom());
            cairo_stroke (cr);
            if (labels && major)
                drawText (cr, shortFrequency (f), x, a.bottom() + labelSize * 0.95, labelSize, rgb (0x404040), Align::centre);
        }
    }
}

void drawValueGrid (cairo_t* cr, const PlotArea& plot, double step, double labelSize, bool labels, const std::string& unit)
{
    const auto& a = plot.getArea();
    // Highest multiple of step not above yMax; the epsilon keeps yMax itself when the division
    // lands just below a whole number, so yMax 12 with step 6 starts at 12, not 6.
    const auto top = std::floor (plot.getYMax() / step + 1.0e-9) * step;
    cairo_set_line_width (cr, 0.5);
    for (double v = top; v >= plot.getYMin() - 1.0e-9; v -= step)
    {
        const auto y = plot.toY (v);
        // The zero line is drawn darker as the reference.
        cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, std::abs (v) < 1.0e-9 ? 0.45 : 0.15);
        cairo_move_to (cr, a.x, y);
        cairo_line_to (cr, a.right(), y);
        cairo_stroke (cr);
        if (labels)
        {
            char text[32];
            // %+g signs every label, as in "+6" or "-12"; zero is rewritten as plain "0", and the
            // unit is appended as given, with no space added.
            std::snprintf (text, sizeof (text), "%+g%s", v, unit.c_str());
            if (std::abs (v) < 1.0e-9)
                std::snprintf (text, sizeof (text), "0%s", unit.c_str());
            drawText (cr, text, a.x - labelSize * 0.4, y, labelSize, rgb (0x404040), Align::right);
        }
    }
}
} // namespace vessin::plot
