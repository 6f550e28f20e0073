#include "ProgressBar.h"
#include "RenderTool.h"

int main (int argc, char** argv)
{
    // the processor and the audio formats need the framework's message system, but no display
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return vessin::render::RenderTool::run (arguments, stdout, stderr, vessin::render::ProgressBar::stderrIsTerminal());
}
