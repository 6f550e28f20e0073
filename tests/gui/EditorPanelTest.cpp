/*
 * Tests the editor's main panel. ModernGui's layout and step-mapping functions are checked alone,
 * as pure functions without an editor. The other tests open an editor on the fixture's processor,
 * move knobs, lamps and click areas, then read back the processor's parameters. Each change sent
 * with sendNotificationSync is followed by dispatchPendingMessages, so work posted to the message
 * thread finishes before the check. The two maps below tie each knob and lamp that a click area
 * acts on to the parameter it should move.
 */
#include "EditorTestSupport.h"

using namespace vessin::test;
using P = FilterSetVessinAudioProcessor;

namespace
{
// the parameters behind the knobs and lamps that click areas act on (built on first use,
// after the identifier strings exist)
const juce::String& knobParameter (int knob)
{
    // at throws std::out_of_range for a knob that is not listed, so a click area acting on such a
    // knob fails the test with an exception.
    static const std::map<int, juce::String> parameters {
        { ModernGui::lowCutSlopeSwitch, P::paramLowcutFilterSlopeSlider },
        { ModernGui::highCutSlopeSwitch, P::paramHighcutFilterSlopeSlider },
        { ModernGui::rangeOneSwitch, P::paramRangeOneState },
        { ModernGui::rangeTwoSwitch, P::paramRangeTwoState },
        { ModernGui::shapeOneKnob, P::paramNotchPeakOneState },
        { ModernGui::shapeTwoKnob, P::paramNotchPeakTwoState },
        { ModernGui::drivePositionSwitch, P::paramDrivePosSlider },
        { ModernGui::speedOneSwitch, P::paramEnvSpeedOne },
        { ModernGui::speedTwoSwitch, P::paramEnvSpeedTwo },
    };
    return parameters.at (knob);
}

const juce::String& lampParameter (int lamp)
{
    // Lamps that are missing here throw from at in the same way.
    static const std::map<int, juce::String> parameters {
        { ModernGui::lowCutLamp, P::paramLowcutOnOffButton },
        { ModernGui::highCutLamp, P::paramHighcutOnOffButton },
        { ModernGui::rangeOneLamp, P::paramRangeOneOnOffButton },
        { ModernGui::rangeTwoLamp, P::paramRangeTwoOnOffButton },
        { ModernGui::envOneLamp, P::paramEnvOneOnOffButton },
        { ModernGui::envTwoLamp, P::paramEnvTwoOnOffButton },
    };
    return parameters.at (lamp);
}
} // namespace

class EditorPanelTest : public EditorFixture
{
protected:
    // Toggling with sendNotificationSync runs the lamp's listeners at once, and the dispatch then
    // runs anything they posted.
    void setLamp (ModernGui::Lamp lamp, bool on)
    {
        panel().lamp (lamp).setToggleState (on, juce::sendNotificationSync);
        dispatchPendingMessages();
    }
};

TEST (EditorPanelLayout, ScalesTheBaseLayoutWithIntegerHalving)
{
    // the power button: 60 x 35 around (419.5, 500)
    const ModernGui::Box power { 419.5f, 500.0f, 60.0f, 35.0f };
    // At the base size 839 x 563 the expected corner matches a centre truncated to int, minus half
    // the size by integer division. For x that is 419 - 60/2 = 389; for y it is 500 - 35/2 = 500 -
    // 17 = 483. At 1258 x 844 the size scales to 89 x 52.
    EXPECT_EQ (ModernGui::scaledBounds (power, 839.0f, 563.0f), juce::Rectangle<int> (389, 483, 60, 35));
    EXPECT_EQ (ModernGui::scaledBounds (power, 1258.0f, 844.0f), juce::Rectangle<int> (585, 723, 89, 52));
    // hitAreas() must hold exactly numHitAreas entries, because HitAreasSetTheirParameters indexes
    // it and the panel's hit-area buttons up to that count.
    EXPECT_EQ (ModernGui::hitAreas().size(), ModernGui::numHitAreas);
}

