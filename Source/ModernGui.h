#pragma once

#include <JuceHeader.h>

#include "GUI/ButtonsLAF.h"
#include "GUI/FilmStripKnobLAF.h"
#include "GUI/LedCircleComponent.h"
#include "PluginProcessor.h"

#include <array>
#include <memory>
#include <vector>

/**
    The front panel: every knob, switch, lamp and LED ring below the top bar, laid over the
    background picture the editor paints, plus invisible click areas over the printed legends.

    Besides the parameter attachments it carries the panel's rules: the stepped frequency knobs
    that snap the low and high cut to fixed lists, the x1/x10/x100 range of the two bands, lamps
    and rings that follow the power switch, and the high-cut knob's range by sample rate.
    All positions are given in an 839 x 563 base layout and scaled to the panel's size.

    A plain component inside the editor: every change it makes goes through the parameters
    (attachments, or a gesture around setValueNotifyingHost).
*/
class ModernGui : public juce::Component, public juce::Slider::Listener, public juce::Button::Listener
{
public:
    /** The 31 knobs and slide switches, in the order of the panel's control table. */
    enum Knob
    {
        attackKnob,
        releaseKnob,
        amountKnob,
        attackTwoKnob,
        releaseTwoKnob,
        amountTwoKnob,
        routeOneSwitch,
        routeTwoSwitch,
        shapeOneKnob,
        shapeTwoKnob,
        lowCutKnob,
        lowCutSteppedKnob,
        bandOneKnob,
        bandTwoKnob,
        highCutKnob,
        highCutSteppedKnob,
        lowCutSlopeSwitch,
        highCutSlopeSwitch,
        lowCutResonanceKnob,
        highCutResonanceKnob,
        mixKnob,
        outputKnob,
        rangeOneSwitch,
        rangeTwoSwitch,
        speedOneSwitch,
        speedTwoSwitch,
        driveKnob,
        drivePositionSwitch,
        wetDelayKnob,
        levelOneKnob,
        levelTwoKnob,
        numKnobs
    };

    /** The 12 toggle buttons: lamps, power, overdrive and the two peak-type tapes. */
    enum Lamp
    {
        powerButton,
        overdriveButton,
        lowCutLamp,
        highCutLamp,
        bandOneLamp,
        bandTwoLamp,
        envOneLamp,
        envTwoLamp,
        rangeOneLamp,
        rangeTwoLamp,
        peakTypeOneTape,
        peakTypeTwoTape,
        numLamps
    };

    /** The five LED rings. */
    enum Ring
    {
        lowCutRing,
        bandOneRing,
        bandTwoRing,
        highCutRing,
        driveRing,
        numRings
    };

    /** A control's place in the 839 x 563 base layout: centre and size. */
    struct Box
    {
        float cx, cy, w, h;
    };

    /** What a click area does: click a lamp, or set a knob to a value. */
    struct HitArea
    {
        Box box;
        int lamp; // the lamp to click, or -1
        int knob; // the knob to set, or -1
        double value; // the value the knob is set to
    };

    /** The size in which every position of the panel is given. */
    static constexpr float baseWidth = 839.0f;
    static constexpr float baseHeight = 563.0f;

    /** The number of invisible click areas over the printed legends and marks. */
    static constexpr size_t numHitAreas = 38;

    /** The 38 click areas in their stacking order. */
    static const std::vector<HitArea>& hitAreas();

    /** A base-layout box scaled to a W x H component: integer size, integer halving. */
    static juce::Rectangle<int> scaledBounds (const Box& box, float W, float H);

    /** Stepped low cut: the step for a frequency (0 ... 10). */
    static int lowCutStepFor (float frequency);

    /** Stepped high cut: the step for a frequency (1 ... 10), or upperLimit above 15 kHz,
        which the stepped knob limits to its last step. */
    static double highCutStepFor (float frequency, float upperLimit);

    /** The frequency of a low-cut step 0 ... 10, or a negative value for any other step. */
    static float lowCutFrequencyOfStep (int step);

    /** The frequency of a high-cut step 1 ... 11 (11 is upperLimit), negative for other steps. */
    static float highCutFrequencyOfStep (int step, float upperLimit);

    /** The top of the high-cut range for a host sample rate: 20000, 22000 or 24000 Hz. */
    static float highCutMaximumFor (double sampleRate);

    explicit ModernGui (FilterSetVessinAudioProcessor&);
    ~ModernGui() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    /** Stepped knobs turn their step into a frequency; range switches move their band. */
    void sliderValueChanged (juce::Slider*) override;

    /** Range lamps, ring lamps, power and the click areas. */
    void buttonClicked (juce::Button*) override;

    /** Limits the high-cut knob to 20 ... Fmax for the current sample rate and sets the knob's
        double-click value to Fmax (the processor derives its own limit from the sample rate). */
    void applyHighCutRange();

    /** The top of the high-cut knob at the host's current sample rate, which is also the top
        step of the stepped high cut (the processor reaches the same limit once prepared). */
    float getHighCutMaximum() const;

    /** The knobs and switches, lamps, rings and click areas (the editor and tests use them). */
    juce::Slider& knob (Knob k) { return knobs[(size_t) k]; }
    juce::ToggleButton& lamp (Lamp l) { return lamps[(size_t) l]; }
    LedCircleComponent& ring (Ring r) { return *rings[(size_t) r]; }
    ButtonsLAF& lampLook (Lamp l) { return *lampLooks[(size_t) l]; }
    juce::TextButton& hitAreaButton (size_t index) { return hitAreaButtons[index]; }

private:
    void applyBandRange (int band);
    void updateRing (Ring ring, Lamp lamp);
    void applyPower();
    void applyRangeLamp (int band);
    juce::NormalisableRange<double> bandRangeWith (double low, double high, const juce::Slider& knob) const;

    FilterSetVessinAudioProcessor& processor;

    // looks are built before and destroyed after the controls they draw
    std::vector<std::unique_ptr<FilmStripKnobLAF>> knobLooks;
    std::array<FilmStripKnobLAF*, numKnobs> knobLookOf {}; // the stepped knobs share their frequency knob's look
    std::array<std::unique_ptr<ButtonsLAF>, numLamps> lampLooks {};

    std::array<std::unique_ptr<LedCircleComponent>, numRings> rings {};
    std::array<juce::Slider, numKnobs> knobs {};
    std::array<juce::ToggleButton, numLamps> lamps {};
    std::array<juce::TextButton, numHitAreas> hitAreaButtons {};

    // released first, before the controls they serve
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernGui)
};
