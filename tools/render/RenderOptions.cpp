/*
 * Reads the render tool's command line into a RenderOptions. One pass over the arguments collects
 * options with their values and keeps every plain word as a file; the chosen command then decides
 * how many files it takes and where they go. At most one list, demo or plot command may be given,
 * and with none exactly an input and an output file make a render. Any failure returns false with
 * a message in error, leaving result holding only what was read so far.
 */
#include "RenderOptions.h"

namespace vessin::render
{
juce::String RenderOptions::usage()
{
    return "Usage:\n"
           "  vessin-render IN OUT [--preset NAME_OR_FILE] [--set ID=TEXT]... [--block N] [--rate HZ]\n"
           "                       [--sidechain FILE] [--quiet]\n"
           "  vessin-render --list-params [--preset NAME_OR_FILE] [--set ID=TEXT]...\n"
           "  vessin-render --list-presets\n"
           "  vessin-render --generate-demo FILE [--rate HZ]\n"
           "  vessin-render --plot-response FILE.png [--preset NAME_OR_FILE] [--set ID=TEXT]...\n"
           "  vessin-render --plot-envelope FILE.png IN [--sidechain FILE] [--preset NAME_OR_FILE] [--set ID=TEXT]...\n"
           "  vessin-render --plot-presets FOLDER\n"
           "\n"
           "Renders IN (WAV, AIFF, FLAC or Ogg, mono or stereo) through Vessin Filter Set into OUT;\n"
           "the output format follows OUT's extension. The output has the input's length and is\n"
           "aligned for the plug-in's latency.\n"
           "\n"
           "  --preset NAME_OR_FILE  load a preset by name from the presets folder, or a preset file\n"
           "  --set ID=TEXT          set a parameter from the text the plug-in shows for it, e.g.\n"
           "                         --set lcut=2.5k --set mix=50 --set x2=ON --set lcslope=18dB\n"
           "  --block N              samples per processing block (1 to 65536, default 512)\n"
           "  --rate HZ              process and write at this rate, resampling the input (and side-chain)\n"
           "  --sidechain FILE       side-chain input for the envelope followers (mono or stereo)\n"
           "  --quiet                no progress bar and no summary\n"
           "  --list-params          print id, name, range and current text of every parameter\n"
           "  --list-presets         list the presets folder\n"
           "  --presets-folder DIR   look presets up in DIR instead of the standard presets folder\n"
           "  --plot-response FILE   draw the measured magnitude response (20 Hz to 20 kHz, envelope\n"
           "                         followers at rest) with the filter frequencies marked; .png or .pdf\n"
           "  --plot-envelope FILE   draw the filter frequencies over time, as the envelope followers\n"
           "                         move them while IN (and --sidechain) plays, over IN's waveform\n"
           "  --plot-presets FOLDER  both pictures for every preset into FOLDER, and the response pages\n"
           "                         of the manual (responses-1.pdf, ...)\n"
           "  --generate-demo FILE   write a short test signal to FILE\n";
}

bool RenderOptions::parse (const juce::StringArray& arguments, RenderOptions& result, juce::String& error)
{
    // Reset first, so nothing from an earlier parse survives.
    result = {};
    juce::StringArray files;
    bool listParameters = false, listPresets = false;
    juce::String demoFile, responsePicture, envelopePicture, plotFolder;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

        // Takes the following argument as this option's value and moves i past it, so the value is
        // never read as a file or option; at the end of the list it reports which option lacks
        // one.
        auto nextValue = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= arguments.size())
            {
                error = arg + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };

        juce::String value;

