#pragma once

#include "Chart.h"

namespace vessin::plot
{
/** One filter's frequency over time, one value per entry of EnvelopeFigure::times. */
struct FrequencyTrack
{
    std::string label;
    Colour colour;
    std::vector<double> frequencies;
};

/** A waveform reduced to one minimum and maximum per column, in -1 to 1. */
struct WaveformOutline
{
    std::string label;
    Colour colour;
    std::vector<float> minimum, maximum;
};

/** The filter frequencies over time as the envelope followers move them, over the input's waveform. */
struct EnvelopeFigure
{
    std::string title;
    double seconds = 0.0;
    std::vector<double> times;
    std::vector<FrequencyTrack> tracks;
    std::vector<WaveformOutline> waveforms; ///< drawn behind the tracks, first at the back
};

/** Draws the figure into the bounds. */
void drawEnvelope (cairo_t* cr, Rect bounds, const EnvelopeFigure& figure);
} // namespace vessin::plot
