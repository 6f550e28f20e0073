/*
 * Draws a magnitude-response chart with cairo. chooseDecibelRange fixes the vertical scale, then
 * drawResponse draws the background, grids, marker lines, labels, curve and frame in that order,
 * so later items sit on top. In full detail, layoutLabels first stacks the marker labels in rows
 * against a provisional plot area. The area is then shrunk by those rows, and drawMarkers puts the
 * labels above it. Thumbnails get marker lines only.
 */
#include "ResponsePlot.h"

#include <algorithm>
#include <cmath>

namespace vessin::plot
{
Colour highPassColour() { return rgb (0xd0342c); }
Colour lowPassColour() { return rgb (0x2b6fd0); }
Colour bandOneColour() { return rgb (0x1f9a4b); }
Colour bandTwoColour() { return rgb (0xc07a00); }

// Starts at -30 to +12 dB and widens outward to the 6 dB multiples around each usable point,
// capped at -60 and +30 dB. Points are paired by index up to the shorter of the two vectors.
void chooseDecibelRange (const ResponseFigure& figure, double& low, double& high)
{
    low = -30.0;
    high = 12.0;
    for (size_t i = 0; i < std::min (figure.frequencies.size(), figure.decibels.size()); ++i)
    {
        const auto f = figure.frequencies[i], db = figure.decibels[i];
        if (f < 20.0 || f > 20000.0 || ! std::isfinite (db))
            continue;
        // deep notches and steep slopes run off the bottom rather than squeezing the scale
        high = std::max (high, std::min (30.0, std::ceil (db / 6.0) * 6.0));
        // For example, -37.2 dB floors to -42 and lowers low to -42. 14 dB ceils to 18. 40 dB
        // ceils to 42 but is capped at 30.
        low = std::min (low, std::max (-60.0, std::floor (db / 6.0) * 6.0));
    }
}

namespace
{
    struct MarkerLabel
    {
        FrequencyMarker marker;
        std::string text;
        double left, width;
        int row;
    };

    /** Places the marker labels of a full plot in rows above it: a label that would touch the
        one before it in a row moves up a row. Only the x mapping of the plot is used. */
    std::vector<MarkerLabel> layoutLabels (cairo_t* cr, const PlotArea& plot, const std::vector<FrequencyMarker>& markers, double labelSize)
    {
        std::vector<FrequencyMarker> sorted (markers);
        std::sort (sorted.begin(), sorted.end(), [] (const auto& m, const auto& n)
                   { return m.frequency < n.frequency; });
        const auto& a = plot.getArea();
        std::vector<double> rowEnds;
        std::vector<MarkerLabel> labels;
        for (const auto& m : sorted)
        {
            if (m.frequency < 20.0 || m.frequency > 20000.0)
                continue;
            const auto text = m.label + " " + formatFrequency (m.frequency);
            const auto w = textWidth (cr, text, labelSize, true) + labelSize * 0.6;
            // Centred on the marker's x but kept 1 unit inside the area's edges, so labels near 20
            // Hz or 20 kHz shift inward.
            const auto left = std::clamp (plot.toX (m.frequency) - w * 0.5, a.x + 1.0, a.right() - w - 1.0);
            size_t row = 0;
            // First fit: rowEnds[row] is where that row's last label ends plus a gap of 0.3 label
            // sizes. The label takes the lowest row it does not overlap, or opens a new one.
            while (row < rowEnds.size() && rowEnds[row] > left)
                ++row;
            if (row == rowEnds.size())
                rowEnds.push_back (0.0);
            rowEnds[row] = left + w + labelSize * 0.3;
            labels.push_back ({ m, text, left, w, (int) row });
        }
        return labels;
    }

