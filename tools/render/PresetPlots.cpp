/*
 * Draws pictures of the filter set's behaviour: a measured magnitude response with markers at each
 * switched-on filter's resting frequency, and the filter frequencies over time drawn above the
 * input's outline. writeResponse and writeEnvelope check the file name first, then measure or
 * record, build a figure and hand it to a canvas that writes PNG or PDF. writeFolder runs both for
 * every preset in a fresh processor. It collects the response figures into PDF sheets and deletes
 * numbered sheets left beyond the new count.
 */
#include "PresetPlots.h"

#include "DemoSignal.h"
#include "EnvelopePlot.h"
#include "PluginProcessor.h"
#include "PresetLookup.h"
#include "Presets/PresetManager.h"

namespace vessin::render
{
namespace
{
    bool isOn (FilterSetVessinAudioProcessor& processor, const char* id)
    {
        // A parameter that does not exist counts as off; otherwise the raw value must exceed one
        // half.
        const auto* value = processor.parameters.getRawParameterValue (id);
        return value != nullptr && value->load() > 0.5f;
    }

    struct FilterView
    {
        const char* switchId;
        const char* label;
        plot::Colour colour;
        // Pointer to the member of AppliedFrequencies this filter follows, so one loop can read
        // any of the four frequencies from a resting or traced set.
        float AppliedFrequencies::*frequency;
    };

    std::vector<FilterView> activeFilters (FilterSetVessinAudioProcessor& processor)
    {
        // This order is the order in which markers and tracks are added to the figures; a view is
        // kept only while its on/off switch is on.
        const FilterView all[] = {
            { "lconoff", "HPF", plot::highPassColour(), &AppliedFrequencies::lowCut },
            { "rio1", "Band 1", plot::bandOneColour(), &AppliedFrequencies::bandOne },
            { "rio2", "Band 2", plot::bandTwoColour(), &AppliedFrequencies::bandTwo },
            { "hconoff", "LPF", plot::lowPassColour(), &AppliedFrequencies::highCut },
        };
        std::vector<FilterView> active;
        for (const auto& view : all)
            if (isOn (processor, view.switchId))
                active.push_back (view);
        return active;
    }

    /** A filter at the very end of its range (the HPF at 20 Hz, the LPF at 20 kHz) does nothing to see. */
    bool insideTheAudibleRange (float frequency) { return frequency > 20.5f && frequency < 19999.5f; }

    /** The signal's outline, scaled so that its peak fills nine tenths of the plot's height. */
    plot::WaveformOutline outline (const juce::AudioBuffer<float>& signal, const char* label, plot::Colour colour, int columns)
    {
        plot::WaveformOutline wave { label, colour, {}, {} };
        const auto length = signal.getNumSamples(), channels = signal.getNumChannels();
        // getMagnitude gives the largest absolute sample over all channels; a silent signal keeps
        // scale 1 instead of dividing by zero, and a peak of 0.5 gives scale 1.8.
        const auto peak = signal.getMagnitude (0, length);
        const auto scale = peak > 0.0f ? 0.9f / peak : 1.0f;
        for (int c = 0; c < columns; ++c)
        {
            // Bounds are computed in 64 bits so length times column cannot overflow. With 176400
            // samples and 900 columns each column spans 196 samples; with fewer samples than
            // columns some columns are empty and stay at zero.
            const auto from = (int) ((juce::int64) length * c / columns), to = (int) ((juce::int64) length * (c + 1) / columns);
            // Starting both at zero makes every column's bar reach the centre line.
            float lo = 0.0f, hi = 0.0f;
            for (int i = from; i < to; ++i)
            {
                float sum = 0.0f;
                for (int ch = 0; ch < channels; ++ch)
                    sum += signal.getSample (ch, i);
                // The channels are averaged into one value before scaling; jmax keeps a buffer
                // with no channels from dividing by zero.
                const auto v = scale * sum / (float) juce::jmax (1, channels);
                lo = juce::jmin (lo, v);
                hi = juce::jmax (hi, v);
            }
            wave.minimum.push_back (lo);
            wave.maximum.push_back (hi);
        }
        return wave;
    }

    juce::Result finish (plot::Canvas& canvas, const juce::File& file)
    {
        // Canvas::finish reports whether the picture was written; a false result becomes a message
        // naming the file.
        return canvas.finish() ? juce::Result::ok() : juce::Result::fail ("cannot write '" + file.getFullPathName() + "'");
    }

