/*
 * Builds the main panel from three static tables, for knobs, lamps and LED rings. Each row names a
 * parameter or type, a look, and a box (centre and size on the base canvas) that resized scales to
 * the current size. The constructor creates the looks, binds sliders and lamps to parameters
 * through attachments, adds the children bottom to top, and applies each lamp's rule as that lamp
 * is added. Afterwards sliderValueChanged and buttonClicked keep the rules going, and invisible
 * hit-area buttons over the printed legends click a lamp or set a knob.
 */
#include "ModernGui.h"

#include "GUI/DelayKnobLAF.h"
#include "GUI/DriveKnobLAF.h"
#include "GUI/ENVKnobLAF.h"
#include "GUI/EnvRouteKnobLAF.h"
#include "GUI/FilterKnobLAF.h"
#include "GUI/OutMixKnobLAF.h"
#include "GUI/PeakNotchShapeTypeLAF.h"
#include "GUI/ResKnobLAF.h"
#include "GUI/ThreeStateKnob.h"

namespace
{
using P = FilterSetVessinAudioProcessor;

// Chooses the film-strip look class a knob row is drawn with; sharedWithPrevious reuses the look
// of the row just before it.
enum class LookKind
{
    env,
    envRoute,
    shape,
    filter,
    threeState,
    resonance,
    outMix,
    drive,
    delay,
    sharedWithPrevious // the stepped knobs draw with the frequency knob they cover
};

struct KnobRow
{
    // Held by reference, so the processor's static parameter ID strings must outlive this static
    // table.
    const juce::String& parameter;
    LookKind look;
    int lookType;
    ModernGui::Box box;
    // The number of pixels a drag needs to cover the slider's full range; higher is slower.
    double drag;
    double reset; // < 0: no double-click value
    // Whether the slider gets an 80 by 20 text box below it.
    bool valueBox;
};

constexpr double noReset = -1.0;
constexpr double defaultDrag = 250.0;

// the control table, in the order of ModernGui::Knob
const std::array<KnobRow, ModernGui::numKnobs>& knobRows()
{
    // The row order must match ModernGui::Knob, since knobs[i] pairs with row i everywhere. Each
    // sharedWithPrevious row must follow the frequency row whose look it borrows. The two rows
    // share one look object, which resized sizes for both, so their boxes have the same size.
    static const std::array<KnobRow, ModernGui::numKnobs> rows { {
        { P::paramAttackSliderOne, LookKind::env, 0, { 75.0f, 387.0f, 42.5f, 55.0f }, 360, 2.24975, true },
        { P::paramReleaseSliderOne, LookKind::env, 0, { 75.0f, 472.0f, 42.5f, 55.0f }, 360, 6.895, true },
        { P::paramAmountSliderOne, LookKind::env, 0, { 137.0f, 429.0f, 42.5f, 55.0f }, 360, noReset, true },
        { P::paramAttackSliderTwo, LookKind::env, 1, { 765.0f, 387.0f, 42.5f, 55.0f }, 360, 2.24975, true },
        { P::paramReleaseSliderTwo, LookKind::env, 1, { 765.0f, 472.0f, 42.5f, 55.0f }, 360, 6.895, true },
        { P::paramAmountSliderTwo, LookKind::env, 1, { 702.2f, 429.0f, 42.5f, 55.0f }, 360, noReset, true },
        { P::paramEnvelopeSwitch, LookKind::envRoute, 0, { 193.0f, 293.0f, 61.0f, 60.5f }, 100, noReset, true },
        { P::paramEnvelopeSwitch2, LookKind::envRoute, 1, { 646.0f, 293.0f, 61.0f, 60.5f }, 100, noReset, true },
        { P::paramNotchPeakOneState, LookKind::shape, 0, { 287.5f, 387.0f, 61.0f, 61.0f }, 400, noReset, true },
        { P::paramNotchPeakTwoState, LookKind::shape, 1, { 552.0f, 387.0f, 61.0f, 61.0f }, 400, noReset, true },
        { P::paramLowCutoff, LookKind::filter, 0, { 96.0f, 220.0f, 114.0f, 140.0f }, 400, noReset, true },
        { P::paramLowcutSteppedSlider, LookKind::sharedWithPrevious, 0, { 95.0f, 220.0f, 114.0f, 140.0f }, 650, noReset, true },
        { P::paramNotchPeakOne, LookKind::filter, 1, { 285.0f, 220.0f, 114.0f, 140.0f }, 400, noReset, true },
        { P::paramNotchPeakTwo, LookKind::filter, 2, { 554.0f, 220.0f, 114.0f, 140.0f }, 400, noReset, true },
        { P::paramHighCutoff, LookKind::filter, 3, { 742.0f, 220.0f, 114.0f, 140.0f }, 400, noReset, true },
        { P::paramHighcutSteppedSlider, LookKind::sharedWithPrevious, 0, { 742.0f, 220.0f, 114.0f, 140.0f }, 650, noReset, true },
        { P::paramLowcutFilterSlopeSlider, LookKind::threeState, 0, { 100.0f, 97.0f, 86.5f, 46.0f }, 100, noReset, false },
        { P::paramHighcutFilterSlopeSlider, LookKind::threeState, 0, { 742.0f, 97.0f, 86.5f, 46.0f }, 100, noReset, false },
        { P::paramLowCutResonance, LookKind::resonance, 0, { 189.0f, 146.5f, 51.0f, 62.5f }, 325, 0.707, true },
        { P::paramHighCutResonance, LookKind::resonance, 1, { 649.5f, 146.5f, 51.0f, 62.5f }, 325, 0.707, true },
        { P::paramMixKnob, LookKind::outMix, 0, { 552.0f, 482.5f, 58.0f, 65.0f }, 400, 0.5, true },
        { P::paramMainOutVol, LookKind::outMix, 1, { 287.5f, 482.5f, 58.0f, 65.0f }, 400, noReset, true },
        { P::paramRangeOneState, LookKind::threeState, 0, { 289.0f, 97.0f, 86.5f, 46.0f }, 100, noReset, false },
        { P::paramRangeTwoState, LookKind::threeState, 0, { 553.0f, 97.0f, 86.5f, 46.0f }, 100, noReset, false },
        { P::paramEnvSpeedOne, LookKind::threeState, 0, { 192.0f, 518.0f, 86.5f, 46.0f }, 100, noReset, false },
        { P::paramEnvSpeedTwo, LookKind::threeState, 0, { 647.0f, 518.0f, 86.5f, 46.0f }, 100, noReset, false },
        { P::paramDriveSlider, LookKind::drive, 0, { 419.0f, 300.0f, 65.0f, 77.5f }, 400, noReset, false },
        { P::paramDrivePosSlider, LookKind::threeState, 0, { 418.0f, 390.0f, 86.5f, 46.0f }, 60, noReset, false },
        { P::paramWetDelaySlider, LookKind::delay, 0, { 482.25f, 531.75f, 29.0f, 30.0f }, defaultDrag, noReset, false },
        { P::paramEnvLevelLowcutSlider, LookKind::delay, 0, { 134.25f, 528.5f, 29.0f, 30.0f }, defaultDrag, noReset, false },
        { P::paramEnvLevelHighcutSlider, LookKind::delay, 0, { 704.75f, 528.5f, 29.0f, 30.0f }, defaultDrag, noReset, false },
    } };
    return rows;
}

struct LampRow
{
    // Bound through a ButtonAttachment, so the lamp's toggle state mirrors this parameter.
    const juce::String& parameter;
    // Passed to the lamp's ButtonsLAF as a ButtonTypes value.
    int buttonType;
    ModernGui::Box box;
    // Only listened lamps reach buttonClicked, which is where their panel rules run.
    bool listened;
    bool dependsOnPower; // drawn off while power is off
};

const std::array<LampRow, ModernGui::numLamps>& lampRows()
{
    // Row i belongs to lamps[i] and lampLooks[i]; applyPower reads dependsOnPower from here.
    static const std::array<LampRow, ModernGui::numLamps> rows { {
        { P::paramOnOffToggle, 0, { 419.5f, 500.0f, 60.0f, 35.0f }, true, false },
        { P::paramOverDriveButton, 2, { 419.5f, 462.0f, 60.0f, 35.0f }, false, true },
        { P::paramLowcutOnOffButton, 6, { 113.0f, 310.5f, 23.0f, 23.0f }, true, true },
        { P::paramHighcutOnOffButton, 3, { 753.0f, 310.5f, 23.0f, 23.0f }, true, true },
        { P::paramRangeInOutOneSlider, 4, { 286.25f, 333.5f, 23.0f, 23.0f }, true, true },
        { P::paramRangeInOutTwoSlider, 4, { 552.5f, 333.5f, 23.0f, 23.0f }, true, true },
        { P::paramEnvOneOnOffButton, 5, { 191.5f, 424.0f, 23.0f, 23.0f }, false, true },
        { P::paramEnvTwoOnOffButton, 5, { 646.0f, 424.0f, 23.0f, 23.0f }, false, true },
        { P::paramRangeOneOnOffButton, 4, { 308.0f, 62.0f, 23.0f, 23.0f }, true, true },
        { P::paramRangeTwoOnOffButton, 4, { 573.0f, 62.0f, 23.0f, 23.0f }, true, true },
        { P::paramPeakTypeOneButton, 13, { 287.5f, 309.0f, 89.5f, 24.0f }, true, false },
        { P::paramPeakTypeTwoButton, 14, { 553.0f, 309.0f, 93.5f, 24.5f }, true, false },
    } };
    return rows;
}

struct RingRow
{
    // The ring type given to LedCircleComponent::setKnobType; it also selects which processor
    // value ringValue polls.
    int type;
    ModernGui::Box box;
    bool reversed;
};

// Row i belongs to rings[i]. The type column does not follow the position: the high-cut ring, type
// 1, comes fourth and is the only reversed one.
const std::array<RingRow, ModernGui::numRings> ringRows { {
    { 0, { 96.0f, 205.0f, 140.0f, 130.5f }, false },
    { 2, { 285.0f, 205.0f, 140.0f, 130.5f }, false },
    { 3, { 554.0f, 205.0f, 140.0f, 130.5f }, false },
    { 1, { 743.0f, 205.0f, 140.0f, 130.5f }, true },
    { 4, { 419.0f, 289.0f, 97.0f, 87.5f }, false },
} };

template <typename Look>
std::unique_ptr<FilmStripKnobLAF> makeTypedLook (int type)
{
    // Each Look must offer setKnobType(KnobTypes), which picks its strip for the type.
    auto look = std::make_unique<Look>();
    look->setKnobType (static_cast<KnobTypes> (type));
    return look;
}

std::unique_ptr<FilmStripKnobLAF> makeKnobLook (LookKind kind, int type)
{
    switch (kind)
    {
        case LookKind::env:
            return makeTypedLook<ENVKnobLAF> (type);
        case LookKind::envRoute:
            return makeTypedLook<EnvRouteKnobLAF> (type);
        case LookKind::shape:
            return makeTypedLook<PeakNotchShapeTypeLAF> (type);
        case LookKind::filter:
            return makeTypedLook<FilterKnobLAF> (type);
        case LookKind::resonance:
            return makeTypedLook<ResKnobLAF> (type);
        case LookKind::outMix:
            return makeTypedLook<OutMixKnobLAF> (type);
        case LookKind::delay:
            return makeTypedLook<DelayKnobLAF> (type);
        case LookKind::drive:
            // The drive and three-state looks have a single strip each, so the type is ignored for
            // them.
            return std::make_unique<DriveKnobLAF>();
        case LookKind::threeState:
            return std::make_unique<ThreeStateKnob>();
        case LookKind::sharedWithPrevious:
            // sharedWithPrevious yields null; the constructor never asks for it and borrows the
            // previous row's look instead.
            break;
    }
    return {};
}

// what each LED ring shows: a filter's position including its envelope movement, or the drive
float ringValue (FilterSetVessinAudioProcessor& p, KnobTypes type)
{
    // The four filter rings poll the processor's envelope-moved positions, and the drive ring
    // polls the drive parameter; any other type shows 0.
    switch (type)
    {
        case KnobType0:
            return p.getLowcutEnvValue();
        case KnobType1:
            return p.getHighcutEnvValue();
        case KnobType2:
            return p.getBP1EnvValue();
        case KnobType3:
            return p.getBP2EnvValue();
        case KnobType4:
            return p.getParameterValue (Param::drive);
    }
    return 0.0f;
}

bool isOn (const juce::Button& b) { return b.getToggleState(); }
} // namespace

