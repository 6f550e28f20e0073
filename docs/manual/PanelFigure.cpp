// Draws the panel figure of the manuals: the generated panel picture with numbered callouts
// from a text table (see panel-callouts.txt), as PDF for the manual and PNG for checking.
//
//     VessinManualPanelFigure <panel.png> <callouts.txt> <out.pdf|out.png>...

#include "Chart.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace vessin::plot;

// One table row: the number, the bubble centre (x, y) and the leader end (toX, toY), all in
// base-layout units measured from the panel's top, so a negative y lies in the strip.
struct Callout
{
    int number;
    double x, y, toX, toY;
};

// base layout of the editor and the strip above it that holds the top bar's callouts
constexpr double baseWidth = 839.0, baseHeight = 563.0, strip = 40.0;
// Leaders start on the bubble's rim, radius away from its centre.
constexpr double radius = 10.5, fontSize = 12.0;

// Skips blank and '#' lines, fails on any row lacking five numbers, and also fails on a table with
// no rows.
bool readCallouts (const std::string& path, std::vector<Callout>& callouts)
{
    std::ifstream file (path);
    if (! file)
        return false;
    std::string line;
    while (std::getline (file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields (line);
        Callout c {};
        if (! (fields >> c.number >> c.x >> c.y >> c.toX >> c.toY))
            return false;
        callouts.push_back (c);
    }
    return ! callouts.empty();
}

void drawLeader (cairo_t* cr, const Callout& c)
{
    // Worked example: bubble at (100, 20) and end at (130, 60) give length 50, so the leader
    // starts at (100 + 30/50·10.5, 40 + 20 + 40/50·10.5) = (106.3, 68.4).
    const auto dx = c.toX - c.x, dy = c.toY - c.y, length = std::hypot (dx, dy);
    // An end inside the bubble gets no leader and no dot.
    if (length <= radius)
        return;
    const auto startX = c.x + dx / length * radius, startY = strip + c.y + dy / length * radius;
    // A positive toY puts the end on the panel picture rather than in the strip.
    const auto onPanel = c.toY > 0.0;

    // Pass 0 strokes a 3-unit dark halo, fully transparent in the strip; pass 1 strokes the
    // 1.4-unit line over it, gold on the panel and near-black in the strip.
    for (int pass = 0; pass < 2; ++pass)
    {
        cairo_move_to (cr, startX, startY);
        cairo_line_to (cr, c.toX, strip + c.toY);
        if (pass == 0)
            cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, onPanel ? 0.8 : 0.0);
        else if (onPanel)
            cairo_set_source_rgb (cr, 1.0, 0.82, 0.29);
        else
            cairo_set_source_rgb (cr, 0.1, 0.1, 0.1);
        cairo_set_line_width (cr, pass == 0 ? 3.0 : 1.4);
        cairo_stroke (cr);
    }
    // The end dot takes pass 1's colour.
    cairo_arc (cr, c.toX, strip + c.toY, 2.2, 0.0, 2.0 * M_PI);
    cairo_fill (cr);
}

void drawBubble (cairo_t* cr, const Callout& c)
{
    cairo_arc (cr, c.x, strip + c.y, radius, 0.0, 2.0 * M_PI);
    cairo_set_source_rgb (cr, 1.0, 0.82, 0.29);
    // Preserving the path lets the outline stroke the same circle.
    cairo_fill_preserve (cr);
    cairo_set_source_rgb (cr, 0.08, 0.08, 0.08);
    cairo_set_line_width (cr, 1.3);
    cairo_stroke (cr);
    const auto text = std::to_string (c.number);
    // Two-digit numbers use 0.9 of the font size.
    drawText (cr, text, c.x, strip + c.y, c.number >= 10 ? fontSize * 0.9 : fontSize, rgb (0x101010), Align::centre, true);
}

bool draw (const std::string& output, cairo_surface_t* panel, const std::vector<Callout>& callouts)
{
    Canvas canvas (output, baseWidth, baseHeight + strip, 2.0);
    auto* cr = canvas.context();

    // Save and restore confine the translate and scale to the panel, so the callouts use unscaled
    // base units; a 1678-pixel-wide panel is scaled by 839/1678 = 0.5.
    cairo_save (cr);
    cairo_translate (cr, 0.0, strip);
    cairo_scale (cr, baseWidth / cairo_image_surface_get_width (panel), baseHeight / cairo_image_surface_get_height (panel));
    cairo_set_source_surface (cr, panel, 0.0, 0.0);
    cairo_paint (cr);
    cairo_restore (cr);

    // Every leader is drawn before any bubble, so bubbles cover the leaders' ends.
    for (const auto& c : callouts)
        drawLeader (cr, c);
    for (const auto& c : callouts)
        drawBubble (cr, c);

    return canvas.finish();
}
} // namespace

int main (int argc, char** argv)
{
    // At least one output path is required.
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s <panel.png> <callouts.txt> <out.pdf|out.png>...\n", argv[0]);
        return 2;
    }

    auto* panel = cairo_image_surface_create_from_png (argv[1]);
    if (cairo_surface_status (panel) != CAIRO_STATUS_SUCCESS)
    {
        std::fprintf (stderr, "cannot read the panel picture %s\n", argv[1]);
        return 1;
    }

    std::vector<Callout> callouts;
    if (! readCallouts (argv[2], callouts))
    {
        std::fprintf (stderr, "cannot read the callouts from %s\n", argv[2]);
        return 1;
    }

    int status = 0;
    // Each output is tried independently; one failure sets status to 1 but does not stop the
    // remaining outputs.
    for (int i = 3; i < argc; ++i)
        if (! Canvas::isSupportedFile (argv[i]) || ! draw (argv[i], panel, callouts))
        {
            std::fprintf (stderr, "cannot write %s\n", argv[i]);
            status = 1;
        }

    cairo_surface_destroy (panel);
    return status;
}