    juce::Result checkPictureFile (const juce::File& file)
    {
        // Checked before any measuring, so a bad name fails at once; the folder must already exist
        // and is not created here.
        if (! plot::Canvas::isSupportedFile (file.getFullPathName().toStdString()))
            return juce::Result::fail ("cannot write '" + file.getFullPathName() + "': pictures are written as .png or .pdf");
        if (! file.getParentDirectory().isDirectory())
            return juce::Result::fail ("cannot write '" + file.getFullPathName() + "': the folder does not exist");
        return juce::Result::ok();
    }

    void loadPreset (FilterSetVessinAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        // Restores stored preset bytes; writeFolder calls this twice per preset so both pictures
        // start from the same state.
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    /** A PNG gets the size in pixels; a PDF, printed about six inches wide, a page of 700 points
        width, so that its 12-point labels print at about 8 points. */
    std::pair<double, double> pictureSize (const juce::File& file, double pngWidth, double pngHeight)
    {
        if (file.hasFileExtension ("pdf"))
            return { 700.0, 700.0 * pngHeight / pngWidth };
        return { pngWidth, pngHeight };
    }

    void scaleToPeak (juce::AudioBuffer<float>& buffer, float peakDecibels)
    {
        const auto peak = buffer.getMagnitude (0, buffer.getNumSamples());
        if (peak > 0.0f)
            buffer.applyGain (juce::Decibels::decibelsToGain (peakDecibels) / peak);
    }
} // namespace

plot::ResponseFigure PresetPlots::makeResponseFigure (FilterSetVessinAudioProcessor& processor, const ResponseMeasurement::Response& response,
                                                      const juce::String& title)
{
    plot::ResponseFigure figure;
    figure.title = title.toStdString();
    figure.frequencies = response.frequencies;
    figure.decibels = response.decibels;
    for (const auto& view : activeFilters (processor))
        if (insideTheAudibleRange (response.resting.*view.frequency))
            figure.markers.push_back ({ view.label, (double) (response.resting.*view.frequency), view.colour });
    return figure;
}

juce::Result PresetPlots::writeResponse (FilterSetVessinAudioProcessor& processor, const juce::File& file, const juce::String& title)
{
    if (auto result = checkPictureFile (file); result.failed())
        return result;

    ResponseMeasurement::Response response;
    if (auto result = ResponseMeasurement::measure (processor, response); result.failed())
        return result;

    const auto [width, height] = pictureSize (file, 1000.0, 560.0);
    plot::Canvas canvas (file.getFullPathName().toStdString(), width, height);
    plot::drawResponse (canvas.context(), { 0.0, 0.0, width, height }, makeResponseFigure (processor, response, title), plot::Detail::full);
    return finish (canvas, file);
}

juce::Result PresetPlots::writeEnvelope (FilterSetVessinAudioProcessor& processor, const juce::File& file, const juce::String& title,
                                         const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>* sidechain, double sampleRate)
{
    if (auto result = checkPictureFile (file); result.failed())
        return result;

    EnvelopeTrace trace;
    if (auto result = trace.record (processor, input, sidechain, sampleRate); result.failed())
        return result;

    plot::EnvelopeFigure figure;
    figure.title = title.toStdString();
    // Length in seconds is samples over rate, so 176400 samples at 44100 Hz give 4 s; the trace's
    // own times place the frequency points.
    figure.seconds = input.getNumSamples() / sampleRate;
    figure.times = trace.times;
    const int columns = 900;
    figure.waveforms.push_back (outline (input, "input waveform", plot::rgb (0x9a9a9a, 0.45), columns));
    if (sidechain != nullptr)
        figure.waveforms.push_back (outline (*sidechain, "side-chain", plot::rgb (0x9b59d0, 0.35), columns));

    for (const auto& view : activeFilters (processor))
    {
        plot::FrequencyTrack track { view.label, view.colour, {} };
        // A track is kept only when at least one traced frequency lies inside the audible range,
        // so a filter parked at 20 Hz or 20 kHz throughout is left out.
        bool audible = false;
        for (const auto& f : trace.frequencies)
        {
            track.frequencies.push_back (f.*view.frequency);
            audible = audible || insideTheAudibleRange (f.*view.frequency);
        }
        if (audible)
            figure.tracks.push_back (track);
    }

    const auto [width, height] = pictureSize (file, 1200.0, 600.0);
    plot::Canvas canvas (file.getFullPathName().toStdString(), width, height);
    plot::drawEnvelope (canvas.context(), { 0.0, 0.0, width, height }, figure);
    return finish (canvas, file);
}

juce::Result PresetPlots::writeFolder (const juce::File& presetsFolder, const juce::File& outputFolder, std::FILE* log)
{
    const auto presets = PresetLookup (presetsFolder).list();
    if (presets.isEmpty())
        return juce::Result::fail ("no presets in '" + presetsFolder.getFullPathName() + "'");
    // createDirectory also succeeds for a folder that already exists, so a rerun writes into the
    // same folder.
    if (! outputFolder.createDirectory())
        return juce::Result::fail ("cannot create '" + outputFolder.getFullPathName() + "'");

    // the demo signal at -12 dBFS, and a kick on every beat of it for the presets that listen to the side-chain
    const double sampleRate = 44100.0, seconds = 4.0;
    auto input = DemoSignal::make (sampleRate, seconds);
    scaleToPeak (input, -12.0f);
    auto kick = DemoSignal::makeKick (sampleRate, seconds);

    std::vector<plot::ResponseFigure> figures;
    for (const auto& file : presets)
    {
        // The first failure ends the whole run; pictures of earlier presets stay in the folder.
        const auto name = PresetManager::getPresetName (file);
        juce::MemoryBlock state;
        if (! file.loadFileAsData (state))
            return juce::Result::fail ("cannot read '" + file.getFullPathName() + "'");

        // A new processor for each preset, so no setting of one preset carries into the next.
        FilterSetVessinAudioProcessor processor;
        loadPreset (processor, state);
        ResponseMeasurement::Response response;
        if (auto result = ResponseMeasurement::measure (processor, response); result.failed())
            return juce::Result::fail (name + ": " + result.getErrorMessage());
        figures.push_back (makeResponseFigure (processor, response, name));

        const auto responseFile = outputFolder.getChildFile (name + ".response.png");
        plot::Canvas canvas (responseFile.getFullPathName().toStdString(), 1000.0, 560.0);
        plot::drawResponse (canvas.context(), { 0.0, 0.0, 1000.0, 560.0 }, figures.back(), plot::Detail::full);
        if (auto result = finish (canvas, responseFile); result.failed())
            return result;

        // Restored again so the envelope run starts from the stored state, whatever the response
        // measurement left in the processor.
        loadPreset (processor, state);
        // Only presets whose side-chain switch is on are fed the kick; the others hear the demo
        // signal alone.
        const bool listensToSideChain = isOn (processor, "sidechain");
        if (auto result = writeEnvelope (processor, outputFolder.getChildFile (name + ".envelope.png"), name, input,
                                         listensToSideChain ? &kick : nullptr, sampleRate);
            result.failed())
            return juce::Result::fail (name + ": " + result.getErrorMessage());

        if (log != nullptr)
            std::fprintf (log, "plotted %s\n", name.toRawUTF8());
    }

    // the manual's pages: thumbnails in the preset menu's order, page size in points (6 inches wide)
    const auto perSheet = columnsPerSheet * rowsPerSheet;
    // Three by six gives eighteen figures per sheet in list order: 40 presets make sheet 1 with
    // figures 0 to 17, sheet 2 with 18 to 35 and sheet 3 with the last four.
    for (size_t first = 0, sheet = 1; first < figures.size(); first += (size_t) perSheet, ++sheet)
    {
        const auto count = juce::jmin ((size_t) perSheet, figures.size() - first);
        const auto file = outputFolder.getChildFile ("responses-" + juce::String ((int) sheet) + ".pdf");
        // Every sheet is the full 432 by 552 points, even a last sheet with fewer cells.
        plot::Canvas canvas (file.getFullPathName().toStdString(), sheetCellWidth * columnsPerSheet, sheetCellHeight * rowsPerSheet);
        for (size_t i = 0; i < count; ++i)
        {
            // Cells fill row by row: figure 4 of a sheet lands in column 1, row 1, at x 144 and y
            // 92.
            const auto column = (int) (i % columnsPerSheet), row = (int) (i / columnsPerSheet);
            plot::drawResponse (canvas.context(), { column * sheetCellWidth, row * sheetCellHeight, sheetCellWidth, sheetCellHeight },
                                figures[first + i], plot::Detail::thumbnail);
        }
        if (auto result = finish (canvas, file); result.failed())
            return result;
    }

    // a sheet left from a longer list would stay in the manual
    for (auto sheet = (int) ((figures.size() + perSheet - 1) / perSheet) + 1; outputFolder.getChildFile ("responses-" + juce::String (sheet) + ".pdf").existsAsFile(); ++sheet)
        outputFolder.getChildFile ("responses-" + juce::String (sheet) + ".pdf").deleteFile();

    return juce::Result::ok();
}
} // namespace vessin::render