//==============================================================================
const std::vector<ModernGui::HitArea>& ModernGui::hitAreas()
{
    // Built once, on first use. Entry i pairs with hitAreaButtons[i], so the number of entries
    // must equal numHitAreas.
    static const std::vector<HitArea> areas = []
    {
        std::vector<HitArea> a;
        // An entry either clicks a lamp (knob −1) or sets a knob to a value (lamp −1). The fields
        // are, in order, box, lamp, knob, value.
        const auto click = [&a] (Box box, Lamp lamp)
        { a.push_back ({ box, lamp, -1, 0.0 }); };
        const auto set = [&a] (Box box, Knob knob, double value)
        { a.push_back ({ box, -1, knob, value }); };

        // legends
        click ({ 100.0f, 310.5f, 50.0f, 20.0f }, lowCutLamp);
        click ({ 740.0f, 310.5f, 50.0f, 20.0f }, highCutLamp);
        click ({ 289.0f, 61.0f, 62.5f, 22.5f }, rangeOneLamp);
        click ({ 554.0f, 61.0f, 62.5f, 22.5f }, rangeTwoLamp);
        click ({ 192.0f, 430.0f, 32.5f, 40.0f }, envOneLamp);
        click ({ 647.0f, 430.0f, 32.5f, 40.0f }, envTwoLamp);

        // slope marks, printed 12, 24, 18 dB like the selector's order
        for (auto [x, v] : { std::pair { 78.0f, 0 }, { 97.5f, 1 }, { 116.0f, 2 } })
            set ({ x, 110.0f, 20.0f, 27.5f }, lowCutSlopeSwitch, v);
        // The marks run left to right as values 0, 1, 2, so each printed mark sets the selector
        // step it names.
        for (auto [x, v] : { std::pair { 721.0f, 0 }, { 740.0f, 1 }, { 760.0f, 2 } })
            set ({ x, 110.0f, 20.0f, 27.5f }, highCutSlopeSwitch, v);

        // range marks x1, x10, x100
        for (auto [x, w, v] : { std::tuple { 261.0f, 20.0f, 0 }, { 282.0f, 20.0f, 1 }, { 310.0f, 22.5f, 2 } })
            set ({ x, 107.5f, w, 25.0f }, rangeOneSwitch, v);
        // The last mark is wider, 22.5 instead of 20, and the gap before it is larger than the
        // first gap.
        for (auto [x, w, v] : { std::tuple { 528.0f, 20.0f, 0 }, { 549.0f, 20.0f, 1 }, { 576.0f, 22.5f, 2 } })
            set ({ x, 107.5f, w, 25.0f }, rangeTwoSwitch, v);

        // shape marks on an arc from the knob's left over the top to its right
        const std::array<juce::Point<float>, 6> shapeOne { { { 244.0f, 383.5f }, { 256.5f, 364.0f }, { 274.5f, 351.5f }, { 300.0f, 351.5f }, { 319.0f, 364.0f }, { 330.0f, 383.5f } } };
        // Mark i sets the shape knob to step i, so the six marks cover steps 0 to 5 from left to
        // right.
        const std::array<juce::Point<float>, 6> shapeTwo { { { 510.0f, 383.5f }, { 522.5f, 364.0f }, { 541.0f, 351.5f }, { 566.0f, 351.5f }, { 585.0f, 364.0f }, { 595.5f, 383.5f } } };
        for (size_t i = 0; i < shapeOne.size(); ++i)
            set ({ shapeOne[i].x, shapeOne[i].y, 20.0f, 20.0f }, shapeOneKnob, (double) i);
        for (size_t i = 0; i < shapeTwo.size(); ++i)
            set ({ shapeTwo[i].x, shapeTwo[i].y, 20.0f, 20.0f }, shapeTwoKnob, (double) i);

        // drive position marks PRE / POST
        set ({ 402.0f, 405.0f, 32.5f, 27.5f }, drivePositionSwitch, 0.0);
        // PRE sets the drive position to 0 and POST to 1.
        set ({ 432.0f, 405.0f, 32.5f, 27.5f }, drivePositionSwitch, 1.0);

        // speed marks I, II, III: the three steps of the speed parameters in single precision
        const std::array<double, 3> speeds { (double) 0.0011f, (double) 0.0013f, (double) 0.0015f };
        // The speeds are cast from float literals, so each value set equals the parameter's float
        // step exactly rather than a neighbouring double.
        for (auto [x, i] : { std::pair { 172.5f, 0 }, { 189.0f, 1 }, { 207.5f, 2 } })
            set ({ x, 525.0f, 17.5f, 20.0f }, speedOneSwitch, speeds[(size_t) i]);
        for (auto [x, i] : { std::pair { 628.5f, 0 }, { 645.0f, 1 }, { 662.5f, 2 } })
            set ({ x, 525.0f, 17.5f, 20.0f }, speedTwoSwitch, speeds[(size_t) i]);

        return a;
    }();
    return areas;
}

