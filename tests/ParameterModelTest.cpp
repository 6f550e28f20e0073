/*
 * Checks the processor's parameter model from the host's side and the ParameterTable text rules
 * behind it. The Fixture gives each test a fresh processor, finds a parameter by the id the
 * processor maps a Param to, and converts between real values and the host's normalised 0..1 form.
 * declaredTable is the expected parameter list, row for row in the order getParameters() returns
 * it. Later tests check the text shown for fresh values and the value-to-text rules. They also
 * cover text read back through the host, the bare number reader, and display-then-type round
 * trips.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Each TEST_F builds its own processor, so every parameter starts at its default; FreshTexts and
// the default checks rely on that.
struct Fixture : ::testing::Test
{
    FilterSetVessinAudioProcessor processor;

    // The result is dereferenced directly, so every Param a test passes must have a parameter in
    // the tree under the mapped id.
    juce::RangedAudioParameter& param (Param p)
    {
        return *processor.parameters.getParameter (FilterSetVessinAudioProcessor::getParameterID (p));
    }

    // Mirrors what the host displays for a real value: the value is normalised with the
    // parameter's own range first, because getText takes the 0..1 form, and up to 100 characters
    // are allowed.
    juce::String text (Param p, float value)
    {
        auto& prm = param (p);
        return prm.getText (prm.convertTo0to1 (value), 100);
    }

    // getValueForText yields a normalised value, so the result is mapped back through the range;
    // expected values in TextToValueThroughTheHost are therefore in real units and inside the
    // range.
    float typed (Param p, const juce::String& t)
    {
        auto& prm = param (p);
        return prm.convertFrom0to1 (prm.getValueForText (t));
    }
};

// One expected row of the host-visible table; effectiveDefault is the default in real units,
// compared after converting the normalised default back.
struct Declared
{
    const char* id;
    const char* name;
    // A skew below 1 gives more of the control's travel to the low end of the range, as the
    // frequency and time rows use; 1 keeps it linear.
    float min, max, interval, skew, effectiveDefault;
    // Either empty or a single space, and compared exactly, so the space matters.
    const char* label;
};

// the whole table as the host sees it, in declaration order
const Declared declaredTable[] = {
    { "lcut", "HPF", 20, 7500, 0.001f, 0.5f, 20, "" },
    { "hcut", "LPF", 40, 24000, 0.001f, 0.5f, 20000, "" },
    { "lcutstpslr", "HPF Stp", 0, 10, 1, 1, 0, "" },
    { "hcutstpslr", "LPF Stp", 1, 11, 1, 1, 1, "" },
    { "np1", "N/P1", 20, 20000, 0.001f, 0.45f, 20, "" },
    { "np2", "N/P2", 20, 20000, 0.001f, 0.45f, 20, "" },
    { "onoff", "Bypass", 0, 1, 1, 1, 1, "" },
    { "rio1", "N/P1 ACTV", 0, 1, 1, 1, 0, "" },
    { "rio2", "N/P2 ACTV", 0, 1, 1, 1, 0, "" },
    { "range1", "RNG1", 0, 2, 1, 1, 0, "" },
    { "range2", "RNG2", 0, 2, 1, 1, 0, "" },
    { "np1st", "N/P1 CRV", 0, 5, 1, 1, 3, "" },
    { "np2st", "N/P2 CRV", 0, 5, 1, 1, 3, "" },
    { "patch", "Preset#", 0, 127, 1, 1, 0, "" },
    { "mix", "Mix", 0, 1, 0.001f, 1, 0, "" },
    { "lcutres", "HPF RES", 0.3f, 10, 0.00001f, 0.5f, 0.707f, "" },
    { "hcutres", "LPF RES", 0.3f, 10, 0.00001f, 0.5f, 0.707f, "" },
    { "moutvol", "OUTPUT W", -24, 24, 0.01f, 1, 0, "" },
    { "x2", "OS ACTV", 0, 1, 1, 1, 0, "" },
    { "drive", "DRV", 0, 1, 0.0001f, 1, 0, "" },
    { "attack", "EF1 ATK", 0.25f, 1900, 0.000001f, 0.3f, 0.25f, "" },
    { "release", "EF1 REL", 5, 1900, 0.000001f, 0.5f, 1900, "" },
    { "amount", "EF1 AMT", -1, 1, 0.0001f, 1, 0, "" },
    { "attack2", "EF2 ATK", 0.25f, 2900, 0.000001f, 0.3f, 0.25f, "" },
    { "release2", "EF2 REL", 5, 1900, 0.000001f, 0.5f, 5, "" },
    { "amount2", "EF2 AMT", -1, 1, 0.001f, 1, 0, "" },
    { "envsw", "EF1 ROUTE", 0, 1, 1, 1, 1, "" },
    { "envsw2", "EF2 ROUTE", 0, 1, 1, 1, 1, "" },
    { "lconoff", "HPF ACTV", 0, 1, 1, 1, 1, "" },
    { "hconoff", "LPF ACTV", 0, 1, 1, 1, 1, "" },
    { "envsp1", "EF1 SPEED", 0.0011f, 0.0015f, 0.0002f, 1, 0.0015f, "" },
    { "envsp2", "EF2 SPEED", 0.0011f, 0.0015f, 0.0002f, 1, 0.0015f, "" },
    { "oversampletype", "OS TYPE", 0, 2, 1, 1, 1, "" },
    { "dphase", "PHASE D", 0, 1, 1, 1, 0, " " },
    { "wphase", "PHASE W", 0, 1, 1, 1, 0, " " },
    { "lcslope", "HPF SLOPE", 0, 2, 1, 1, 0, "" },
    { "hcslope", "LPF SLOPE", 0, 2, 1, 1, 0, "" },
    { "drvpos", "DRV ROUTE", 0, 1, 1, 1, 0, " " },
    { "range1sw", "RNG1 ACTV", 0, 1, 1, 1, 0, " " },
    { "range2sw", "RNG2 ACTV", 0, 1, 1, 1, 0, " " },
    { "overdrv", "OD ACTV", 0, 1, 1, 1, 0, " " },
    { "wetdly", "DELAY", 0, 99, 1, 1, 0, " " },
    { "sidechain", "SC ACTV", 0, 1, 1, 1, 0, " " },
    { "stepped", "STEP ACTV", 0, 1, 1, 1, 0, " " },
    { "env1onoff", "EF1 ACTV", 0, 1, 1, 1, 0, " " },
    { "env2onoff", "EF2 ACTV", 0, 1, 1, 1, 0, " " },
    { "peaktype1", "PEAK1", 0, 1, 1, 1, 1, " " },
    { "peaktype2", "PEAK2", 0, 1, 1, 1, 1, " " },
    { "envtunelowcut", "EF1 LEVEL", -12, 24, 0.1f, 0.64f, 0, "" },
    { "envtunehighcut", "EF2 LEVEL", -12, 24, 0.1f, 0.64f, 0, "" },
    { "mubtn", "Mu", 0, 1, 1, 1, 0, "" },
    { "delaypos", "Delay @ :", 0, 1, 1, 1, 0, "" },
};
} // namespace

// Every field of every parameter is compared against the table, including defaults seen three
// ways.
TEST_F (Fixture, HostSeesTheWholeTableInOrder)
{
    const auto& params = processor.getParameters();
    // ASSERT rather than EXPECT: the loop below indexes declaredTable by i, so a size mismatch
    // must stop the test first.
    ASSERT_EQ (params.size(), (int) std::size (declaredTable));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& d = declaredTable[i];
        // Every parameter must be an AudioParameterFloat, switches and selectors included (those
        // are ranges with interval 1); the first that is not ends the test.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (p, nullptr) << d.id;
        SCOPED_TRACE (d.id);
        EXPECT_EQ (p->getParameterID(), d.id);
        EXPECT_EQ (p->getName (100), d.name);
        EXPECT_EQ (p->getLabel(), d.label);
        EXPECT_FLOAT_EQ (p->range.start, d.min);
        EXPECT_FLOAT_EQ (p->range.end, d.max);
        EXPECT_FLOAT_EQ (p->range.interval, d.interval);
        EXPECT_FLOAT_EQ (p->range.skew, d.skew);
        // With symmetricSkew off, the skew runs from the range start rather than about the centre.
        EXPECT_FALSE (p->range.symmetricSkew);
        // Tolerance is one millionth of the range's top, e.g. 0.024 for the 24000 LPF row but
        // 1.5e-9 for the 0.0015 speed rows.
        EXPECT_NEAR (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), d.effectiveDefault, 1.0e-6f * std::abs (d.max));
        // The current normalised value must also sit at the default on a fresh processor.
        EXPECT_NEAR (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getValue()), d.effectiveDefault, 1.0e-6f * std::abs (d.max));
        // The raw atomic value is a third view of the same default, and it must agree too.
        EXPECT_NEAR (processor.parameters.getRawParameterValue (d.id)->load(), d.effectiveDefault, 1.0e-6f * std::abs (d.max));
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

// Texts come from getCurrentValueAsText on a fresh processor, so each expectation follows from the
// table's default. For example, the 20000 LPF default shows "20.0K", the Bypass default of 1 shows
// "OFF", and the preset text carries two trailing spaces.
TEST_F (Fixture, FreshTexts)
{
    const std::pair<Param, const char*> cases[] = {
        { Param::highCutFrequency, "20.0K" },
        { Param::lowCutFrequency, "20" },
        { Param::mix, "0 % Dry" },
        { Param::effectOn, "OFF" },
        { Param::bandOneCurve, "Peak-1" },
        { Param::highCutStep, "250" },
        { Param::followerOneRelease, "10.00" },
        { Param::followerTwoRelease, "0.00" },
        { Param::followerOneAttack, "0.00" },
        { Param::oversamplingType, "Vint." },
        { Param::lowCutSlope, "12dB" },
        { Param::bandOnePeakType, "Bell" },
        { Param::followerOneRoute, "BP1" },
        { Param::followerTwoRoute, "LPF" },
        { Param::followerOneSpeed, "3.0" },
        { Param::delayPosition, "WET" },
        { Param::presetPosition, "0.00  " },
        { Param::bandOneFrequency, "20.0" },
    };

    for (auto& [p, expected] : cases)
    {
        auto& prm = param (p);
        EXPECT_EQ (prm.getCurrentValueAsText(), expected) << prm.getParameterID();
    }
}

TEST_F (Fixture, ValueToText)
{
    struct Case
    {
        Param p;
        float value;
        const char* text;
    };

    const Case cases[] = {
        { Param::lowCutFrequency, 999.6f, "1000" },
        { Param::lowCutFrequency, 1000.0f, "1.0K" },
        { Param::lowCutFrequency, 7500.0f, "7.5K" },
        { Param::lowCutFrequency, 150.0f, "150" },
        { Param::bandOneFrequency, 999.96f, "1000.0" },
        { Param::bandOneFrequency, 999.5f, "999.5" },
        { Param::bandTwoFrequency, 1200.0f, "1.2K" },
        { Param::lowCutStep, 4.0f, "250" },
        { Param::lowCutStep, 10.0f, "7500" },
        { Param::highCutStep, 11.0f, "OPEN" },
        { Param::highCutStep, 10.0f, "10000" },
        { Param::effectOn, 0.0f, "ON" },
        { Param::bandOneOn, 1.0f, "ON" },
        { Param::bandTwoOn, 0.0f, "OFF" },
        { Param::bandOneRange, 0.0f, "x1" },
        { Param::bandTwoRange, 1.0f, "x10" },
        { Param::bandTwoRange, 2.0f, "x100" },
        { Param::bandOneCurve, 0.0f, "Notch-3" },
        { Param::bandTwoCurve, 5.0f, "Peak-3" },
        { Param::presetPosition, 3.0f, "3.00  " },
        { Param::mix, 0.5f, "50 % Dry" },
        { Param::lowCutResonance, 0.707f, "0.71" },
        { Param::outputLevel, -3.5f, "-3.5 dB" },
        { Param::drive, 0.5f, "50 %" },
        { Param::followerOneAttack, 1900.0f, "10.00" },
        { Param::followerTwoAttack, 2900.0f, "10.00" },
        { Param::followerOneRelease, 5.0f, "0.00" },
        { Param::followerOneAmount, -1.0f, "-10.00" },
        { Param::followerTwoAmount, -1.0f, "-10.0" },
        { Param::followerOneSpeed, 0.0011f, "1.0" },
        { Param::followerTwoSpeed, 0.0013f, "2.0" },
        { Param::followerOneLevel, -3.0f, "-3.0" },
        { Param::mu, 1.0f, "1.0" },
        { Param::wetDelay, 12.0f, "12 ms" },
        { Param::stepped, 1.0f, "1" },
        { Param::oversampling, 1.0f, "ON" },
        { Param::sideChain, 0.0f, "OFF" },
        { Param::followerOneRoute, 0.0f, "HPF" },
        { Param::followerTwoRoute, 0.0f, "BP2" },
        { Param::drivePosition, 1.0f, "PRE" },
        { Param::drivePosition, 0.0f, "POST" },
        { Param::delayPosition, 1.0f, "DRY" },
        { Param::bandTwoPeakType, 0.0f, "BP" },
        { Param::oversamplingType, 0.0f, "Intel." },
        { Param::oversamplingType, 2.0f, "HD" },
        { Param::lowCutSlope, 1.0f, "24dB" },
        { Param::highCutSlope, 2.0f, "18dB" },
    };

    for (auto& c : cases)
        EXPECT_EQ (ParameterTable::valueToText (c.p, c.value), c.text) << ParameterTable::get (c.p).id << " " << c.value;

    // the rules cover values outside the selectors' lists too
    EXPECT_EQ (ParameterTable::valueToText (Param::effectOn, 2.0f), "NO STATE");
    // Values past the end of a selector's list fall to a fixed text rather than failing.
    EXPECT_EQ (ParameterTable::valueToText (Param::bandOneRange, 3.0f), "No Range");
    EXPECT_EQ (ParameterTable::valueToText (Param::bandOneCurve, 6.0f), "No Range");
    // 11 is one past the HPF step's maximum of 10, yet it still yields a frequency from the list.
    EXPECT_EQ (ParameterTable::valueToText (Param::lowCutStep, 11.0f), "20000");
}

TEST_F (Fixture, TextToValueThroughTheHost)
{
    struct Case
    {
        Param p;
        const char* text;
        float value;
    };

    const Case cases[] = {
        { Param::highCutFrequency, "1.5k", 1500.0f },
        { Param::highCutFrequency, "1.5K", 1500.0f },
        { Param::highCutFrequency, "k", 40.0f },
        { Param::lowCutFrequency, "2.5k", 2500.0f },
        { Param::lowCutFrequency, "250", 250.0f },
        { Param::lowCutFrequency, "abc", 20.0f },
        { Param::followerOneAttack, "10.00", 1900.0f },
        { Param::followerOneRelease, "10.00", 1900.0f },
        { Param::followerTwoAttack, "0", 0.25f },
        { Param::mix, "50", 0.5f },
        { Param::followerOneSpeed, "3", 0.0015f },
        { Param::followerTwoSpeed, "2", 0.0013f },
        { Param::outputLevel, "xyz", 0.0f },
        { Param::outputLevel, "-6.5 dB", -6.5f },
        { Param::presetPosition, "12  ", 12.0f },
        { Param::bandOneCurve, "ON", 0.0f },
        { Param::bandOneCurve, "4.00  ", 4.0f },
        { Param::followerOneAmount, "-5", -0.5f },
        { Param::drive, "50 %", 0.5f },
        { Param::lowCutStep, "4", 4.0f },
        { Param::lowCutStep, "250", 10.0f },
        { Param::wetDelay, "12 ms", 12.0f },
        { Param::lowCutResonance, "  3.5e0", 3.5f },
        { Param::lowCutSlope, "2", 2.0f },
    };

    // The tolerance is absolute 1e-5 below 1 and relative above it: 1e-5 for the 0.0013 speed,
    // 0.015 for 1500.
    for (auto& c : cases)
        EXPECT_NEAR (typed (c.p, c.text), c.value, 1.0e-5f * juce::jmax (1.0f, std::abs (c.value)))
            << ParameterTable::get (c.p).id << " '" << c.text << "'";
}

// Leading spaces, signs, a leading dot and exponents are read and trailing junk is ignored. "2e"
// with no exponent digits gives 2, while nan, inf, empty text and a lone sign give 0.
TEST (ParameterText, NumberReading)
{
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("  -12.5xyz"), -12.5);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("+3"), 3.0);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber (".5"), 0.5);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("2e"), 2.0);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("nan"), 0.0);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("inf"), 0.0);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber (""), 0.0);
    EXPECT_DOUBLE_EQ (ParameterTable::readNumber ("-"), 0.0);
}

// Round trips through ParameterTable alone, without the host's range. The tolerance is 0.6 % of
// the span: about 11.4 for EF1 attack (0.25..1900) and 0.012 for the -1..1 amounts.
TEST (ParameterText, DisplayedTextsTypeBackToTheirValue)
{
    // every transformed rule is the inverse of its display, up to display rounding
    const std::pair<Param, float> cases[] = {
        { Param::followerOneAttack, 950.0f },
        { Param::followerTwoAttack, 1450.0f },
        { Param::followerOneRelease, 600.0f },
        { Param::followerTwoRelease, 1000.0f },
        { Param::followerOneAmount, -0.37f },
        { Param::followerTwoAmount, 0.4f },
        { Param::followerOneSpeed, 0.0013f },
        { Param::mix, 0.25f },
        { Param::drive, 0.75f },
        { Param::outputLevel, -12.5f },
        { Param::lowCutResonance, 2.5f },
    };

    for (auto& [p, value] : cases)
    {
        // Displayed text is read straight back, so display rounding is the only loss allowed.
        const auto back = ParameterTable::textToValue (p, ParameterTable::valueToText (p, value));
        const auto& info = ParameterTable::get (p);
        EXPECT_NEAR (back, value, (info.maximum - info.minimum) * 0.006f) << info.id;
    }
}
