// The factory preset library: the list's shape, that it covers every feature of the panel,
// and for every preset a render of a generated signal and a round trip through the preset store.

#include "DemoSignal.h"
#include "EnvelopeTrace.h"
#include "FactoryPresets.h"
#include "LevelMeter.h"
#include "PluginProcessor.h"
#include "PresetLookup.h"
#include "Presets/PresetManager.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using vessin::presets::FactoryPreset;
using vessin::presets::factoryPresets;

namespace
{
// Converts the preset's name from UTF-8 so that the en dash in group names such as "X – Y"
// survives as one character when the name is split and compared.
juce::String nameOf (const FactoryPreset& preset) { return juce::String::fromUTF8 (preset.name); }

// A switch counts as on when its value in the preset is above 0.5; the fallback stands in when the
// preset leaves the parameter out, so on (p, "lconoff", 1.0f) is true for a preset that never
// mentions lconoff.
bool on (const FactoryPreset& p, const char* id, float fallback = 0.0f) { return p.valueOf (id, fallback) > 0.5f; }

//==============================================================================
TEST (FactoryPresetList, DefaultFirstThenAtLeastFortyGroupedPresetsWithPlainUniqueNames)
{
    // The table is Default plus at least forty presets, hence 41 as the lower bound.
    const auto& presets = factoryPresets();
    ASSERT_GE (presets.size(), 41u);
    EXPECT_EQ (nameOf (presets.front()), "Default");
    // An empty value list means loading Default leaves every parameter at the processor's own
    // default.
    EXPECT_TRUE (presets.front().values.empty()) << "Default must stay the processor's defaults";

    // Names are stored lower-cased, so two presets differing only in case count as duplicates.
    std::set<juce::String> names;
    std::map<juce::String, int> perGroup;
    for (const auto& preset : presets)
    {
        const auto name = nameOf (preset);
        EXPECT_TRUE (vessin::presets::checkPresetName (name).wasOk()) << name;
        EXPECT_TRUE (names.insert (name.toLowerCase()).second) << "two presets named " << name;
        // The group is the text before " – ", so "X – Y" counts for group "X"; a name without the
        // dash counts under its whole name, because upToFirstOccurrenceOf returns the whole string
        // when the dash is absent.
        if (name != "Default")
            ++perGroup[name.upToFirstOccurrenceOf (juce::String::fromUTF8 (" – "), false, false)];
    }

    // Indexing perGroup with a group that no preset uses inserts 0, so an empty group fails the
    // check instead of being skipped.
    for (const auto& group : vessin::presets::presetGroups())
        EXPECT_GE (perGroup[group], 3) << "group " << group << " has fewer than three presets";
}

// Each feature is a predicate over one preset, and the test fails with the feature's label when no
// factory preset satisfies it; the fallbacks given to valueOf and on are the values assumed for
// parameters a preset leaves out.
TEST (FactoryPresetList, EveryFeatureOfThePanelIsUsedByAPreset)
{
    using Uses = std::function<bool (const FactoryPreset&)>;
    // Runs a check on each band that is switched on (rio1, rio2), handing it that band's curve and
    // peak-type ids; one passing enabled band is enough.
    auto band = [] (std::function<bool (const FactoryPreset&, const char* curve, const char* type)> test)
    {
        return [=] (const FactoryPreset& p)
        { return (on (p, "rio1") && test (p, "np1st", "peaktype1")) || (on (p, "rio2") && test (p, "np2st", "peaktype2")); };
    };
    // Selects follower 1 when k is 1 and follower 2 otherwise; the check only runs if that
    // follower is switched on and gets the follower's amount, route and speed ids.
    auto follower = [] (int k, std::function<bool (const FactoryPreset&, const char* amount, const char* route, const char* speed)> test)
    {
        return [=] (const FactoryPreset& p)
        { return k == 1 ? on (p, "env1onoff") && test (p, "amount", "envsw", "envsp1") : on (p, "env2onoff") && test (p, "amount2", "envsw2", "envsp2"); };
    };
    // Pairs each switched-on follower's speed id with its level id: follower 1 with envtunelowcut,
    // follower 2 with envtunehighcut; either follower passing is enough.
    auto anyFollower = [] (std::function<bool (const FactoryPreset&, const char* speed, const char* level)> test)
    {
        return [=] (const FactoryPreset& p)
        { return (on (p, "env1onoff") && test (p, "envsp1", "envtunelowcut")) || (on (p, "env2onoff") && test (p, "envsp2", "envtunehighcut")); };
    };
    // The high-pass counts as on unless switched off (fallback 1), but only with a cut above the
    // 20 Hz fallback, so a preset that merely leaves the filter at its lowest setting does not
    // count; the slope indices 0, 1, 2 are labelled 12, 24 and 18 dB below.
    auto hpf = [] (float slope)
    { return [=] (const FactoryPreset& p)
      { return on (p, "lconoff", 1.0f) && p.valueOf ("lcut", 20.0f) > 20.0f && p.valueOf ("lcslope", 0.0f) == slope; }; };
    // Mirror of hpf: the low-pass must be on and set below the 20 kHz fallback.
    auto lpf = [] (float slope)
    { return [=] (const FactoryPreset& p)
      { return on (p, "hconoff", 1.0f) && p.valueOf ("hcut", 20000.0f) < 20000.0f && p.valueOf ("hcslope", 0.0f) == slope; }; };
    // The curve fallback of 3 is labelled Peak-1, so a band whose curve is not stored counts as
    // Peak-1.
    auto curve = [&] (float k)
    { return band ([=] (const FactoryPreset& p, const char* c, const char*)
                   { return p.valueOf (c, 3.0f) == k; }); };
    auto peakType = [&] (float t)
    { return band ([=] (const FactoryPreset& p, const char*, const char* type)
                   { return p.valueOf (type, 1.0f) == t; }); };
    // A band's range only counts when both the band and its range switch are on.
    auto range = [] (float r)
    { return [=] (const FactoryPreset& p)
      { return (on (p, "rio1") && on (p, "range1sw") && p.valueOf ("range1", 0.0f) == r)
               || (on (p, "rio2") && on (p, "range2sw") && p.valueOf ("range2", 0.0f) == r); }; };
    // Speeds are compared within 1e-5 because 0.0011, 0.0013 and 0.0015 are not exact in float; a
    // follower that leaves its speed out counts as speed III through the fallback.
    auto speed = [&] (float s)
    { return anyFollower ([=] (const FactoryPreset& p, const char* sp, const char*)
                          { return std::abs (p.valueOf (sp, 0.0015f) - s) < 1.0e-5f; }); };
    // The oversampling type only counts while x2 is on; type 1 (Vint.) is assumed when the preset
    // leaves it out.
    auto oversampling = [] (float type)
    { return [=] (const FactoryPreset& p)
      { return on (p, "x2") && p.valueOf ("oversampletype", 1.0f) == type; }; };

    // Labels name the panel's settings; the numbers passed to hpf, curve, range and the others are
    // the parameters' stored choice indices.
    const std::vector<std::pair<const char*, Uses>> features {
        { "HPF 12 dB", hpf (0.0f) },
        { "HPF 24 dB", hpf (1.0f) },
        { "HPF 18 dB", hpf (2.0f) },
        { "LPF 12 dB", lpf (0.0f) },
        { "LPF 24 dB", lpf (1.0f) },
        { "LPF 18 dB", lpf (2.0f) },
        { "LPF switched off", [] (const FactoryPreset& p)
          { return ! on (p, "hconoff", 1.0f); } },
        { "HPF resonance", [] (const FactoryPreset& p)
          { return p.valueOf ("lcutres", 0.707f) > 1.0f; } },
        { "LPF resonance", [] (const FactoryPreset& p)
          { return p.valueOf ("hcutres", 0.707f) > 1.0f; } },
        { "Notch-3", curve (0.0f) },
        { "Notch-2", curve (1.0f) },
        { "Notch-1", curve (2.0f) },
        { "Peak-1", curve (3.0f) },
        { "Peak-2", curve (4.0f) },
        { "Peak-3", curve (5.0f) },
        { "band-pass", peakType (0.0f) },
        { "bell", peakType (1.0f) },
        { "range x1", range (0.0f) },
        { "range x10", range (1.0f) },
        { "range x100", range (2.0f) },
        { "follower 1 rising", follower (1, [] (const FactoryPreset& p, const char* a, const char*, const char*)
                                         { return p.valueOf (a, 0.0f) > 0.0f; }) },
        { "follower 1 falling", follower (1, [] (const FactoryPreset& p, const char* a, const char*, const char*)
                                          { return p.valueOf (a, 0.0f) < 0.0f; }) },
        { "follower 2 rising", follower (2, [] (const FactoryPreset& p, const char* a, const char*, const char*)
                                         { return p.valueOf (a, 0.0f) > 0.0f; }) },
        { "follower 2 falling", follower (2, [] (const FactoryPreset& p, const char* a, const char*, const char*)
                                          { return p.valueOf (a, 0.0f) < 0.0f; }) },
        { "follower 1 on the HPF", follower (1, [] (const FactoryPreset& p, const char*, const char* r, const char*)
                                             { return p.valueOf (r, 1.0f) == 0.0f; }) },
        { "follower 1 on band 1", follower (1, [] (const FactoryPreset& p, const char*, const char* r, const char*)
                                            { return p.valueOf (r, 1.0f) == 1.0f; }) },
        { "follower 2 on band 2", follower (2, [] (const FactoryPreset& p, const char*, const char* r, const char*)
                                            { return p.valueOf (r, 1.0f) == 0.0f; }) },
        { "follower 2 on the LPF", follower (2, [] (const FactoryPreset& p, const char*, const char* r, const char*)
                                             { return p.valueOf (r, 1.0f) == 1.0f; }) },
        { "speed I", speed (0.0011f) },
        { "speed II", speed (0.0013f) },
        { "speed III", speed (0.0015f) },
        { "follower level", anyFollower ([] (const FactoryPreset& p, const char*, const char* level)
                                         { return p.valueOf (level, 0.0f) != 0.0f; }) },
        { "side-chain", [] (const FactoryPreset& p)
          { return p.usesSideChain() && (on (p, "env1onoff") || on (p, "env2onoff")); } },
        { "drive before the filters", [] (const FactoryPreset& p)
          { return p.valueOf ("drive", 0.0f) > 0.0f && p.valueOf ("drvpos", 0.0f) == 0.0f; } },
        { "drive after the filters", [] (const FactoryPreset& p)
          { return p.valueOf ("drive", 0.0f) > 0.0f && p.valueOf ("drvpos", 0.0f) == 1.0f; } },
        { "overdrive", [] (const FactoryPreset& p)
          { return on (p, "overdrv"); } },
        { "oversampling Intel.", oversampling (0.0f) },
        { "oversampling Vint.", oversampling (1.0f) },
        { "oversampling HD", oversampling (2.0f) },
        { "Mu", [] (const FactoryPreset& p)
          { return on (p, "mubtn") && (on (p, "rio1") || on (p, "rio2")); } },
        { "crosstalk", [] (const FactoryPreset& p)
          { return p.valueOf ("range2", 0.0f) != 0.0f && p.valueOf ("drive", 0.0f) > 0.0f; } },
        { "wet delay", [] (const FactoryPreset& p)
          { return p.valueOf ("wetdly", 0.0f) > 0.0f && p.valueOf ("delaypos", 0.0f) == 0.0f; } },
        { "delay on the dry signal", [] (const FactoryPreset& p)
          { return p.valueOf ("wetdly", 0.0f) > 0.0f && p.valueOf ("delaypos", 0.0f) == 1.0f; } },
        { "mix", [] (const FactoryPreset& p)
          { return p.valueOf ("mix", 0.0f) > 0.0f; } },
        { "dry phase", [] (const FactoryPreset& p)
          { return on (p, "dphase") && p.valueOf ("mix", 0.0f) > 0.0f; } },
        { "wet phase", [] (const FactoryPreset& p)
          { return on (p, "wphase"); } },
        { "stepped", [] (const FactoryPreset& p)
          { return on (p, "stepped"); } },
        { "output level", [] (const FactoryPreset& p)
          { return p.valueOf ("moutvol", 0.0f) != 0.0f; } },
    };

    // The names of all matching presets are gathered; only whether the list is empty decides the
    // result.
    for (const auto& [what, uses] : features)
    {
        juce::StringArray users;
        for (const auto& preset : factoryPresets())
            if (uses (preset))
                users.add (nameOf (preset));
        EXPECT_FALSE (users.isEmpty()) << "no factory preset uses " << what;
    }
}

//==============================================================================
// Every preset, written as the build writes it into a folder of its own and scanned by the
// preset store as the plug-in does at start-up. One test walks the whole table, so the files
// are written once per test rather than once per preset.
class FactoryPresetFiles : public ::testing::Test
{
protected:
    // The folder is deleted before it is filled so files from an earlier run cannot add to the
    // scan, and the scan count must equal the table size, so each preset yields exactly one file
    // that the scan finds.
    void SetUp() override
    {
        folder = vessin::test::getTemporaryHome().getChildFile ("factory-presets");
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        for (const auto& preset : factoryPresets())
            ASSERT_TRUE (vessin::presets::writeFactoryPreset (preset, folder).wasOk()) << preset.name;
        // The scan order is the order of the preset menu, which positionOf and the patch parameter
        // rely on.
        list = PresetManager (folder).fullScan();
        ASSERT_EQ (list.size(), (int) factoryPresets().size());
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** The position of a preset in the scanned list (the preset menu), or -1. */
    int positionOf (const FactoryPreset& preset) const
    {
        for (int i = 0; i < list.size(); ++i)
            if (PresetManager::getPresetName (list[i]) == nameOf (preset))
                return i;
        return -1;
    }

    juce::File folder;
    juce::Array<juce::File> list;
};

TEST_F (FactoryPresetFiles, EveryPresetLoadsBackThroughThePresetStoreToItsValues)
{
    // An untouched processor whose parameters supply the expected value for every parameter a
    // preset leaves out.
    FilterSetVessinAudioProcessor fresh;

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (nameOf (preset));
        const auto position = positionOf (preset);
        ASSERT_GE (position, 0) << "not in the scanned folder";
        // Position 0 must belong to Default and to no other preset.
        EXPECT_EQ (position == 0, nameOf (preset) == "Default") << "Default heads the preset menu";

        FilterSetVessinAudioProcessor loaded;
        ASSERT_TRUE (vessin::render::PresetLookup::load (list[position], loaded).wasOk());

        // Every parameter must load to the preset's value or to the fresh default; "patch" is
        // expected to hold the menu position instead, since the load sets it from where the file
        // sits in the scan.
        for (auto* p : loaded.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
            ASSERT_NE (parameter, nullptr);
            const auto id = parameter->getParameterID();
            // Looked up by index so that the two processors' parameters line up one to one.
            auto* defaultParameter = fresh.getParameters()[parameter->getParameterIndex()];
            const auto expected = id == "patch" ? (float) position
                                                : preset.valueOf (id.toRawUTF8(), parameter->convertFrom0to1 (defaultParameter->getValue()));
            const auto& range = parameter->getNormalisableRange();
            // The tolerance is the larger of the parameter's step and 1e-5 of its span; for a 20
            // to 20000 Hz range with no step that is about 0.2 Hz.
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), expected, juce::jmax (range.interval, (range.end - range.start) * 1.0e-5f))
                << id;
        }
    }
}