// Scales a centre-and-size box by W / baseWidth and H / baseHeight, truncating, and returns its
// top-left corner and size. At the base size the low-cut box {96, 220, 114, 140} gives width 114,
// height 140, x 96 − 57 = 39 and y 220 − 70 = 150. At twice the base width it gives width 228 and
// x 192 − 114 = 78.
juce::Rectangle<int> ModernGui::scaledBounds (const Box& box, float W, float H)
{
    const auto w = (int) (box.w * W / baseWidth);
    const auto h = (int) (box.h * H / baseHeight);
    return { (int) (box.cx * W / baseWidth) - w / 2, (int) (box.cy * H / baseHeight) - h / 2, w, h };
}

// the stepped lists are the engine's own, so the panel and the filters always agree
int ModernGui::lowCutStepFor (float frequency) { return DerivedSettings::lowCutStepIndex (frequency); }

double ModernGui::highCutStepFor (float frequency, float upperLimit)
{
    // the stepped knob counts 1 … 10, then "open"
    const auto i = DerivedSettings::highCutStepIndex (frequency);
    return i < DerivedSettings::numHighCutSteps ? (double) i + 1.0 : (double) upperLimit;
}

float ModernGui::lowCutFrequencyOfStep (int step)
{
    // Returns −1 for a step outside 0 … numLowCutSteps − 1; sliderValueChanged reads −1 as "leave
    // the frequency alone".
    return juce::isPositiveAndBelow (step, DerivedSettings::numLowCutSteps) ? DerivedSettings::lowCutSteps[(size_t) step] : -1.0f;
}

