/*
 * Defines the factory presets as named lists of parameter values and turns each one into a preset
 * file. writeFactoryPreset checks the name against the group rules and builds a fresh processor.
 * It sets every listed parameter through applyFactoryPreset, confirming each value by reading it
 * back. It then saves the processor's state, checks that PresetManager can parse those bytes and
 * writes them to a file named after the preset. Because every preset starts from a new processor,
 * a parameter it does not list keeps the processor's starting value rather than one left by an
 * earlier preset.
 */
#include "FactoryPresets.h"

#include "PluginProcessor.h"
#include "Presets/PresetManager.h"

namespace vessin::presets
{
// Values are the parameters' real values. Switches: 1 is on. The slope selectors are ordered
// 12, 24, 18 dB per octave (0, 1, 2); band curves run 0 "Notch-3" to 5 "Peak-3"; peak type 0 is
// band-pass, 1 bell; `mix` is the dry share. Follower 1's attack time is 2000 - `attack` ms,
// follower 2's 3000 - `attack2` ms (1900 and 2900 are the fastest, 100 ms); releases are in ms.
// Speeds: 0.0011 (I, slow glide), 0.0013 (II), 0.0015 (III, fast). `envsw` 0 routes follower 1
// to the HPF, 1 to band 1; `envsw2` 0 routes follower 2 to band 2, 1 to the LPF. `drvpos` 0
// drives before the filters, 1 after them. Crosstalk runs while `range2` is not 0 and grows with `drive`.
const std::vector<FactoryPreset>& factoryPresets()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Each entry lists only the parameters it changes; "Default" lists none and so
    // saves the processor as constructed. The en dash in each name is UTF-8 and must match the " –
    // " separator that checkPresetName looks for.
    static const std::vector<FactoryPreset> presets {
        { "Default", {} },

        // ---- bass
        { "Bass – Clean Sub Control",
          { { "lcut", 32.0f }, { "lcslope", 1.0f }, { "hcut", 6000.0f }, { "hcslope", 0.0f } } },
        { "Bass – Warm Round",
          { { "lcut", 28.0f }, { "hcut", 1800.0f }, { "hcutres", 1.2f }, { "drive", 0.25f }, { "drvpos", 1.0f }, { "moutvol", 1.5f } } },
        { "Bass – Growl Drive",
          { { "lcut", 40.0f }, { "drive", 0.7f }, { "drvpos", 0.0f }, { "x2", 1.0f }, { "oversampletype", 1.0f },
            { "rio1", 1.0f }, { "np1", 800.0f }, { "np1st", 4.0f }, { "peaktype1", 1.0f },
            { "hcut", 6000.0f }, { "moutvol", 1.0f } } },
        { "Bass – Envelope Funk",
          { { "hcut", 420.0f }, { "hcutres", 3.0f }, { "hcslope", 1.0f },
            { "env2onoff", 1.0f }, { "envsw2", 1.0f }, { "amount2", 0.12f }, { "attack2", 2850.0f }, { "release2", 180.0f },
            { "envsp2", 0.0013f }, { "envtunehighcut", 6.0f }, { "moutvol", -4.0f } } },
        { "Bass – Mud Notch",
          { { "lcut", 30.0f }, { "rio1", 1.0f }, { "np1", 250.0f }, { "np1st", 1.0f }, { "peaktype1", 1.0f },
            { "range1sw", 1.0f }, { "range1", 1.0f } } },

        // ---- drums
        { "Drums – Kick Tight Low End",
          { { "lcut", 30.0f }, { "lcslope", 1.0f }, { "rio1", 1.0f }, { "np1", 350.0f }, { "np1st", 1.0f }, { "peaktype1", 1.0f },
            { "range1sw", 1.0f }, { "range1", 1.0f }, { "hcut", 12000.0f } } },
        { "Drums – Snare Crack",
          { { "lcut", 110.0f }, { "rio1", 1.0f }, { "np1", 180.0f }, { "np1st", 3.0f }, { "peaktype1", 1.0f },
            { "range1sw", 1.0f }, { "range1", 0.0f },
            { "rio2", 1.0f }, { "np2", 5000.0f }, { "np2st", 4.0f }, { "peaktype2", 1.0f }, { "range2sw", 1.0f }, { "range2", 2.0f } } },
        { "Drums – Overhead Air",
          { { "lcut", 250.0f }, { "lcslope", 2.0f }, { "rio2", 1.0f }, { "np2", 10000.0f }, { "np2st", 3.0f }, { "peaktype2", 1.0f } } },
        { "Drums – Hi-Hat Tamer",
          { { "rio2", 1.0f }, { "np2", 8000.0f }, { "np2st", 2.0f }, { "peaktype2", 1.0f }, { "hcut", 14000.0f }, { "hcslope", 2.0f } } },
        { "Drums – Parallel Crunch",
          { { "drive", 0.8f }, { "overdrv", 1.0f }, { "lcut", 120.0f }, { "mix", 0.5f }, { "moutvol", -2.0f } } },
        { "Drums – Room Crush",
          { { "drive", 0.6f }, { "overdrv", 1.0f }, { "lcut", 80.0f }, { "hcut", 9000.0f }, { "mix", 0.6f }, { "moutvol", -4.0f } } },
        { "Drums – Snappy Envelope Lid",
          { { "hcut", 2500.0f }, { "hcutres", 1.5f },
            { "env2onoff", 1.0f }, { "envsw2", 1.0f }, { "amount2", 0.5f }, { "attack2", 2900.0f }, { "release2", 120.0f },
            { "envsp2", 0.0015f } } },

        // ---- effects
        { "FX – Flanged Comb",
          { { "wetdly", 3.0f }, { "mix", 0.5f }, { "wphase", 1.0f }, { "moutvol", 3.0f } } },
        { "FX – Filtered Slapback",
          { { "wetdly", 90.0f }, { "mix", 0.55f }, { "lcut", 300.0f }, { "hcut", 3500.0f }, { "moutvol", 5.0f } } },
        { "FX – Delayed Dry Comb",
          { { "delaypos", 1.0f }, { "wetdly", 12.0f }, { "mix", 0.4f }, { "hcut", 6000.0f } } },
        { "FX – Inverted Dry Thinner",
          { { "dphase", 1.0f }, { "mix", 0.45f }, { "hcut", 500.0f }, { "hcslope", 1.0f } } },
        { "FX – Notch Sweep",
          { { "rio1", 1.0f }, { "np1", 800.0f }, { "np1st", 0.0f },
            { "env1onoff", 1.0f }, { "envsw", 1.0f }, { "amount", 0.3f }, { "attack", 1700.0f }, { "release", 600.0f } } },
        { "FX – Driven Low-Pass Sweep",
          { { "hcut", 900.0f }, { "hcutres", 2.5f }, { "hcslope", 1.0f }, { "drive", 0.55f }, { "drvpos", 1.0f },
            { "env2onoff", 1.0f }, { "envsw2", 1.0f }, { "amount2", 0.6f }, { "attack2", 2900.0f }, { "release2", 350.0f },
            { "envtunehighcut", 6.0f }, { "moutvol", -3.0f } } },
        { "FX – Full Overdrive",
          { { "drive", 1.0f }, { "overdrv", 1.0f }, { "x2", 1.0f }, { "oversampletype", 2.0f }, { "lcut", 90.0f }, { "hcut", 8000.0f } } },
        { "FX – Underwater",
          { { "hcut", 300.0f }, { "hcslope", 1.0f }, { "hcutres", 2.0f }, { "moutvol", -3.0f } } },

        // ---- guitar
        { "Guitar – Auto Wah",
          { { "rio1", 1.0f }, { "np1", 500.0f }, { "np1st", 4.0f }, { "peaktype1", 0.0f },
            { "env1onoff", 1.0f }, { "envsw", 1.0f }, { "amount", 0.2f }, { "attack", 1900.0f }, { "release", 150.0f },
            { "envsp1", 0.0015f }, { "envtunelowcut", 6.0f }, { "hcut", 9000.0f }, { "moutvol", 12.0f } } },
        { "Guitar – Speaker Cabinet",
          { { "lcut", 90.0f }, { "lcslope", 1.0f }, { "hcut", 4500.0f }, { "hcslope", 1.0f }, { "hcutres", 1.4f },
            { "rio2", 1.0f }, { "np2", 2500.0f }, { "np2st", 4.0f }, { "peaktype2", 1.0f } } },
        { "Guitar – Crunch Box",
          { { "drive", 0.65f }, { "overdrv", 1.0f }, { "x2", 1.0f }, { "oversampletype", 2.0f },
            { "lcut", 100.0f }, { "hcut", 7000.0f }, { "moutvol", -2.0f } } },
        { "Guitar – Acoustic Body Trim",
          { { "lcut", 60.0f }, { "rio1", 1.0f }, { "np1", 180.0f }, { "np1st", 1.0f }, { "peaktype1", 0.0f },
            { "range1sw", 1.0f }, { "range1", 0.0f },
            { "rio2", 1.0f }, { "np2", 6000.0f }, { "np2st", 3.0f }, { "peaktype2", 1.0f } } },
        { "Guitar – Falling Wah",
          { { "rio1", 1.0f }, { "np1", 2200.0f }, { "np1st", 4.0f }, { "peaktype1", 0.0f },
            { "env1onoff", 1.0f }, { "envsw", 1.0f }, { "amount", -0.15f }, { "attack", 1850.0f }, { "release", 250.0f },
            { "envsp1", 0.0013f }, { "moutvol", 12.0f } } },

        // ---- mix bus
        { "Mix Bus – Gentle Glue",
          { { "drive", 0.15f }, { "x2", 1.0f }, { "oversampletype", 1.0f }, { "lcut", 25.0f }, { "mix", 0.3f } } },
        { "Mix Bus – Low-End Focus",
          { { "lcut", 30.0f }, { "lcslope", 2.0f }, { "lcutres", 1.2f }, { "hcut", 18000.0f }, { "hcslope", 0.0f } } },
        { "Mix Bus – Warm Drive",
          { { "drive", 0.35f }, { "x2", 1.0f }, { "lcut", 30.0f }, { "hcut", 12000.0f }, { "moutvol", -1.5f } } },
        { "Mix Bus – Analogue Warmth",
          { { "drive", 0.3f }, { "drvpos", 1.0f }, { "x2", 1.0f }, { "oversampletype", 0.0f }, { "hcut", 16000.0f } } },
        { "Mix Bus – Console Crosstalk",
          { { "drive", 0.45f }, { "range2", 2.0f }, { "x2", 1.0f }, { "oversampletype", 1.0f }, { "moutvol", -1.0f } } },
        { "Mix Bus – Lo-Fi Radio",
          { { "lcut", 400.0f }, { "lcslope", 1.0f }, { "hcut", 4000.0f }, { "hcslope", 1.0f }, { "drive", 0.4f }, { "moutvol", 6.0f } } },
        { "Mix Bus – Stepped Band Limit",
          { { "stepped", 1.0f }, { "lcut", 70.0f }, { "hcut", 10000.0f }, { "lcslope", 1.0f }, { "hcslope", 1.0f } } },

        // ---- side-chain
        { "Side-chain – Kick Ducks Bass",
          { { "sidechain", 1.0f }, { "env1onoff", 1.0f }, { "envsw", 0.0f }, { "amount", 0.06f },
            { "attack", 1900.0f }, { "release", 250.0f }, { "envsp1", 0.0015f }, { "lcslope", 1.0f } } },
        { "Side-chain – Pumping Low-Pass",
          { { "sidechain", 1.0f }, { "hcut", 16000.0f }, { "hcslope", 1.0f },
            { "env2onoff", 1.0f }, { "envsw2", 1.0f }, { "amount2", -0.3f }, { "attack2", 2900.0f }, { "release2", 300.0f },
            { "envsp2", 0.0015f } } },
        { "Side-chain – Ducked Presence",
          { { "sidechain", 1.0f }, { "rio2", 1.0f }, { "np2", 3000.0f }, { "np2st", 3.0f }, { "peaktype2", 1.0f },
            { "env2onoff", 1.0f }, { "envsw2", 0.0f }, { "amount2", -0.2f }, { "attack2", 2800.0f }, { "release2", 400.0f },
            { "envsp2", 0.0011f } } },

        // ---- synths
        { "Synth – Resonant Low-Pass 24",
          { { "hcut", 1200.0f }, { "hcutres", 6.0f }, { "hcslope", 1.0f }, { "moutvol", -4.0f } } },
        { "Synth – Acid Sweep",
          { { "hcut", 500.0f }, { "hcutres", 8.0f }, { "hcslope", 2.0f }, { "drive", 0.4f }, { "drvpos", 0.0f },
            { "env2onoff", 1.0f }, { "envsw2", 1.0f }, { "amount2", 0.4f }, { "attack2", 2900.0f }, { "release2", 100.0f },
            { "envsp2", 0.0015f }, { "moutvol", -2.0f } } },
        { "Synth – Pad Darkener",
          { { "hcut", 9000.0f }, { "env2onoff", 1.0f }, { "envsw2", 1.0f }, { "amount2", -0.25f },
            { "attack2", 2000.0f }, { "release2", 900.0f }, { "envsp2", 0.0011f }, { "envtunehighcut", -6.0f } } },
        { "Synth – Formant Vowel",
          { { "lcut", 250.0f }, { "lcslope", 1.0f }, { "hcut", 2600.0f }, { "hcslope", 1.0f },
            { "rio1", 1.0f }, { "np1", 700.0f }, { "np1st", 5.0f }, { "peaktype1", 1.0f },
            { "rio2", 1.0f }, { "np2", 1200.0f }, { "np2st", 5.0f }, { "peaktype2", 1.0f }, { "moutvol", 6.0f } } },
        { "Synth – Rising High-Pass Build",
          { { "lcut", 60.0f }, { "lcutres", 2.0f }, { "env1onoff", 1.0f }, { "envsw", 0.0f }, { "amount", 0.5f },
            { "attack", 1000.0f }, { "release", 1200.0f }, { "envsp1", 0.0011f } } },
        { "Synth – Mu Peaks",
          { { "mubtn", 1.0f }, { "rio1", 1.0f }, { "np1", 400.0f }, { "np1st", 4.0f }, { "peaktype1", 1.0f },
            { "rio2", 1.0f }, { "np2", 3000.0f }, { "np2st", 4.0f }, { "peaktype2", 1.0f }, { "moutvol", -3.0f } } },
        { "Synth – Falling High-Pass",
          { { "lcut", 900.0f }, { "lcslope", 1.0f }, { "env1onoff", 1.0f }, { "envsw", 0.0f }, { "amount", -0.08f },
            { "attack", 1800.0f }, { "release", 500.0f }, { "envsp1", 0.0013f }, { "envtunelowcut", -6.0f }, { "moutvol", 6.0f } } },

        // ---- vocals
        { "Vocal – Clean Up",
          { { "lcut", 90.0f }, { "lcslope", 2.0f }, { "rio1", 1.0f }, { "np1", 300.0f }, { "np1st", 2.0f }, { "peaktype1", 0.0f } } },
        { "Vocal – Presence Lift",
          { { "lcut", 80.0f }, { "rio2", 1.0f }, { "np2", 3500.0f }, { "np2st", 3.0f }, { "peaktype2", 1.0f } } },
        { "Vocal – De-Ess Notch",
          { { "lcut", 70.0f }, { "rio2", 1.0f }, { "np2", 6500.0f }, { "np2st", 1.0f }, { "peaktype2", 0.0f } } },
        { "Vocal – Telephone",
          { { "lcut", 350.0f }, { "hcut", 3400.0f }, { "lcslope", 1.0f }, { "hcslope", 1.0f }, { "lcutres", 0.9f }, { "hcutres", 1.4f },
            { "drive", 0.2f }, { "moutvol", 3.0f } } },
        { "Vocal – Megaphone",
          { { "lcut", 700.0f }, { "lcslope", 1.0f }, { "hcut", 2500.0f }, { "hcslope", 1.0f }, { "drive", 0.5f },
            { "rio1", 1.0f }, { "np1", 1500.0f }, { "np1st", 5.0f }, { "peaktype1", 1.0f }, { "moutvol", 9.0f } } },
        { "Vocal – Breathy Air",
          { { "lcut", 150.0f }, { "hconoff", 0.0f }, { "rio2", 1.0f }, { "np2", 12000.0f }, { "np2st", 3.0f }, { "peaktype2", 1.0f } } },
        { "Vocal – Auto Presence",
          { { "lcut", 80.0f }, { "rio1", 1.0f }, { "np1", 2000.0f }, { "np1st", 3.0f }, { "peaktype1", 1.0f },
            { "env1onoff", 1.0f }, { "envsw", 1.0f }, { "amount", 0.1f }, { "attack", 1500.0f }, { "release", 800.0f },
            { "envsp1", 0.0011f } } },
    };
    return presets;
}

