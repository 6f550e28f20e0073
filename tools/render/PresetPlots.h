#pragma once

#include <JuceHeader.h>

#include "EnvelopeTrace.h"
#include "ResponseMeasurement.h"
#include "ResponsePlot.h"

#include <cstdio>

class FilterSetVessinAudioProcessor;

namespace vessin::render
{
/** The pictures of the render tool: measured responses and envelope traces of the processor
    at its current settings, one picture each (PNG or PDF by the file's extension), and the
    pictures of every preset of a folder. */
class PresetPlots
{
public:
    /** Measures the response (followers at rest) and draws it with the filter frequencies marked. */
    static juce::Result writeResponse (FilterSetVessinAudioProcessor& processor, const juce::File& file, const juce::String& title);

    /** Runs the input (and side-chain) through the processor and draws the filter frequencies
        over time over the input's waveform. */
    static juce::Result writeEnvelope (FilterSetVessinAudioProcessor& processor, const juce::File& file, const juce::String& title,
                                       const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>* sidechain, double sampleRate);

    /** For every preset in the folder: "NAME.response.png" and "NAME.envelope.png" (over the demo
        signal, with a kick side-chain where the preset listens to the side-chain), and pages of all
        responses for the manual, "responses-1.pdf", "responses-2.pdf", ... */
    static juce::Result writeFolder (const juce::File& presetsFolder, const juce::File& outputFolder, std::FILE* log);

    /** The response as a figure: the curve and a marker for each filter that is switched on. */
    static plot::ResponseFigure makeResponseFigure (FilterSetVessinAudioProcessor& processor, const ResponseMeasurement::Response& response,
                                                    const juce::String& title);

    /** The manual's response pages: three columns, six rows of 144 x 92 points each; every
        page has the full size, so the manual shows them all at one size. */
    static constexpr int columnsPerSheet = 3, rowsPerSheet = 6;
    static constexpr double sheetCellWidth = 144.0, sheetCellHeight = 92.0;
};
} // namespace vessin::render