float ModernGui::highCutFrequencyOfStep (int step, float upperLimit)
{
    // One step past the last listed step is the open position and returns the current upper limit.
    if (step == DerivedSettings::numHighCutSteps + 1)
        return upperLimit;

    // Steps 1 … numHighCutSteps index the list from 0. Step 0, or anything beyond the open step,
    // gives −1.
    return step >= 1 && step <= DerivedSettings::numHighCutSteps ? DerivedSettings::highCutSteps[(size_t) step - 1] : -1.0f;
}

float ModernGui::highCutMaximumFor (double sampleRate)
{
    return DerivedSettings::highCutUpperLimit (sampleRate);
}

//==============================================================================
ModernGui::ModernGui (FilterSetVessinAudioProcessor& p)
    : processor (p)
{
    // Sized before any control exists; the guard in resized lets this call return early.
    setSize ((int) baseWidth, (int) baseHeight);

    // rings, looks and controls
    for (size_t i = 0; i < rings.size(); ++i)
        rings[i] = std::make_unique<LedCircleComponent> ([&p] (KnobTypes type)
                                                         { return ringValue (p, type); });

    // Building a ring first means its value source is in place before the ring's poll timer can
    // call it.
    for (size_t i = 0; i < knobRows().size(); ++i)
    {
        const auto& row = knobRows()[i];
        auto& slider = knobs[i];
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (row.valueBox ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false, 80, 20);

        if (row.look == LookKind::sharedWithPrevious)
        {
            // The stepped knob and the frequency knob beneath it share one look object.
            knobLookOf[i] = knobLookOf[i - 1];
        }
        else
        {
            // knobLooks owns each look. knobLookOf holds raw pointers into it, the same look twice
            // for a shared row.
            knobLooks.push_back (makeKnobLook (row.look, row.lookType));
            knobLookOf[i] = knobLooks.back().get();
        }
    }

    // Each lamp needs its own ButtonsLAF, because the button type and size are stored on the look.
    for (size_t i = 0; i < lampLooks.size(); ++i)
        lampLooks[i] = std::make_unique<ButtonsLAF>();

    // attachments: each slider takes its parameter's range, skew and value
    for (size_t i = 0; i < knobRows().size(); ++i)
        sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            p.parameters,
            knobRows()[i].parameter,
            knobs[i]));

    // The attachments give each slider its parameter's range. The stepped knobs' setRange below
    // replaces that range afterwards, so it must come after this loop.
    for (size_t i = 0; i < lampRows().size(); ++i)
        buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            p.parameters,
            lampRows()[i].parameter,
            lamps[i]));

    for (size_t i = 0; i < rings.size(); ++i)
    {
        // Loads each ring's strip for its type; types outside 0 … 4 keep the default frames.
        rings[i]->setKnobType (static_cast<KnobTypes> (ringRows[i].type));
        rings[i]->reversed = ringRows[i].reversed ? 1 : 0;
    }

    // sliders: look, drag, double-click value; the panel listens to the knobs with rules
    for (size_t i = 0; i < knobRows().size(); ++i)
    {
        const auto& row = knobRows()[i];
        auto& slider = knobs[i];
        // Knobs of a shared row get the same look pointer as the row before them.
        slider.setLookAndFeel (knobLookOf[i]);

        slider.setMouseDragSensitivity ((int) row.drag);
        slider.setVisible (true);

        // Alt plus double-click returns the slider to row.reset; rows marked noReset get no return
        // value.
        if (row.reset >= 0.0)
            slider.setDoubleClickReturnValue (true, row.reset, juce::ModifierKeys::altModifier);
    }

    // Only these eight knobs are listened to; sliderValueChanged acts on the stepped pair and the
    // two range switches.
    for (auto k : { lowCutKnob, bandOneKnob, bandTwoKnob, highCutKnob, lowCutSteppedKnob, highCutSteppedKnob, rangeOneSwitch, rangeTwoSwitch })
        knob (k).addListener (this);

    // stepped knobs lie transparent over the frequency knobs while stepped mode is on
    auto& lowStepped = knob (lowCutSteppedKnob);
    // The low stepped knob counts from 0 and the high one from 1, matching how
    // lowCutFrequencyOfStep and highCutFrequencyOfStep index their lists.
    auto& highStepped = knob (highCutSteppedKnob);
    lowStepped.setRange (0.0, 10.0, 1.0);
    highStepped.setRange (1.0, 11.0, 1.0);

    // At alpha 0 the stepped knobs draw nothing yet still take the mouse over the frequency knobs
    // they cover.
    for (auto* stepped : { &lowStepped, &highStepped })
    {
        stepped->setAlpha (0.0f);
        stepped->setTextBoxIsEditable (false);
    }

    if (p.getParameterValue (Param::stepped) != 0.0f)
    {
        // The notification is async, so any change is handled later by sliderValueChanged, which
        // snaps the frequency knob to that step's frequency.
        lowStepped.setValue (lowCutStepFor (p.getParameterValue (Param::lowCutFrequency)), juce::sendNotificationAsync);
        highStepped.setValue (highCutStepFor (p.getParameterValue (Param::highCutFrequency), getHighCutMaximum()), juce::sendNotificationAsync);
        // In stepped mode the covered frequency knobs get a much slower drag.
        knob (lowCutKnob).setMouseDragSensitivity (1200);
        knob (highCutKnob).setMouseDragSensitivity (1200);
    }
    else
    {
        // Hidden stepped knobs let the frequency knobs beneath them take the mouse.
        lowStepped.setVisible (false);
        highStepped.setVisible (false);
    }

    // Runs once the stepped setup is done; it clamps the high-cut knob and fits its range to the
    // sample rate.
    applyHighCutRange();

    for (size_t i = 0; i < lamps.size(); ++i)
    {
        lampLooks[i]->setButtonType (static_cast<ButtonTypes> (lampRows()[i].buttonType));
        lamps[i].setLookAndFeel (lampLooks[i].get());
        // The lamp toggles on each click, and its attachment passes the new state to the
        // parameter.
        lamps[i].setClickingTogglesState (true);

        if (lampRows()[i].listened)
            lamps[i].addListener (this);
    }

    for (auto& area : hitAreaButtons)
        area.addListener (this);

    // children, bottom to top; each lamp with a rule applies it as it is added
    const auto addKnob = [this] (Knob k)
    { addChildComponent (knob (k)); };
    // addChildComponent, as used by addKnob, keeps each knob's visibility, so the stepped knobs
    // hidden above stay hidden. Lamps are made visible here instead.
    const auto addLamp = [this] (Lamp l)
    {
        addAndMakeVisible (lamp (l));

        // Each rule runs as its lamp is added. powerButton is added before the filter and range
        // lamps, so each ring update sees the power state the attachment has already set.
        if (l == powerButton)
            applyPower();
        else if (l == lowCutLamp)
            updateRing (lowCutRing, l);
        else if (l == highCutLamp)
            updateRing (highCutRing, l);
        else if (l == bandOneLamp)
            updateRing (bandOneRing, l);
        else if (l == bandTwoLamp)
            updateRing (bandTwoRing, l);
        else if (l == rangeOneLamp)
            applyRangeLamp (1);
        else if (l == rangeTwoLamp)
            applyRangeLamp (2);
    };

    // The rings are added first, so they lie beneath every knob and lamp.
    for (auto& r : rings)
        addAndMakeVisible (*r);

    // Relies on the Knob enumeration listing every knob from attackKnob to speedTwoSwitch as one
    // contiguous run.
    for (int k = attackKnob; k <= speedTwoSwitch; ++k)
        addKnob ((Knob) k);

    addLamp (overdriveButton);
    addKnob (driveKnob);
    addKnob (drivePositionSwitch);

    for (auto l : { powerButton, lowCutLamp, bandOneLamp, bandTwoLamp, highCutLamp, envOneLamp, envTwoLamp, rangeOneLamp, rangeTwoLamp })
        addLamp (l);

    addKnob (wetDelayKnob);

    const auto isSpeedArea = [] (const HitArea& area)
    { return area.knob == speedOneSwitch || area.knob == speedTwoSwitch; };

    // Every hit area except the speed marks lies below the peak-type tapes added next.
    for (size_t i = 0; i < numHitAreas; ++i)
        if (! isSpeedArea (hitAreas()[i]))
            addAndMakeVisible (hitAreaButtons[i]);

    addLamp (peakTypeOneTape);
    addLamp (peakTypeTwoTape);

    // The speed marks are added after the tapes, so they lie above them.
    for (size_t i = 0; i < numHitAreas; ++i)
        if (isSpeedArea (hitAreas()[i]))
            addAndMakeVisible (hitAreaButtons[i]);

    // The two level knobs are added last and lie on top of everything.
    addKnob (levelOneKnob);
    addKnob (levelTwoKnob);

    // Lays out every child now that all of them exist.
    resized();
}