float FactoryPreset::valueOf (const char* id, float fallback) const
{
    // A linear scan in list order, so if a key appears twice the first value wins; an id the
    // preset does not list yields fallback.
    for (const auto& [key, value] : values)
        if (juce::String (key) == id)
            return value;
    return fallback;
}

const juce::StringArray& presetGroups()
{
    // These must match the text before " – " in the preset names exactly, case included; their
    // order only sets the order in the error message.
    static const juce::StringArray groups { "Bass", "Drums", "FX", "Guitar", "Mix Bus", "Side-chain", "Synth", "Vocal" };
    return groups;
}

// Checks only characters and the group prefix, not whether the name is unique; a failure's message
// quotes the name.
juce::Result checkPresetName (const juce::String& name)
{
    // The name becomes the file name in writeFactoryPreset, so an empty name and any slash,
    // backslash or quote mark are turned away here, before a processor is built.
    if (name.isEmpty() || name.containsAnyOf ("\"'\\/"))
        return juce::Result::fail ("the preset name \"" + name + "\" is not plain");

    // "Default" is the only name accepted without a group prefix.
    if (name == "Default")
        return juce::Result::ok();

    // The prefix is the group, a space, an en dash and a space: three characters in a
    // juce::String, however many bytes the dash takes in UTF-8. The length test demands at least
    // one more character, so "Bass – X" (8 > 4 + 3) passes and "Bass – " alone does not.
    for (const auto& group : presetGroups())
        if (name.startsWith (group + juce::String::fromUTF8 (" – ")) && name.length() > group.length() + 3)
            return juce::Result::ok();

    return juce::Result::fail ("the preset name \"" + name + "\" does not start with a group (" + presetGroups().joinIntoString (", ") + ")");
}

