/*
 * Draws a forty-cell text bar that rewrites one line through a carriage return and clears that
 * line when destroyed; lastPercent of -1 marks that nothing has been drawn yet.
 */
#include "ProgressBar.h"

#include <unistd.h>

namespace vessin::render
{
ProgressBar::ProgressBar (std::FILE* s, bool e)
    : stream (s)
    , enabled (e && s != nullptr)
{
}

ProgressBar::~ProgressBar()
{
    if (enabled && lastPercent >= 0)
    {
        std::fputs ("\r\033[K", stream); // clear the bar's line so the summary starts clean
        std::fflush (stream);
    }
}

void ProgressBar::update (double proportion)
{
    if (! enabled)
        return;

    const auto percent = juce::jlimit (0, 100, (int) (proportion * 100.0));
    if (percent == lastPercent)
        return;

    lastPercent = percent;
    constexpr int width = 40;
    // The percent is truncated: 0.374 gives 37, and 37 × 40 / 100 fills 14 cells.
    const auto filled = percent * width / 100;
    std::fprintf (stream, "\r[%s%s] %3d%%", juce::String::repeatedString ("#", filled).toRawUTF8(), juce::String::repeatedString (".", width - filled).toRawUTF8(), percent);
    std::fflush (stream);
}

bool ProgressBar::stderrIsTerminal() { return ::isatty (STDERR_FILENO) != 0; }
} // namespace vessin::render