ModernGui::~ModernGui()
{
    // The attachments go first, so none outlives the sliders and buttons it is bound to.
    sliderAttachments.clear();
    buttonAttachments.clear();

    for (auto& slider : knobs)
    {
        slider.removeListener (this);
        // Clearing the look on each control keeps it from pointing at a look that is destroyed
        // with this panel.
        slider.setLookAndFeel (nullptr);
    }

    for (auto& button : lamps)
    {
        button.removeListener (this);
        button.setLookAndFeel (nullptr);
    }
}

//==============================================================================
void ModernGui::resized()
{
    // knobLookOf is filled in the constructor, so its last entry is null only before that; the
    // early setSize call lands here.
    if (knobLookOf.back() == nullptr)
        return; // sized before its controls exist

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    for (size_t i = 0; i < rings.size(); ++i)
    {
        const auto bounds = scaledBounds (ringRows[i].box, W, H);
        // The ring's size is written before setBounds, so a paint triggered by the new bounds uses
        // the new box.
        rings[i]->ringWidth = (double) bounds.getWidth();
        rings[i]->ringHeight = (double) bounds.getHeight();
        rings[i]->setBounds (bounds);
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // the three-position switch keeps its one-time setup across layouts
        const auto bounds = scaledBounds (knobRows()[i].box, W, H);
        // A shared look is written twice with the same size, once for each of the boxes it draws.
        knobLookOf[i]->knobWidth = (double) bounds.getWidth();
        knobLookOf[i]->knobHeight = (double) bounds.getHeight();

        // Any other look is flagged to repeat its setup for the new size.
        if (knobRows()[i].look != LookKind::threeState)
            knobLookOf[i]->setupPending = 1;

        knobs[i].setBounds (bounds);
    }

    for (size_t i = 0; i < lamps.size(); ++i)
    {
        const auto bounds = scaledBounds (lampRows()[i].box, W, H);
        // The lamp look's size is written before setBounds, as for the rings.
        lampLooks[i]->buttonWidth = (double) bounds.getWidth();
        lampLooks[i]->buttonHeight = (double) bounds.getHeight();
        lamps[i].setBounds (bounds);
    }

    for (size_t i = 0; i < numHitAreas; ++i)
    {
        hitAreaButtons[i].setBounds (scaledBounds (hitAreas()[i].box, W, H));
        hitAreaButtons[i].setAlpha (0.0f); // invisible, still takes clicks
    }
}

