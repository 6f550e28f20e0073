#pragma once

#include "Chart.h"

namespace vessin::plot
{
/** A filter frequency marked on a plot. */
struct FrequencyMarker
{
    std::string label; ///< "HPF", "LPF", "1", "2"
    double frequency = 0.0;
    Colour colour;
};

/** A magnitude response: points from 20 Hz to 20 kHz in dB, and the filters' frequencies. */
struct ResponseFigure
{
    std::string title;
    std::vector<double> frequencies, decibels;
    std::vector<FrequencyMarker> markers;
};

enum class Detail
{
    full, ///< axis labels, marker labels, title
    thumbnail ///< for a page of many: title, light labels, marker lines only
};

/** The dB range a response is drawn on: -30 to +12 dB, widened in 6 dB steps to hold the curve. */
void chooseDecibelRange (const ResponseFigure& figure, double& low, double& high);

/** Draws a response into the bounds. */
void drawResponse (cairo_t* cr, Rect bounds, const ResponseFigure& figure, Detail detail);

/** The marker colours of the four filters, shared by every plot and the manual. */
Colour highPassColour();
Colour lowPassColour();
Colour bandOneColour();
Colour bandTwoColour();
} // namespace vessin::plot