        if (arg == "--help" || arg == "-h")
        {
            // Returns at once: arguments after --help are not read, though a bad argument before
            // it has already failed the parse.
            result.command = Command::help;
            return true;
        }
        else if (arg == "--list-params")
        {
            listParameters = true;
        }
        else if (arg == "--list-presets")
        {
            listPresets = true;
        }
        else if (arg == "--quiet" || arg == "-q")
        {
            result.quiet = true;
        }
        else if (arg == "--generate-demo")
        {
            if (! nextValue (demoFile))
                return false;
        }
        else if (arg == "--plot-response")
        {
            if (! nextValue (responsePicture))
                return false;
        }
        else if (arg == "--plot-envelope")
        {
            if (! nextValue (envelopePicture))
                return false;
        }
        else if (arg == "--plot-presets")
        {
            if (! nextValue (plotFolder))
                return false;
        }
        else if (arg == "--presets-folder")
        {
            if (! nextValue (result.presetsFolder))
                return false;
        }
        else if (arg == "--preset")
        {
            if (! nextValue (result.preset))
                return false;
        }
        else if (arg == "--sidechain")
        {
            if (! nextValue (result.sidechain))
                return false;
        }
        else if (arg == "--set")
        {
            ParameterAssignment assignment;
            // Each --set is parsed on the spot, so an unknown identifier or bad value fails the
            // whole command line; assignments keep their order, and a second one for the same
            // parameter is appended too.
            if (! nextValue (value) || ! ParameterAssignment::parse (value, assignment, error))
                return false;
            result.assignments.push_back (assignment);
        }
        else if (arg == "--block")
        {
            if (! nextValue (value))
                return false;
            // Digits only, so "-5", "1e3" and "512.0" are rejected, as is an empty value.
            if (! value.containsOnly ("0123456789") || value.getIntValue() < 1 || value.getIntValue() > 65536)
            {
                error = "--block expects a whole number from 1 to 65536, got '" + value + "'";
                return false;
            }
            result.blockSize = value.getIntValue();
        }
        else if (arg == "--rate")
        {
            if (! nextValue (value))
                return false;
            const auto rate = value.getDoubleValue();
            // Digits and points only, so "44.1k" or "48e3" fail; the number read must then lie
            // between 8000 and 384000.
            if (! value.containsOnly ("0123456789.") || rate < 8000.0 || rate > 384000.0)
            {
                error = "--rate expects a sample rate from 8000 to 384000 Hz, got '" + value + "'";
                return false;
            }
            result.sampleRate = rate;
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            error = "unknown option '" + arg + "'";
            return false;
        }
        else
        {
            files.add (arg);
        }
    }

    // Each command counts once; --list-presets with --plot-response makes 2 and fails, while
    // --preset, --set and the other options may go with any command.
    const auto commands = (int) listParameters + (int) listPresets + (int) demoFile.isNotEmpty() + (int) responsePicture.isNotEmpty()
                          + (int) envelopePicture.isNotEmpty() + (int) plotFolder.isNotEmpty();
    if (commands > 1)
    {
        error = "--list-params, --list-presets, --generate-demo and the --plot options cannot be combined";
        return false;
    }

    // Demands exactly count plain arguments; with too many, the first surplus one is named in the
    // error.
    auto expectFiles = [&] (int count, const juce::String& missing)
    {
        if (files.size() > count)
        {
            error = "unexpected argument '" + files[count] + "'";
            return false;
        }
        if (files.size() < count)
        {
            error = missing;
            return false;
        }
        return true;
    };

    if (listParameters || listPresets || demoFile.isNotEmpty())
    {
        // The list and demo commands take no plain arguments; the demo's file comes through its
        // option and is stored as input.
        if (! expectFiles (0, {}))
            return false;
        result.command = listParameters ? Command::listParameters : listPresets ? Command::listPresets
                                                                                : Command::generateDemo;
        result.input = demoFile;
        return true;
    }

    if (responsePicture.isNotEmpty() || plotFolder.isNotEmpty())
    {
        if (! expectFiles (0, {}))
            return false;
        // The response picture and the presets folder both go to output, as only one of them can
        // be set here.
        result.command = responsePicture.isNotEmpty() ? Command::plotResponse : Command::plotPresets;
        result.output = responsePicture.isNotEmpty() ? responsePicture : plotFolder;
        return true;
    }

    if (envelopePicture.isNotEmpty())
    {
        if (! expectFiles (1, "--plot-envelope needs an input file"))
            return false;
        result.command = Command::plotEnvelope;
        result.output = envelopePicture;
        result.input = files[0];
        return true;
    }

    // With no command it is a render of files[0] into files[1]; with three or more, the error
    // names the third.
    if (files.size() != 2)
    {
        error = files.isEmpty()     ? "no input and output file given"
                : files.size() == 1 ? "no output file given"
                                    : "too many files: '" + files[2] + "'";
        return false;
    }

    result.command = Command::render;
    result.input = files[0];
    result.output = files[1];
    return true;
}
} // namespace vessin::render