//==============================================================================
void ModernGui::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &knob (lowCutSteppedKnob))
    {
        // The frequency knob is set synchronously, and its attachment then moves the parameter. A
        // −1 from an out-of-range step leaves it unchanged.
        const auto frequency = lowCutFrequencyOfStep ((int) slider->getValue());
        if (frequency >= 0.0f)
            knob (lowCutKnob).setValue (frequency, juce::sendNotificationSync);
    }
    else if (slider == &knob (highCutSteppedKnob))
    {
        const auto frequency = highCutFrequencyOfStep ((int) slider->getValue(), getHighCutMaximum());
        if (frequency >= 0.0f)
            knob (highCutKnob).setValue (frequency, juce::sendNotificationSync);
    }
    else if (slider == &knob (rangeOneSwitch))
    {
        // A range switch rescales its band knob only while that band's range lamp is on.
        applyBandRange (1);
    }
    else if (slider == &knob (rangeTwoSwitch))
    {
        applyBandRange (2);
    }
}

juce::NormalisableRange<double> ModernGui::bandRangeWith (double low, double high, const juce::Slider& band) const
{
    // a new decade keeps the parameter's skew and has no step
    return { low, high, 0.0, band.getSkewFactor() };
}

void ModernGui::applyBandRange (int band)
{
    const auto rangeLamp = band == 1 ? rangeOneLamp : rangeTwoLamp;

    // Does nothing while the range lamp is off; applyRangeLamp restores the full range in that
    // case.
    if (! isOn (lamp (rangeLamp)))
        return;

    auto& bandKnob = knob (band == 1 ? bandOneKnob : bandTwoKnob);
    // The frequency is read from the processor, not from the knob, whose old range may already
    // have clamped it.
    auto f = processor.getParameterValue (band == 1 ? Param::bandOneFrequency : Param::bandTwoFrequency);

    // a frequency outside the new decade moves into it at the same place within its own decade
    switch ((int) knob (band == 1 ? rangeOneSwitch : rangeTwoSwitch).getValue())
    {
        case 0:
            bandKnob.setNormalisableRange (bandRangeWith (20.0, 200.0, bandKnob));
            if (f >= 200.0f && f < 2000.0f)
                f /= 10.0f;
            else if (f >= 2000.0f && f < 20000.0f)
                f /= 100.0f;
            break;
        case 1:
            bandKnob.setNormalisableRange (bandRangeWith (200.0, 2000.0, bandKnob));
            // For example, switching to the 200 … 2000 decade moves 50 to 500 and 5000 to 500.
            if (f < 200.0f)
                f *= 10.0f;
            else if (f >= 2000.0f && f < 20000.0f)
                f /= 10.0f;
            break;
        case 2:
            bandKnob.setNormalisableRange (bandRangeWith (2000.0, 20000.0, bandKnob));
            // For example, 50 becomes 5000 and 750 becomes 7500 in the 2000 … 20000 decade.
            if (f >= 20.0f && f < 200.0f)
                f *= 100.0f;
            else if (f >= 200.0f && f < 2000.0f)
                f *= 10.0f;
            break;
        default:
            break;
    }

    // the band frequency changes as a host would change it; the knob follows through its attachment
    if (auto* parameter = processor.parameters.getParameter (band == 1 ? P::paramNotchPeakOne : P::paramNotchPeakTwo))
    {
        // Begin and end bracket the change as one gesture for the host. convertTo0to1 normalises f
        // with the parameter's own range.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (f));
        parameter->endChangeGesture();
    }
}