    void drawMarkers (cairo_t* cr, const PlotArea& plot, const std::vector<FrequencyMarker>& markers, const std::vector<MarkerLabel>& labels,
                      Detail detail, double labelSize)
    {
        const auto& a = plot.getArea();
        const double dash[] = { labelSize * 0.45, labelSize * 0.3 };

        for (const auto& m : markers)
        {
            if (m.frequency < 20.0 || m.frequency > 20000.0)
                continue;
            const auto x = plot.toX (m.frequency);
            cairo_set_source_rgba (cr, m.colour.r, m.colour.g, m.colour.b, 0.85);
            cairo_set_line_width (cr, detail == Detail::full ? 1.2 : 0.7);
            cairo_set_dash (cr, dash, 2, 0.0);
            cairo_move_to (cr, x, a.y);
            cairo_line_to (cr, x, a.bottom());
            cairo_stroke (cr);
            // Reset after each stroke so label outlines and everything drawn later are solid.
            cairo_set_dash (cr, nullptr, 0, 0.0);
        }

        for (const auto& label : labels)
        {
            const auto& c = label.marker.colour;
            // Each row is 1.55 label sizes tall and holds a 1.3-size box. At size 12, the top of
            // row 1's box is 37.2 units above the plot's top.
            const auto top = a.y - (label.row + 1) * labelSize * 1.55;
            cairo_rectangle (cr, label.left, top, label.width, labelSize * 1.3);
            cairo_set_source_rgba (cr, 1.0, 1.0, 1.0, 0.9);
            cairo_fill_preserve (cr);
            cairo_set_source_rgba (cr, c.r, c.g, c.b, 1.0);
            cairo_set_line_width (cr, 0.8);
            cairo_stroke (cr);
            drawText (cr, label.text, label.left + label.width * 0.5, top + labelSize * 0.65, labelSize, c, Align::centre, true);
        }
    }
} // namespace

void drawResponse (cairo_t* cr, Rect bounds, const ResponseFigure& figure, Detail detail)
{
    const bool full = detail == Detail::full;
    const auto labelSize = full ? 12.0 : 5.5;
    const auto titleSize = full ? 16.0 : 6.5;

    double low = 0.0, high = 0.0;
    chooseDecibelRange (figure, low, high);
    auto plotBounds = full ? bounds.reduced (58.0, 30.0, 16.0, 40.0) : bounds.reduced (17.0, 15.0, 3.0, 9.0);

    std::vector<MarkerLabel> labels;
    if (full)
    {
        // Labels are laid out on a plot built from the unshrunk bounds. This works only because
        // layoutLabels reads just the x mapping, which the later reduction must leave unchanged.
        labels = layoutLabels (cr, PlotArea (plotBounds, 20.0, 20000.0, true, low, high), figure.markers, labelSize);
        int rows = 0;
        for (const auto& label : labels)
            rows = std::max (rows, label.row + 1);
        // Takes the rows' total height from the bounds so the rows fit above the final area. With
        // no labels, rows is 0 and nothing changes.
        plotBounds = plotBounds.reduced (0.0, rows * labelSize * 1.55, 0.0, 0.0);
    }
    const PlotArea plot (plotBounds, 20.0, 20000.0, true, low, high);
    const auto& a = plot.getArea();

    drawText (cr, figure.title, full ? a.x : a.x - 14.0, bounds.y + titleSize * (full ? 0.9 : 0.6), titleSize, rgb (0x101010), Align::left, true);

    cairo_rectangle (cr, a.x, a.y, a.w, a.h);
    cairo_set_source_rgb (cr, 0.985, 0.985, 0.98);
    cairo_fill (cr);

    drawFrequencyGrid (cr, plot, labelSize, true);
    const auto span = high - low;
    // Grid spacing follows the range. A full plot of -42 to 18 dB spans 60 and gets 12 dB lines. A
    // thumbnail whose span is 42 or less also gets 12 dB lines.
    drawValueGrid (cr, plot, full ? (span > 48.0 ? 12.0 : 6.0) : (span > 42.0 ? 24.0 : 12.0), labelSize, true, full ? " dB" : "");
    drawMarkers (cr, plot, figure.markers, labels, detail, labelSize);
    plot.drawLine (cr, figure.frequencies, figure.decibels, rgb (0x151515), full ? 2.0 : 0.9);

    cairo_rectangle (cr, a.x, a.y, a.w, a.h);
    cairo_set_source_rgba (cr, 0.0, 0.0, 0.0, 0.6);
    cairo_set_line_width (cr, full ? 1.0 : 0.5);
    cairo_stroke (cr);

    if (full)
        drawText (cr, "frequency (Hz)", a.right(), bounds.bottom() - 8.0, labelSize, rgb (0x404040), Align::right);
}
} // namespace vessin::plot
