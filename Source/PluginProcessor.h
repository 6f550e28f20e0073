#pragma once

#include <JuceHeader.h>

#include "DSP/Vessin.h"
#include "ParameterTable.h"

#include <array>
#include <atomic>

/**
    The plug-in's audio processor: owns the parameters and every DSP object, prepares them,
    runs the per-block work and turns parameter changes into DSP settings.
*/
class FilterSetVessinAudioProcessor : public juce::AudioProcessor,
                                      public juce::AudioProcessorValueTreeState::Listener
{
public:
    FilterSetVessinAudioProcessor();
    ~FilterSetVessinAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Vessin Filter Set"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Every change of a parameter arrives here, on the thread that changed it. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The 52 host parameters, in the order the host sees them. */
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The last dispatched value of a parameter (what the audio code reads). */
    float getMirror (Param p) const noexcept { return mirrors[(size_t) p].load (std::memory_order_relaxed); }

    /** One atomic float per parameter: the last dispatched value, starting at the declared default. */
    struct ParameterMirrors
    {
        ParameterMirrors()
        {
            for (auto& info : ParameterTable::all())
                values[(size_t) info.param].store (info.declaredDefault, std::memory_order_relaxed);
        }

        std::array<std::atomic<float>, ParameterTable::numParameters> values;
    };

private:
    // built before the parameter store, whose layout reads the defaults from it
    ParameterMirrors parameterMirrors;
    std::array<std::atomic<float>, ParameterTable::numParameters>& mirrors = parameterMirrors.values;

public:
    /** Parameter changes since the editor or preset bar last reset the counter (capped at 250). */
    std::atomic<int> parameterChangeCounter { 0 };

    /** The upper end of every high-cut clamp: 24000 until the editor sets it by sample rate. */
    std::atomic<float> highCutUpperLimit { 24000.0f };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    //==============================================================================
    /** The filter bank and its processor-side state (read by tests and the wet chain). */
    Vessin& getFilterBank() noexcept { return filterBank; }
    float getLastAppliedLowCut() const noexcept { return lastAppliedLowCut; }
    float getLastAppliedHighCut() const noexcept { return lastAppliedHighCut; }
    float getLastAppliedBandOne() const noexcept { return lastAppliedBandOne; }
    float getLastAppliedBandTwo() const noexcept { return lastAppliedBandTwo; }
    float getBandQ (int band) const noexcept { return (band == 1 ? bandOneQ : bandTwoQ).load (std::memory_order_relaxed); }
    const juce::AudioBuffer<float>& getSideChainBuffer() const noexcept { return sideChainBuffer; }
    int getIntegerSampleRate() const noexcept { return integerSampleRate.load (std::memory_order_relaxed); }

    //==============================================================================
    // parameter identifiers
    static const juce::String paramLowCutoff, paramHighCutoff, paramLowcutSteppedSlider, paramHighcutSteppedSlider,
        paramNotchPeakOne, paramNotchPeakTwo, paramOnOffToggle, paramRangeInOutOneSlider, paramRangeInOutTwoSlider,
        paramRangeOneState, paramRangeTwoState, paramNotchPeakOneState, paramNotchPeakTwoState,
        paramPresetMenuIndexStorer, paramMixKnob, paramLowCutResonance, paramHighCutResonance, paramMainOutVol,
        paramOversamplingButton, paramDriveSlider, paramAttackSliderOne, paramReleaseSliderOne, paramAmountSliderOne,
        paramAttackSliderTwo, paramReleaseSliderTwo, paramAmountSliderTwo, paramEnvelopeSwitch, paramEnvelopeSwitch2,
        paramLowcutOnOffButton, paramHighcutOnOffButton, paramEnvSpeedOne, paramEnvSpeedTwo,
        paramOversamplingTypeSlider, paramPhaseFlipButtonForDry, paramPhaseFlipButtonForWet,
        paramLowcutFilterSlopeSlider, paramHighcutFilterSlopeSlider, paramDrivePosSlider, paramRangeOneOnOffButton,
        paramRangeTwoOnOffButton, paramOverDriveButton, paramWetDelaySlider, paramSideChainButton, paramSteppedButton,
        paramEnvOneOnOffButton, paramEnvTwoOnOffButton, paramPeakTypeOneButton, paramPeakTypeTwoButton,
        paramEnvLevelLowcutSlider, paramEnvLevelHighcutSlider, paramMuButton, paramDelayPosButton;

    /** The identifier member of a parameter. */
    static const juce::String& getParameterID (Param p);

private:
    //==============================================================================
    void redispatch (Param p) { parameterChanged (getParameterID (p), getMirror (p)); }
    void setMirror (Param p, float v) noexcept { mirrors[(size_t) p].store (v, std::memory_order_relaxed); }
    bool isOn (Param p) const noexcept { return getMirror (p) != 0.0f; }

    void applyLowCut (float frequency);
    void applyHighCut (float frequency);
    void applyBandOne (float frequency);
    void applyBandTwo (float frequency);
    void dispatchBandCurve (int band, int curve);
    void updateLowCutBypass();
    void updateHighCutBypass();
    static void setTargetFrequency (juce::LinearSmoothedValue<float>& smoother, float value);

    void processWet (juce::AudioBuffer<float>& buffer);
    int getMainInputChannels() const;
    int getMainOutputChannels() const;
    int getSideChainChannels() const;

    //==============================================================================
    // range limits of the cut filters and their resonance; the high cut's top is highCutUpperLimit
    const float lowCutMinimum = 20.0f, lowCutMaximum = 7500.0f;
    const float highCutMinimum = 40.0f, highCutMaximum = 24000.0f;
    const float resonanceMinimum = 0.3f, resonanceMaximum = 10.0f;

    std::atomic<int> integerSampleRate { 44100 };
    int blockSize = 1024;

    // the frequency the user set for each filter, before envelope modulation
    std::atomic<float> baseLowCut { 20.0f }, baseHighCut { 20000.0f }, baseBandOne { 1000.0f }, baseBandTwo { 1000.0f };

    // per-block frequency smoothers (ramp lengths count blocks) and the values last pushed into the bank
    juce::LinearSmoothedValue<float> lowCutSmoother, highCutSmoother, bandOneSmoother, bandTwoSmoother;
    float lastAppliedLowCut = -1.0f, lastAppliedHighCut = -1.0f, lastAppliedBandOne = -1.0f, lastAppliedBandTwo = -1.0f;

    std::atomic<float> previousBypassState { 1.0f };

    // filter bank, with the state-variable filters that make the 12 and 24 dB slopes
    Vessin filterBank;
    juce::dsp::StateVariableTPTFilter<float> highPassA, highPassB, lowPassA, lowPassB;
    std::atomic<int> bandOneCurve { 0 }, bandTwoCurve { 0 };
    std::atomic<float> bandOneQ { 1.0f }, bandTwoQ { 1.0f };

    // buffers sized in prepareToPlay
    juce::AudioBuffer<float> workingBuffer, sideChainBuffer, dryBuffer, scratchBufferA, scratchBufferB, crossfadeBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSetVessinAudioProcessor)
};
