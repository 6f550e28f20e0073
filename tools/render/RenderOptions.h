#pragma once

#include <JuceHeader.h>

#include "ParameterAssignment.h"

#include <vector>

namespace vessin::render
{
/** The command line of vessin-render, read into what it asks for. */
class RenderOptions
{
public:
    /** What the tool is asked to do. */
    enum class Command
    {
        render,
        listParameters,
        listPresets,
        generateDemo,
        plotResponse,
        plotEnvelope,
        plotPresets,
        help
    };

    /** Reads the arguments (without the program name). Returns false and sets the error
        text for an unknown option, a missing or malformed value or a wrong file count. */
    static bool parse (const juce::StringArray& arguments, RenderOptions& result, juce::String& error);

    /** The usage text printed by --help and after an argument error. */
    static juce::String usage();

    /** The requested command. */
    Command command = Command::render;

    /** Input file (render, --plot-envelope) or the file to generate (--generate-demo). */
    juce::String input;

    /** Output file (render), picture (--plot-response, --plot-envelope) or folder (--plot-presets). */
    juce::String output;

    /** The presets folder for names, --list-presets and --plot-presets; empty for the standard folder. */
    juce::String presetsFolder;

    /** Preset name or preset file, applied before the --set assignments; empty for none. */
    juce::String preset;

    /** Side-chain file; empty for none. */
    juce::String sidechain;

    /** The --set assignments in command-line order. */
    std::vector<ParameterAssignment> assignments;

    /** Samples per processing block. */
    int blockSize = 512;

    /** Processing rate in Hz; 0 keeps the input's rate. */
    double sampleRate = 0.0;

    /** No progress bar and no summary. */
    bool quiet = false;
};
} // namespace vessin::render