TEST_F (FactoryPresetFiles, EveryPresetRendersAMixAtMinus12DbfsAudiblyAndBelowFullScale)
{
    // three seconds of the demo mix at -12 dBFS, and a kick for the presets that listen to the side-chain
    const double sampleRate = 44100.0;
    auto input = vessin::render::DemoSignal::make (sampleRate, 3.0);
    // Scales the peak across all channels to -12 dBFS: the gain is 10^(-12/20) ≈ 0.251 divided by
    // the measured peak.
    input.applyGain (juce::Decibels::decibelsToGain (-12.0f) / input.getMagnitude (0, input.getNumSamples()));
    // Built once and passed only to presets that use the side-chain; the others get nullptr.
    const auto kick = vessin::render::DemoSignal::makeKick (sampleRate, 3.0);

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (nameOf (preset));
        const auto position = positionOf (preset);
        ASSERT_GE (position, 0);

        FilterSetVessinAudioProcessor processor;
        ASSERT_TRUE (vessin::render::PresetLookup::load (list[position], processor).wasOk());

        vessin::render::EnvelopeTrace trace;
        // The trace keeps both the rendered output and the filter frequencies applied during the
        // render, which the follower check below reads.
        ASSERT_TRUE (trace.record (processor, input, preset.usesSideChain() ? &kick : nullptr, sampleRate).wasOk());

        const auto& output = trace.output;
        // Checked before metering because a NaN or infinity would make the RMS and peak
        // comparisons meaningless.
        bool finite = true;
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                finite = finite && std::isfinite (output.getSample (ch, i));
        ASSERT_TRUE (finite) << "the output is not finite";

        vessin::render::LevelMeter level;
        level.add (output, output.getNumChannels(), 0, output.getNumSamples());
        EXPECT_GT (level.getRmsDecibels(), -50.0) << "(nearly) silent";
        // Presets flagged loud may reach full scale; all others must stay below 0 dBFS on this
        // input.
        if (! preset.loud)
        {
            EXPECT_LT (level.getPeakDecibels(), 0.0) << "clips a -12 dBFS input";
        }

        // a preset that switches a follower on must move its filter with this programme
        auto moves = [&] (float vessin::render::AppliedFrequencies::*f)
        {
            float lowest = 1.0e9f, highest = 0.0f;
            for (size_t i = trace.frequencies.size() / 10; i < trace.frequencies.size(); ++i)
            {
                lowest = juce::jmin (lowest, trace.frequencies[i].*f);
                highest = juce::jmax (highest, trace.frequencies[i].*f);
            }
            return highest > lowest * 1.05f;
        };
        using F = vessin::render::AppliedFrequencies;
        if (preset.valueOf ("env1onoff", 0.0f) > 0.5f)
        {
            // With route envsw above 0.5 follower 1 drives band one, otherwise the low cut,
            // matching the feature labels; for follower 2 the route value 1 drives the high cut
            // and 0 band two.
            EXPECT_TRUE (moves (preset.valueOf ("envsw", 1.0f) > 0.5f ? &F::bandOne : &F::lowCut)) << "follower 1 does not move its filter";
        }
        if (preset.valueOf ("env2onoff", 0.0f) > 0.5f)
        {
            EXPECT_TRUE (moves (preset.valueOf ("envsw2", 1.0f) > 0.5f ? &F::highCut : &F::bandTwo)) << "follower 2 does not move its filter";
        }
    }
}
} // namespace
