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
           "  --generate-demo FILE   write a short test signal to FILE\n";
}

bool RenderOptions::parse (const juce::StringArray& arguments, RenderOptions& result, juce::String& error)
{
    result = {};
    juce::StringArray files;
    bool listParameters = false, listPresets = false;
    juce::String demoFile;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& arg = arguments[i];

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
            if (! nextValue (value) || ! ParameterAssignment::parse (value, assignment, error))
                return false;
            result.assignments.push_back (assignment);
        }
        else if (arg == "--block")
        {
            if (! nextValue (value))
                return false;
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

    if ((int) listParameters + (int) listPresets + (int) demoFile.isNotEmpty() > 1)
    {
        error = "--list-params, --list-presets and --generate-demo cannot be combined";
        return false;
    }

    if (listParameters || listPresets || demoFile.isNotEmpty())
    {
        if (! files.isEmpty())
        {
            error = "unexpected argument '" + files[0] + "'";
            return false;
        }
        result.command = listParameters ? Command::listParameters : listPresets ? Command::listPresets
                                                                                : Command::generateDemo;
        result.input = demoFile;
        return true;
    }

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