void ModernGui::applyRangeLamp (int band)
{
    if (isOn (lamp (band == 1 ? rangeOneLamp : rangeTwoLamp)))
    {
        applyBandRange (band);
    }
    else
    {
        auto& bandKnob = knob (band == 1 ? bandOneKnob : bandTwoKnob);
        // With the range lamp off, the band knob spans the full 20 … 20000 range.
        bandKnob.setNormalisableRange (bandRangeWith (20.0, 20000.0, bandKnob));
    }
}

void ModernGui::updateRing (Ring r, Lamp l)
{
    // A ring is lit only while both its lamp and the power lamp are on.
    ring (r).active = isOn (lamp (l)) && isOn (lamp (powerButton)) ? 1 : 0;
    ring (r).repaint();
}

void ModernGui::applyPower()
{
    const auto on = isOn (lamp (powerButton));

    for (size_t i = 0; i < lamps.size(); ++i)
    {
        if (lampRows()[i].dependsOnPower)
        {
            // Lamps that depend on power are drawn off while the power is off, whatever their own
            // state.
            lampLooks[i]->live = on ? 1 : 0;
            lamps[i].repaint();
        }
    }

    if (on)
    {
        // With the power on, each filter ring follows its own lamp, and the drive ring is always
        // lit.
        updateRing (lowCutRing, lowCutLamp);
        updateRing (bandOneRing, bandOneLamp);
        updateRing (bandTwoRing, bandTwoLamp);
        updateRing (highCutRing, highCutLamp);
        ring (driveRing).active = 1;
        ring (driveRing).repaint();
    }
    else
    {
        // With the power off, every ring is dark, including the drive ring.
        for (auto& r : rings)
        {
            r->active = 0;
            r->repaint();
        }
    }
}

