#pragma once

#include <JuceHeader.h>

#include <utility>
#include <vector>

namespace vessin::presets
{
/** One factory preset: its name and the parameters that differ from the processor's defaults. */
struct FactoryPreset
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;

    /** Loudness is its purpose: for a -12 dBFS input its output may reach 0 dBFS. */
    bool loud = false;

    /** The real value it sets for a parameter, or `fallback` when it leaves it at the default. */
    float valueOf (const char* id, float fallback) const;

    /** True when the envelope followers listen to the side-chain input. */
    bool usesSideChain() const { return valueOf ("sidechain", 0.0f) > 0.5f; }
};

/** The factory presets in the preset menu's order: "Default" (the processor's defaults)
    first, then grouped by a name prefix ("Bass – ", "Drums – ", ...) in alphabetical order. */
const std::vector<FactoryPreset>& factoryPresets();

/** Sets the preset's parameters on a processor as a host would. Fails on an unknown identifier
    or a value that the parameter's range would change. */
juce::Result applyFactoryPreset (const FactoryPreset& preset, juce::AudioProcessor& processor);

/** Writes the preset file NAME.FilterSetPreset into the folder: a fresh processor gets the
    preset's parameters and its own saved state becomes the file, so every file holds exactly
    the state the plug-in itself saves. */
juce::Result writeFactoryPreset (const FactoryPreset& preset, const juce::File& folder);

/** Fails for a name that is empty, or holds quotes, slashes or backslashes (they break file
    names and the plug-in manifests), or whose prefix is not one of the preset groups. */
juce::Result checkPresetName (const juce::String& name);

/** The groups' name prefixes, each followed by " – " in a preset name. */
const juce::StringArray& presetGroups();
} // namespace vessin::presets
