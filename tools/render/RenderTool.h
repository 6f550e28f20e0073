#pragma once

#include <JuceHeader.h>

#include <cstdio>

namespace vessin::render
{
/** The vessin-render command: reads its arguments, runs the command and reports on two streams. */
class RenderTool
{
public:
    /** Exit codes of the tool. */
    enum ExitCode
    {
        success = 0,
        failure = 1, ///< a file, preset or format problem
        usageError = 2, ///< wrong arguments: unknown option or parameter, a value that does not parse
    };

    /** Runs the command line (without the program name); results go to out, messages, the
        progress bar and errors to err. The progress bar is drawn only when showProgress is set. */
    static int run (const juce::StringArray& arguments, std::FILE* out, std::FILE* err, bool showProgress);
};
} // namespace vessin::render