void ModernGui::buttonClicked (juce::Button* button)
{
    if (button == &lamp (rangeOneLamp))
        applyRangeLamp (1);
    else if (button == &lamp (rangeTwoLamp))
        applyRangeLamp (2);
    else if (button == &lamp (lowCutLamp))
        updateRing (lowCutRing, lowCutLamp);
    else if (button == &lamp (bandOneLamp))
        updateRing (bandOneRing, bandOneLamp);
    else if (button == &lamp (bandTwoLamp))
        updateRing (bandTwoRing, bandTwoLamp);
    else if (button == &lamp (highCutLamp))
        updateRing (highCutRing, highCutLamp);
    else if (button == &lamp (powerButton))
        applyPower();

    // Runs for every click. A lamp or other button matches no hit area and passes through.
    for (size_t i = 0; i < numHitAreas; ++i)
    {
        if (button != &hitAreaButtons[i])
            continue;

        const auto& area = hitAreas()[i];

        if (area.lamp >= 0)
            lamp ((Lamp) area.lamp).triggerClick();
        else
            knob ((Knob) area.knob).setValue (area.value, juce::sendNotificationSync);
    }
}

//==============================================================================
float ModernGui::getHighCutMaximum() const
{
    // Follows the processor's current sample rate, so the maximum changes with it.
    return highCutMaximumFor (processor.getSampleRate());
}

void ModernGui::applyHighCutRange()
{
    const auto maximum = getHighCutMaximum();
    auto& highCut = knob (highCutKnob);

    // The value is clamped into 20 … maximum before the range is replaced. At a lower sample rate,
    // a value above the new maximum becomes the maximum.
    if (highCut.getValue() < 20.0)
        highCut.setValue (20.0, juce::sendNotificationSync);
    else if (highCut.getValue() > maximum)
        highCut.setValue (maximum, juce::sendNotificationSync);

    highCut.setNormalisableRange ({ 20.0, (double) maximum, 0.0, highCut.getSkewFactor() });
    // Alt plus double-click returns the high cut to the current maximum.
    highCut.setDoubleClickReturnValue (true, maximum, juce::ModifierKeys::altModifier);
}
