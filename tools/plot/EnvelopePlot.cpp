/*
 * Draws a time-frequency figure: filled waveform outlines as a backdrop and frequency tracks as
 * lines, on a linear time x axis and a log 20 Hz to 20 kHz y axis. drawEnvelope builds the
 * PlotArea and calls the helpers in a fixed order, each layer painting over the one before:
 * background, waveforms, grids, tracks, frame, then legend and labels outside the frame. Every
 * track is plotted against the same figure.times list.
 */
#include "EnvelopePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vessin::plot
{
static void drawWaveform (cairo_t* cr, const Rect& a, const WaveformOutline& wave)
{
    // Only columns present in both lists are drawn; an empty outline draws nothing.
    const auto columns = std::min (wave.minimum.size(), wave.maximum.size());
    if (columns == 0)
        return;

    // the outline's top edge left to right, then its bottom edge back
    const auto centre = a.y + a.h * 0.5, half = a.h * 0.5;
    const auto step = a.w / (double) columns;
    // Each column sits at its centre, i + 0.5 steps in; values are clamped to ±1, with +1 at the
    // top edge. The first line_to with no current point acts as a move_to, which starts the
    // outline.
    for (size_t i = 0; i < columns; ++i)
        cairo_line_to (cr, a.x + (i + 0.5) * step, centre - std::clamp ((double) wave.maximum[i], -1.0, 1.0) * half);
    for (size_t i = columns; i-- > 0;)
        cairo_line_to (cr, a.x + (i + 0.5) * step, centre - std::clamp ((double) wave.minimum[i], -1.0, 1.0) * half);
    cairo_close_path (cr);
    cairo_set_source_rgba (cr, wave.colour.r, wave.colour.g, wave.colour.b, wave.colour.a);
    cairo_fill (cr);
}

static void drawTimeGrid (cairo_t* cr, const PlotArea& plot, double seconds, double labelSize)
{
    const auto& a = plot.getArea();
    // Takes the first step giving at most 12 intervals: for 3 s, 0.1 gives 30 and 0.25 gives 12,
    // so lines fall every 0.25 s.
    const double steps[] = { 0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0, 30.0, 60.0 };
    double step = steps[0];
    for (auto s : steps)
        if (seconds / s <= 12.0)
        {
            step = s;
            break;
        }
    cairo_set_line_width (cr, 0.5);
    // The epsilon keeps the last line at exactly `seconds` despite rounding from the repeated
    // additions.
    for (double t = 0.0; t <= seconds + 1.0e-9; t += step)
    {
        const auto x = plot.toX (t);
        cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, 0.12);
        cairo_move_to (cr, x, a.y);
        cairo_line_to (cr, x, a.bottom());
        cairo_stroke (cr);
        char text[16];
        std::snprintf (text, sizeof (text), "%g s", t);
        drawText (cr, text, x, a.bottom() + labelSize * 0.95, labelSize, rgb (0x404040), Align::centre);
    }
}

static void drawLogFrequencyAxis (cairo_t* cr, const PlotArea& plot, double labelSize)
{
    const auto& a = plot.getArea();
    cairo_set_line_width (cr, 0.5);
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
    {
        // Only the 1-2-5 values from 20 to 20000 get lines, with the decade lines darker.
        for (int k : { 1, 2, 5 })
        {
            const auto f = decade * k;
            if (f < 20.0 || f > 20000.0)
                continue;
            const auto y = plot.toY (f);
            cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, k == 1 ? 0.2 : 0.1);
            cairo_move_to (cr, a.x, y);
            cairo_line_to (cr, a.right(), y);
            cairo_stroke (cr);
            char text[16];
            std::snprintf (text, sizeof (text), f >= 1000.0 ? "%gk" : "%g", f >= 1000.0 ? f / 1000.0 : f);
            drawText (cr, text, a.x - labelSize * 0.4, y, labelSize, rgb (0x404040), Align::right);
        }
    }
}

static void drawLegend (cairo_t* cr, const Rect& a, const EnvelopeFigure& figure, double size)
{
    struct Item
    {
        std::string label;
        Colour colour;
        bool swatch;
    };
    std::vector<Item> items;
    for (const auto& w : figure.waveforms)
        items.push_back ({ w.label, w.colour, true });
    for (const auto& t : figure.tracks)
        items.push_back ({ t.label, t.colour, false });

    // Laid out right to left from the plot's right edge while walking the list backwards, so the
    // row reads in list order and ends flush right. Each item takes its label width, 2.2 sizes for
    // the mark and gap, and one size of spacing.
    double x = a.right();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
    {
        const auto w = textWidth (cr, it->label, size) + size * 2.2;
        x -= w + size;
        const auto y = a.y - size * 1.1;
        if (it->swatch)
        {
            cairo_rectangle (cr, x, y - size * 0.4, size * 1.6, size * 0.8);
            // Swatches get at least half opacity so faint waveform fills stay visible; track marks
            // are drawn fully opaque.
            cairo_set_source_rgba (cr, it->colour.r, it->colour.g, it->colour.b, std::max (0.5, it->colour.a));
            cairo_fill (cr);
        }
        else
        {
            cairo_move_to (cr, x, y);
            cairo_line_to (cr, x + size * 1.6, y);
            cairo_set_source_rgba (cr, it->colour.r, it->colour.g, it->colour.b, 1.0);
            cairo_set_line_width (cr, 2.5);
            cairo_stroke (cr);
        }
        drawText (cr, it->label, x + size * 2.0, y, size, rgb (0x202020));
    }
}

void drawEnvelope (cairo_t* cr, Rect bounds, const EnvelopeFigure& figure)
{
    const double labelSize = 12.0, titleSize = 16.0;
    // Floored at 1 ms so the linear time axis never has equal limits.
    const auto seconds = std::max (figure.seconds, 1.0e-3);
    // The insets leave room for the frequency labels on the left, the title and legend above, and
    // the time labels below.
    const PlotArea plot (bounds.reduced (58.0, 52.0, 16.0, 40.0), 0.0, seconds, false, 20.0, 20000.0, true);
    const auto& a = plot.getArea();

    drawText (cr, figure.title, a.x, bounds.y + titleSize * 0.9, titleSize, rgb (0x101010), Align::left, true);

    cairo_rectangle (cr, a.x, a.y, a.w, a.h);
    cairo_set_source_rgb (cr, 0.985, 0.985, 0.98);
    cairo_fill (cr);

    for (const auto& wave : figure.waveforms)
        drawWaveform (cr, a, wave);

    // Grids come after the waveforms so their lines show over the fills, and before the tracks so
    // the tracks stay on top.
    drawTimeGrid (cr, plot, seconds, labelSize);
    drawLogFrequencyAxis (cr, plot, labelSize);

    for (const auto& track : figure.tracks)
        plot.drawLine (cr, figure.times, track.frequencies, track.colour, 2.2);

    cairo_rectangle (cr, a.x, a.y, a.w, a.h);
    cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, 0.6);
    cairo_set_line_width (cr, 1.0);
    cairo_stroke (cr);

    drawLegend (cr, a, figure, labelSize);
    // The unit label sits above the column of frequency labels, at the legend's height.
    drawText (cr, "Hz", a.x - labelSize * 0.4, a.y - labelSize * 1.1, labelSize, rgb (0x404040), Align::right);
}
} // namespace vessin::plot
