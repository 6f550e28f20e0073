// Writes the factory presets: for each preset a fresh processor is built, the listed
// parameters are set through the host interface, and the processor's own state is saved
// as the preset file. Everything not listed keeps the processor's default.
//
//     VessinMakePresets <output folder>

#include "FactoryPresets.h"
#include "Presets/PresetManager.h"

#include <cstdlib>
#include <iostream>

namespace
{
/** A scratch home for the processors built here: their start-up preset scan and the
    window-size file must not touch the folders of whoever runs the build. */
class ScratchHome
{
public:
    ScratchHome()
    {
        folder.getChildFile ("data").createDirectory();
        folder.getChildFile ("config").createDirectory();
        ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome() { folder.deleteRecursively(); }

private:
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vessin-make-presets", "", false) };
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: VessinMakePresets <output folder>\n";
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    ScratchHome scratchHome;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (! output.createDirectory())
    {
        std::cerr << "cannot create " << output.getFullPathName() << "\n";
        return 1;
    }

    // a renamed or dropped factory preset must not linger in the output
    for (const auto& stale : output.findChildFiles (juce::File::findFiles, false, "*" + PresetManager::fileExtension))
        stale.deleteFile();

    const auto& factoryPresets = vessin::presets::factoryPresets();
    for (const auto& preset : factoryPresets)
    {
        const auto result = vessin::presets::writeFactoryPreset (preset, output);

        if (result.failed())
        {
            std::cerr << "VessinMakePresets: " << result.getErrorMessage() << "\n";
            return 1;
        }
    }

    std::cout << "VessinMakePresets: " << factoryPresets.size() << " presets in " << output.getFullPathName() << "\n";
    return 0;
}