// Stops at the first unknown parameter or the first value that does not read back, with a message
// naming the preset and the parameter.
juce::Result applyFactoryPreset (const FactoryPreset& preset, juce::AudioProcessor& processor)
{
    // preset.name holds UTF-8 bytes; fromUTF8 keeps the en dash intact in the messages.
    const auto name = juce::String::fromUTF8 (preset.name);

    for (const auto& [id, value] : preset.values)
    {
        // Every parameter is scanned and the last one with a matching ID is kept; a parameter that
        // is not a RangedAudioParameter can never match.
        juce::RangedAudioParameter* parameter = nullptr;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
                parameter = ranged;

        // Returning here leaves the parameters set earlier in the list still set on the processor.
        if (parameter == nullptr)
            return juce::Result::fail (name + ": unknown parameter \"" + id + "\"");

        // Presets hold real values, so each one is converted to the normalised 0…1 form that
        // setValueNotifyingHost takes. The conversion snaps the value to the legal range, so an
        // out-of-range value lands on the nearest end.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

        // the round trip through the normalised value costs a few float steps of the range
        const auto& range = parameter->getNormalisableRange();
        const auto actual = parameter->convertFrom0to1 (parameter->getValue());
        // Reading the stored value back exposes values the parameter could not hold. The tolerance
        // is the larger of the step interval and a hundred-thousandth of the span: for a range of
        // 20 to 20000 with no step it is 0.1998, so a requested 25000 that comes back as 20000
        // fails.
        if (std::abs (actual - value) > juce::jmax (range.interval, (range.end - range.start) * 1.0e-5f))
            return juce::Result::fail (name + ": " + id + " = " + juce::String (value) + " is outside its range (got " + juce::String (actual) + ")");
    }

    return juce::Result::ok();
}
// Each step returns its own failure and stops there, so a file is written only after the name,
// every value and the saved state have all passed.
juce::Result writeFactoryPreset (const FactoryPreset& preset, const juce::File& folder)
{
    const auto name = juce::String::fromUTF8 (preset.name);

    if (auto result = checkPresetName (name); result.failed())
        return result;

    FilterSetVessinAudioProcessor processor;

    if (auto result = applyFactoryPreset (preset, processor); result.failed())
        return result;

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // The bytes checked here are exactly what the file receives, so parsing them first catches a
    // processor that saved nothing readable.
    if (PresetManager::getXmlFromBinary (state.getData(), (int) state.getSize()) == nullptr)
        return juce::Result::fail (name + ": the processor saved no readable state");

    // The file name is the preset name, en dash included, plus PresetManager::fileExtension, so
    // two presets with the same name would write to the same file.
    const auto file = folder.getChildFile (name + PresetManager::fileExtension);

    if (! PresetManager::replaceFileAtomically (file, state))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}
} // namespace vessin::presets