TEST (EditorPanelSteps, FrequencyToStepAndBack)
{
    struct Edge
    {
        float frequency;
        int lowStep;
        double highStep;
    };

    // Each row probes a step boundary. The low cut reaches step 1 at 45 Hz while 44.9 Hz stays at
    // 0, and it reaches step 10 at 6250 Hz. A high cut of 15000 Hz or more gives back the 20000
    // limit that was passed in, not a step number.
    const Edge edges[] {
        { 20.0f, 0, 1.0 },
        { 44.9f, 0, 1.0 },
        { 45.0f, 1, 1.0 },
        { 90.0f, 2, 1.0 },
        { 249.0f, 4, 1.0 },
        { 250.0f, 4, 2.0 },
        { 1499.0f, 6, 3.0 },
        { 6249.0f, 9, 8.0 },
        { 6250.0f, 10, 8.0 },
        { 14999.0f, 10, 10.0 },
        { 15000.0f, 10, 20000.0 },
    };

    for (const auto& e : edges)
    {
        EXPECT_EQ (ModernGui::lowCutStepFor (e.frequency), e.lowStep) << e.frequency;
        EXPECT_EQ (ModernGui::highCutStepFor (e.frequency, 20000.0f), e.highStep) << e.frequency;
    }

    // Low-cut steps 0 to 10 map back to these frequencies exactly.
    const float low[] { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
    for (int s = 0; s <= 10; ++s)
        EXPECT_EQ (ModernGui::lowCutFrequencyOfStep (s), low[s]);

    // High-cut steps 1 to 11 map back to these frequencies, the last one being the 22000 Hz limit
    // passed in.
    const float high[] { 250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000, 22000 };
    for (int s = 1; s <= 11; ++s)
        EXPECT_EQ (ModernGui::highCutFrequencyOfStep (s, 22000.0f), high[s - 1]);

    // A step outside its list, 11 for the low cut or 0 for the high cut, gives a negative
    // frequency.
    EXPECT_LT (ModernGui::lowCutFrequencyOfStep (11), 0.0f);
    EXPECT_LT (ModernGui::highCutFrequencyOfStep (0, 22000.0f), 0.0f);
}

TEST_F (EditorPanelTest, SteppedKnobsMoveTheCutsThroughTheirLists)
{
    // Stepped mode is set before opening so the stepped knobs are in use. At 44100 Hz the high cut
    // tops out at 20000 Hz, which step 11 must reach.
    setParameter (P::paramSteppedButton, 1.0f);
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    openEditor();

    const float low[] { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
    // Stepping down from 10 to 0 checks every entry of the list, each within 0.01 Hz.
    for (int s = 10; s >= 0; --s)
    {
        panel().knob (ModernGui::lowCutSteppedKnob).setValue (s, juce::sendNotificationSync);
        dispatchPendingMessages();
        EXPECT_NEAR (parameter (P::paramLowCutoff), low[s], 0.01f) << s;
    }

    panel().knob (ModernGui::highCutSteppedKnob).setValue (11, juce::sendNotificationSync);
    dispatchPendingMessages();
    EXPECT_NEAR (parameter (P::paramHighCutoff), 20000.0f, 0.01f) << "the last step opens to the upper limit";
}

TEST_F (EditorPanelTest, OpeningInSteppedModeSnapsTheLowCutToItsStep)
{
    setParameter (P::paramSteppedButton, 1.0f);
    // 90 Hz falls in low-cut step 2. Opening in stepped mode therefore sets the stepped knob to 2
    // and rewrites the cutoff to that step's 100 Hz.
    setParameter (P::paramLowCutoff, 90.0f);
    openEditor();

    EXPECT_TRUE (panel().knob (ModernGui::lowCutSteppedKnob).isVisible());
    EXPECT_EQ (panel().knob (ModernGui::lowCutSteppedKnob).getValue(), 2.0);
    EXPECT_NEAR (parameter (P::paramLowCutoff), 100.0f, 0.01f);
    EXPECT_EQ (panel().knob (ModernGui::lowCutKnob).getMouseDragSensitivity(), 1200);
}

TEST_F (EditorPanelTest, BandRangeMovesTheFrequencyIntoTheNewDecade)
{
    struct Case
    {
        float range;
        float frequency;
        float expected;
        double low, high;
    };

    // Lighting range lamp one narrows the band knob to the decade the range state chooses, for
    // example 200 to 2000 Hz at range 1. A frequency outside that decade is moved by a power of
    // ten into it: 100 Hz at range 1 becomes 1000 Hz, and 5000 Hz at range 0 becomes 50 Hz. 500 Hz
    // is already inside and stays.
    const Case cases[] {
        { 1.0f, 100.0f, 1000.0f, 200.0, 2000.0 }, // x10
        { 0.0f, 5000.0f, 50.0f, 20.0, 200.0 }, // x1
        { 2.0f, 50.0f, 5000.0f, 2000.0, 20000.0 }, // x100
        { 1.0f, 500.0f, 500.0f, 200.0, 2000.0 }, // already inside
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz at range " + juce::String (c.range));
        // Each case gets a fresh processor, so no parameter from the previous case carries over.
        replaceProcessor();
        setParameter (P::paramRangeOneState, c.range);
        setParameter (P::paramNotchPeakOne, c.frequency);
        openEditor();

        setLamp (ModernGui::rangeOneLamp, true);
        auto& band = panel().knob (ModernGui::bandOneKnob);
        EXPECT_EQ (band.getMinimum(), c.low);
        EXPECT_EQ (band.getMaximum(), c.high);
        // Both the host parameter and the processor's own band-one frequency must move, within a
        // relative 1e-5.
        EXPECT_NEAR (parameter (P::paramNotchPeakOne), c.expected, c.expected * 1e-5f);
        EXPECT_NEAR (processor->getParameterValue (Param::bandOneFrequency), c.expected, c.expected * 1e-5f);

        // Turning the lamp off widens the knob back to 20 to 20000 Hz without moving the frequency
        // back.
        setLamp (ModernGui::rangeOneLamp, false);
        EXPECT_EQ (band.getMinimum(), 20.0);
        EXPECT_EQ (band.getMaximum(), 20000.0);
        EXPECT_NEAR (parameter (P::paramNotchPeakOne), c.expected, c.expected * 1e-5f) << "turning off keeps it";
    }
}

TEST_F (EditorPanelTest, RangeSwitchMovesBandTwoOnlyWhileItsLampIsOn)
{
    setParameter (P::paramNotchPeakTwo, 100.0f);
    openEditor();
    auto& band = panel().knob (ModernGui::bandTwoKnob);

    // With range lamp two off, the switch changes neither the knob's range nor the 100 Hz
    // frequency.
    panel().knob (ModernGui::rangeTwoSwitch).setValue (1.0, juce::sendNotificationSync);
    dispatchPendingMessages();
    EXPECT_EQ (band.getMaximum(), 20000.0);
    EXPECT_NEAR (parameter (P::paramNotchPeakTwo), 100.0f, 0.001f);

    panel().knob (ModernGui::rangeTwoSwitch).setValue (0.0, juce::sendNotificationSync);
    // The switch goes back to 0 first, so the later setValue to 1 is a real change that notifies.
    // With the lamp on, that change lifts 100 Hz into 200 to 2000 Hz as 1000 Hz.
    setLamp (ModernGui::rangeTwoLamp, true);
    panel().knob (ModernGui::rangeTwoSwitch).setValue (1.0, juce::sendNotificationSync);
    dispatchPendingMessages();
    EXPECT_EQ (band.getMinimum(), 200.0);
    EXPECT_EQ (band.getMaximum(), 2000.0);
    EXPECT_NEAR (parameter (P::paramNotchPeakTwo), 1000.0f, 0.01f);
}

TEST_F (EditorPanelTest, PowerDarkensLampsAndRingsAndRestoresThemFromTheLamps)
{
    setParameter (P::paramRangeInOutOneSlider, 1.0f); // band 1 on, band 2 off
    openEditor();

    const auto ringActive = [this] (ModernGui::Ring r)
    { return panel().ring (r).active; };
    EXPECT_EQ (ringActive (ModernGui::lowCutRing), 1);
    EXPECT_EQ (ringActive (ModernGui::bandOneRing), 1);
    EXPECT_EQ (ringActive (ModernGui::bandTwoRing), 0);

    setParameter (P::paramOnOffToggle, 0.0f); // as host automation does
    // With power off every ring goes dark, and every lamp look except the power button's loses
    // live. The lamps' toggle states stay as they were.
    for (auto r : { ModernGui::lowCutRing, ModernGui::bandOneRing, ModernGui::bandTwoRing, ModernGui::highCutRing, ModernGui::driveRing })
        EXPECT_EQ (ringActive (r), 0) << r;
    for (auto l : { ModernGui::overdriveButton, ModernGui::lowCutLamp, ModernGui::highCutLamp, ModernGui::bandOneLamp, ModernGui::bandTwoLamp, ModernGui::envOneLamp, ModernGui::envTwoLamp, ModernGui::rangeOneLamp, ModernGui::rangeTwoLamp })
        EXPECT_EQ (panel().lampLook (l).live, 0) << l;
    EXPECT_EQ (panel().lampLook (ModernGui::powerButton).live, 1);
    EXPECT_TRUE (panel().lamp (ModernGui::bandOneLamp).getToggleState()) << "lamps keep their state";

    // Turning power back on with the button relights the rings from the lamps. Band two's lamp is
    // off, so its ring stays dark, although its lamp look is live again.
    panel().lamp (ModernGui::powerButton).triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (parameter (P::paramOnOffToggle), 1.0f);
    EXPECT_EQ (ringActive (ModernGui::lowCutRing), 1);
    EXPECT_EQ (ringActive (ModernGui::bandOneRing), 1);
    EXPECT_EQ (ringActive (ModernGui::bandTwoRing), 0) << "a lamp that is off keeps its ring dark";
    EXPECT_EQ (ringActive (ModernGui::highCutRing), 1);
    EXPECT_EQ (ringActive (ModernGui::driveRing), 1);
    EXPECT_EQ (panel().lampLook (ModernGui::bandTwoLamp).live, 1);
}

TEST_F (EditorPanelTest, HitAreasSetTheirParameters)
{
    openEditor();

    // Each click area either toggles a lamp or sets a knob's parameter. A lamp is checked as its
    // parameter flipping between 0 and 1; a knob parameter must equal the area's value.
    for (size_t i = 0; i < ModernGui::numHitAreas; ++i)
    {
        const auto& area = ModernGui::hitAreas()[i];
        SCOPED_TRACE ("click area " + juce::String ((int) i));

        if (area.lamp >= 0)
        {
            const auto& id = lampParameter (area.lamp);
            const auto before = parameter (id);
            panel().hitAreaButton (i).triggerClick();
            dispatchPendingMessages();
            EXPECT_EQ (parameter (id), 1.0f - before) << id;
        }
        else
        {
            const auto& id = knobParameter (area.knob);
            panel().hitAreaButton (i).triggerClick();
            dispatchPendingMessages();
            EXPECT_NEAR (parameter (id), (float) area.value, 1e-7f) << id;
        }
    }
}

TEST_F (EditorPanelTest, SpecificMarksSetTheDocumentedValues)
{
    openEditor();

    const auto clickAreaAt = [this] (juce::Point<float> basePoint)
    {
        // the topmost child under a point of the printed legend
        auto* hit = panel().getComponentAt (basePoint.roundToInt());
        // An ASSERT inside this lambda returns only from the lambda. The test goes on, and the
        // EXPECT after the call then reports the unchanged parameter.
        ASSERT_NE (dynamic_cast<juce::TextButton*> (hit), nullptr);
        dynamic_cast<juce::TextButton*> (hit)->triggerClick();
        dispatchPendingMessages();
    };

    const auto lowCutOn = parameter (P::paramLowcutOnOffButton);
    clickAreaAt ({ 110.0f, 310.5f }); // the HPF legend where it overlaps the lamp
    EXPECT_EQ (parameter (P::paramLowcutOnOffButton), 1.0f - lowCutOn);

    clickAreaAt ({ 244.0f, 383.5f }); // leftmost shape mark of band 1
    EXPECT_EQ (parameter (P::paramNotchPeakOneState), 0.0f);

    // Three marks along y = 525 set envelope speed one to 0.0011, 0.0013 and 0.0015.
    for (auto [x, value] : { std::pair { 172.5f, 0.0011f }, { 189.0f, 0.0013f }, { 207.5f, 0.0015f } })
    {
        clickAreaAt ({ x, 525.0f });
        EXPECT_NEAR (parameter (P::paramEnvSpeedOne), value, 1e-7f);
    }
}
