#pragma once

#include <JuceHeader.h>

namespace vessin::render
{
/** Finds and loads presets for the render tool: by name in the presets folder or as a file. */
class PresetLookup
{
public:
    /** A lookup in the given presets folder. */
    explicit PresetLookup (const juce::File& presetsFolder);

    /** The folder searched by name. */
    const juce::File& getFolder() const noexcept { return folder; }

    /** The presets in the order the preset bar shows them (Default first, then by name). Reads only. */
    juce::Array<juce::File> list() const;

    /** An existing file path, else the preset of that name in the folder (exact name first,
        then ignoring case, then taking a hyphen for an en dash: "Vocal - Telephone" finds
        "Vocal – Telephone"). Fails with a message naming the folder when there is none. */
    juce::Result resolve (const juce::String& nameOrFile, juce::File& presetFile) const;

    /** Reads a preset file and restores it into the processor. Fails for an unreadable
        file or one that holds no state of this plug-in; the processor is then unchanged. */
    static juce::Result load (const juce::File& presetFile, juce::AudioProcessor& processor);

private:
    juce::File folder;
};
} // namespace vessin::render
