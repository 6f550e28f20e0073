// Writes the factory presets: for each preset a fresh processor is built, the listed
// parameters are set through the host interface, and the processor's own state is saved
// as the preset file. Everything not listed keeps the processor's default.
//
//     VessinMakePresets <output folder>

#include "PluginProcessor.h"
#include "Presets/PresetManager.h"

#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
struct FactoryPreset
{
    const char* name;
    std::vector<std::pair<const char*, float>> values;
};

// Switch values: 1 is on. The slope selectors are ordered 12, 24, 18 dB per octave;
// `mix` is the dry share; attack times are 2000 - value ms (EF1) and 3000 - value ms (EF2).
const std::vector<FactoryPreset> factoryPresets {
    { "Default", {} },
    { "Telephone Band",
      { { "lcut", 350.0f },
        { "hcut", 3400.0f },
        { "lcslope", 1.0f },
        { "hcslope", 1.0f },
        { "lcutres", 0.9f },
        { "hcutres", 1.4f },
        { "drive", 0.2f },
        { "moutvol", 3.0f } } },
    { "Auto Wah Band 1",
      { { "rio1", 1.0f },
        { "np1", 500.0f },
        { "np1st", 4.0f },
        { "peaktype1", 1.0f },
        { "env1onoff", 1.0f },
        { "envsw", 1.0f },
        { "amount", 0.2f },
        { "attack", 1900.0f },
        { "release", 150.0f },
        { "envtunelowcut", 6.0f },
        { "hcut", 9000.0f } } },
    { "Driven Low-Pass Sweep",
      { { "hcut", 900.0f },
        { "hcutres", 2.5f },
        { "hcslope", 1.0f },
        { "drive", 0.55f },
        { "drvpos", 1.0f },
        { "env2onoff", 1.0f },
        { "envsw2", 1.0f },
        { "amount2", 0.6f },
        { "attack2", 2900.0f },
        { "release2", 350.0f },
        { "envtunehighcut", 6.0f },
        { "moutvol", -3.0f } } },
    { "Notch Sweep",
      { { "rio1", 1.0f },
        { "np1", 800.0f },
        { "np1st", 0.0f },
        { "env1onoff", 1.0f },
        { "envsw", 1.0f },
        { "amount", 0.3f },
        { "attack", 1700.0f },
        { "release", 600.0f } } },
    { "Warm Drive",
      { { "drive", 0.35f },
        { "x2", 1.0f },
        { "lcut", 30.0f },
        { "hcut", 12000.0f },
        { "moutvol", -1.5f } } },
    { "Parallel Crunch",
      { { "drive", 0.8f },
        { "overdrv", 1.0f },
        { "lcut", 120.0f },
        { "mix", 0.5f },
        { "moutvol", -6.0f } } },
};

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

/** Sets a parameter as the host would; fails on an unknown identifier or a value the range changes. */
juce::Result setParameter (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = findParameter (processor, id);

    if (parameter == nullptr)
        return juce::Result::fail ("unknown parameter \"" + id + "\"");

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    const auto& range = parameter->getNormalisableRange();
    const auto actual = parameter->convertFrom0to1 (parameter->getValue());

    // the round trip through the normalised value costs a few float steps of the range
    if (std::abs (actual - value) > juce::jmax (range.interval, (range.end - range.start) * 1.0e-5f))
        return juce::Result::fail (id + " = " + juce::String (value) + " is outside its range (got " + juce::String (actual) + ")");

    return juce::Result::ok();
}

juce::Result writePreset (const FactoryPreset& preset, const juce::File& folder)
{
    const juce::String name { preset.name };

    // plain names only: quotes and backslashes break the generated plug-in manifests
    if (name.isEmpty() || name.containsAnyOf ("\"'\\/"))
        return juce::Result::fail ("the preset name \"" + name + "\" is not plain");

    FilterSetVessinAudioProcessor processor;

    for (const auto& [id, value] : preset.values)
    {
        const auto result = setParameter (processor, id, value);

        if (result.failed())
            return juce::Result::fail (name + ": " + result.getErrorMessage());
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (PresetManager::getXmlFromBinary (state.getData(), (int) state.getSize()) == nullptr)
        return juce::Result::fail (name + ": the processor saved no readable state");

    const auto file = folder.getChildFile (name + PresetManager::fileExtension);

    if (! PresetManager::replaceFileAtomically (file, state))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}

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

    for (const auto& preset : factoryPresets)
    {
        const auto result = writePreset (preset, output);

        if (result.failed())
        {
            std::cerr << "VessinMakePresets: " << result.getErrorMessage() << "\n";
            return 1;
        }
    }

    std::cout << "VessinMakePresets: " << factoryPresets.size() << " presets in " << output.getFullPathName() << "\n";
    return 0;
}
