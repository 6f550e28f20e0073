#pragma once

#include <JuceHeader.h>

#include <cstdio>

namespace vessin::render
{
/** A one-line progress bar on a terminal stream, redrawn only when a whole percent has passed. */
class ProgressBar
{
public:
    /** A bar that draws on the stream when enabled; a disabled bar does nothing. */
    ProgressBar (std::FILE* stream, bool enabled);

    /** Ends the line when the bar was drawn. */
    ~ProgressBar();

    /** Sets the progress, 0 to 1. */
    void update (double proportion);

    /** True when stderr is a terminal, where a bar is worth drawing. */
    static bool stderrIsTerminal();

private:
    std::FILE* stream = nullptr;
    bool enabled = false;
    int lastPercent = -1;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
} // namespace vessin::render
