#pragma once

#include <JuceHeader.h>

#include "DSP/BypassCrossfader.h"
#include "DSP/DryWetMixer.h"
#include "DSP/CompressorModule.h"
#include "DSP/Compressor.h"
#include "DSP/AlignmentDelay.h"
#include "DSP/ResonancePeak.h"
#include "DSP/Limiter.h"
#include "DSP/OutputGain.h"
#include "DSP/HoldOversampler.h"
#include "DSP/SaturationStage.h"
#include "DSP/ColourModule.h"
#include "DSP/FilterBank.h"
#include "ParameterTable.h"
#include "GUI/SystemConfig.h"
#include "Presets/PresetManager.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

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

    /** Drive stage amounts k·drive + 0.001 for the six drive stages. */
    void setDriveSatVolumes (float drive);

    /** Mojo stage amounts from the current drive. */
    void updateMojoSaturation();

    /** Ramp lengths (in blocks) of the four frequency smoothers; snaps each to its parameter. */
    void updateSpeedValuesForFilterKnobs (int sampleRate);

    /** Moves the low-cut resonance peak filter to a frequency with the current resonance. */
    void updateLowcutResShelfFilter (int sampleRate, float frequency);

    /** Moves the high-cut resonance peak filter to a frequency (clamped) with the current resonance. */
    void updateHighcutResShelfFilter (int sampleRate, float frequency);

    /** The fixed settings of the four DI/saturation modules (index 0 to 3) and of the compressor
        module, as prepare applies them. */
    static void configureColourModule (ColourModule& module, int index, float drive, float mix);
    static void configureCompressorModule (CompressorModule& module, float drive);

    /** The oversampling set-up: latency, dry delay lines. */
    void prepareOversamplingStates();

    //==============================================================================
    /** LED ring read-outs, normalised positions in [0, 1]; message thread. */
    float getLowcutEnvValue() const;
    float getBP1EnvValue() const;
    float getBP2EnvValue() const;
    float getHighcutEnvValue() const;

    //==============================================================================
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

    /** The window-size file of this computer (created at construction; message thread). */
    SystemConfig& getSystemConfig();

    /** The editor's default size, set by the editor. */
    float defaultWidth = 839.0f, defaultHeight = 563.0f;

    /** The band frequencies the user set, before envelope modulation. */
    float getUnmodulatedBandOne() const noexcept { return baseBandOne.load(); }
    float getUnmodulatedBandTwo() const noexcept { return baseBandTwo.load(); }

    /** Stores a preset position in the `patch` mirror without dispatching or counting. */
    void storePatchMirror (float position) noexcept { setMirror (Param::patch, position); }

    /** The presets folder and its list, in display order (Default first). */
    PresetManager presetManager;
    juce::Array<juce::File> presetList;

    //==============================================================================
    // A/B comparison: two state blobs, the active slot, and the swap the editor installs.
    juce::MemoryBlock stateSlotA, stateSlotB;
    std::atomic<int> activeStateSlot { 0 };

    /** Raised by the editor's A/B switch; the audio thread dips the output and signals the swap. */
    void triggerABSwitch() noexcept { abTrigger.store (true); }

    /** Set by the editor: performs the state swap. Called on the message thread, never on the audio thread. */
    void setABCallback (std::function<void()> callback);

    /** Runs a swap that the audio thread has signalled; the editor's timer calls it on the message thread. */
    bool performPendingABSwap();

    /** True between the dip's bottom and the swap having run. */
    bool isABSwapPending() const noexcept { return abSwapRequested.load(); }

    //==============================================================================
    /** The plug-in format's and the operating system's names for the about box. */
    juce::String wrapperTypeName, operatingSystemName;

    //==============================================================================
    // Read-outs for tests and the editor.
    FilterBank& getFilterBank() noexcept { return filterBank; }
    float getLastAppliedLowCut() const noexcept { return lastAppliedLowCut; }
    float getLastAppliedHighCut() const noexcept { return lastAppliedHighCut; }
    float getLastAppliedBandOne() const noexcept { return lastAppliedBandOne; }
    float getLastAppliedBandTwo() const noexcept { return lastAppliedBandTwo; }
    float getBandQ (int band) const noexcept { return (band == 1 ? bandOneQ : bandTwoQ).load (std::memory_order_relaxed); }
    const juce::AudioBuffer<float>& getSideChainBuffer() const noexcept { return sideChainBuffer; }
    int getIntegerSampleRate() const noexcept { return integerSampleRate.load (std::memory_order_relaxed); }
    int getSmootherRampLength (int smoother) const noexcept { return rampLengths[(size_t) smoother].load(); }
    float getEnvelopeValue (int follower) const noexcept { return (follower == 1 ? envelopeValueOne : envelopeValueTwo).load(); }
    int getEnvelopeSign (int follower) const noexcept { return (follower == 1 ? envelopeSignOne : envelopeSignTwo).load(); }
    const SaturationStage& getDriveStage (int k) const noexcept { return *driveStages[(size_t) k]; }
    const SaturationStage& getMojoStage (int k) const noexcept { return k == 0 ? mojoA1 : mojoA2; }
    const SaturationStage& getResonanceSaturation() const noexcept { return resonanceSaturation; }
    const ResonancePeak& getResonancePeak (bool highCut) const noexcept { return highCut ? highCutPeak : lowCutPeak; }
    const Compressor<double>& getFollower (int k) const noexcept { return k == 1 ? followerOne : followerTwo; }
    const CompressorModule& getCompressorModule() const noexcept { return compressorModule; }
    const ColourModule& getColourModule (int k) const noexcept { return *colourModules[(size_t) k]; }
    float getOutputGainTarget() const noexcept { return masterGain.getTargetGain(); }
    int getWetDelayTarget() const noexcept { return wetDelaySmoother.target; }

    enum SmootherIndex
    {
        lowCutSmootherIndex = 0,
        highCutSmootherIndex,
        bandOneSmootherIndex,
        bandTwoSmootherIndex
    };

    /** The random draws and millisecond clock of every drift (the processor's and the colour
        modules'); tests replace them. nullptr restores the instance's own generator and the real clock. */
    void setDriftSource (juce::Random* random, std::function<juce::uint32()> clock);

    /** Quantises a low-cut or high-cut frequency to the stepped lists. */
    static float steppedLowCut (float frequency);
    static float steppedHighCut (float frequency, float upperLimit);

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
    /** A linear smoother over whole numbers: the wet delay in ten-thousandths of a sample. */
    struct IntegerSmoother
    {
        void reset (int steps) noexcept
        {
            rampLength = steps;
            current = target;
            countdown = 0;
        }

        void setTarget (int newTarget) noexcept
        {
            if (newTarget == target)
                return;
            if (rampLength <= 0)
            {
                current = target = newTarget;
                countdown = 0;
                return;
            }
            target = newTarget;
            countdown = rampLength;
            step = (target - current) / rampLength;
        }

        int getNextValue() noexcept
        {
            if (countdown <= 0)
                return target;
            --countdown;
            current = countdown > 0 ? current + step : target;
            return current;
        }

        int current = 0, target = 0, countdown = 0, step = 0, rampLength = 0;
    };

    void redispatch (Param p) { parameterChanged (getParameterID (p), getMirror (p)); }
    void setMirror (Param p, float v) noexcept { mirrors[(size_t) p].store (v, std::memory_order_relaxed); }
    bool isOn (Param p) const noexcept { return getMirror (p) != 0.0f; }

    void buildFixedConfiguration();
    void configureModules (int samplesPerBlock);

    void applyLowCut (float frequency);
    void applyHighCut (float frequency);
    void applyHighCutFilters (float frequency);
    void applyBandOne (float frequency);
    void applyBandTwo (float frequency);
    void dispatchBandCurve (int band, int curve);
    void updateLowCutBypass();
    void updateHighCutBypass();
    void updateResonanceSaturation (float resonance);
    void setFollowerTimes();

    void processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples);
    void processWet (juce::AudioBuffer<float>& buffer);
    void analyseEnvelopes (int numSamples);
    float followerEnvelope (Compressor<double>& follower, juce::AudioBuffer<double>& detector, int numSamples);
    void updateDrift();
    void processDrive (juce::AudioBuffer<float>& buffer);
    void processDriveSat (juce::AudioBuffer<float>& buffer);
    void processFirstOversampledSection (juce::AudioBuffer<float>& buffer);
    void processSecondOversampledSection (juce::AudioBuffer<float>& buffer);
    void processCutSlopes (juce::AudioBuffer<float>& buffer, bool highCut);
    void processResonanceBranch (juce::AudioBuffer<float>& buffer);
    void processWetDelay (juce::AudioBuffer<float>& buffer);
    void processCrosstalk (juce::AudioBuffer<float>& buffer);
    void processMojo (juce::AudioBuffer<float>& buffer);
    void processMix (juce::AudioBuffer<float>& buffer);
    void processABDip (juce::AudioBuffer<float>& buffer);

    /** Which framework oversampler a section uses for the current type and rate, or nullptr. */
    juce::dsp::Oversampling<float>* getFrameworkOversampler (int section) const;

    int getMainInputChannels() const;
    int getMainOutputChannels() const;
    int getSideChainChannels() const;

    //==============================================================================
    // range limits of the cut filters and the bands; the high cut's top is highCutUpperLimit
    const float lowCutMinimum = 20.0f, lowCutMaximum = 7500.0f;
    const float highCutMinimum = 40.0f;
    const float bandMinimum = 20.0f, bandMaximum = 20000.0f;
    const float resonanceMinimum = 0.3f, resonanceMaximum = 10.0f;

    // ramp constants of the speed update: short ramp, speed base, Mu speed base
    const float shortRamp = 0.0001f, speedBase = 0.002f, muSpeedBase = 0.0023f;

    std::atomic<int> integerSampleRate { 44100 };
    int blockSize = 1024;

    // the frequency the user set for each filter, before envelope modulation
    std::atomic<float> baseLowCut { 20.0f }, baseHighCut { 20000.0f }, baseBandOne { 1000.0f }, baseBandTwo { 1000.0f };

    // per-block frequency smoothers (ramp lengths count blocks) and the values last pushed into the bank;
    // the current values are mirrored for the LED rings
    juce::LinearSmoothedValue<float> lowCutSmoother, highCutSmoother, bandOneSmoother, bandTwoSmoother;
    std::array<std::atomic<int>, 4> rampLengths {};
    std::array<std::atomic<float>, 4> smoothedFrequencies {};
    float lastAppliedLowCut = -1.0f, lastAppliedHighCut = -1.0f, lastAppliedBandOne = -1.0f, lastAppliedBandTwo = -1.0f;

    std::atomic<float> previousBypassState { 1.0f };

    // filter bank, with the state-variable filters that make the 12 and 24 dB slopes
    FilterBank filterBank;
    juce::dsp::StateVariableTPTFilter<float> highPassA, highPassB, lowPassA, lowPassB;
    std::atomic<int> bandOneCurve { 0 }, bandTwoCurve { 0 };
    std::atomic<float> bandOneQ { 1.0f }, bandTwoQ { 1.0f };

    // resonance peak filters of the 18 dB slope
    ResonancePeak lowCutPeak, highCutPeak;

    // saturation stages
    SaturationStage inputColour, colourA, colourB;
    SaturationStage resonanceBranch, resonanceSaturation;
    SaturationStage drive1, drive2, drive3,
        drive4, drive5, drive6;
    std::array<SaturationStage*, 6> driveStages { &drive1, &drive2, &drive3, &drive4, &drive5, &drive6 };
    SaturationStage crosstalkStage;
    SaturationStage mojoA1, mojoA2, mojoB1, mojoB2;
    float mojoAmountOne = 0.1922f, mojoAmountTwo = 0.0172f;
    const float mojoGain = 1.0f;
    static constexpr std::array<float, 6> driveFactors { 0.999f, 0.899f, 0.799f, 0.699f, 0.599f, 0.499f };
    juce::LinearSmoothedValue<float> driveCompensation;

    // drive modules
    std::array<std::unique_ptr<ColourModule>, 4> colourModules;
    CompressorModule compressorModule;

    // envelope path: Mu compressors, then the followers, in their order of construction
    Compressor<double> muCompressorOne, muCompressorTwo, followerOne, followerTwo;
    juce::AudioBuffer<double> detectorOne, detectorTwo;
    std::atomic<float> envelopeValueOne { 0.0f }, envelopeValueTwo { 0.0f };
    std::atomic<int> envelopeSignOne { -1 }, envelopeSignTwo { -1 };

    // output limiter
    Limiter<float> limiter;

    // oversampling: two sets of framework oversamplers (x2, x4, x8) and the own oversamplers
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 3> oversamplersOne, oversamplersTwo;
    HoldOversampler ownOversamplerOne, ownOversamplerTwo;
    juce::AudioBuffer<float> ownOversampledOne, ownOversampledTwo;
    AlignmentDelay dryDelayOne, dryDelayTwo;
    int oversamplerChannels = 2;

    // wet delay and output
    juce::dsp::DelayLine<double, juce::dsp::DelayLineInterpolationTypes::None> wetDelay { 44101 };
    juce::uint32 wetDelayChannels = 0;
    std::unique_ptr<SystemConfig> systemConfig;
    IntegerSmoother wetDelaySmoother;
    OutputGain masterGain;
    juce::dsp::StateVariableTPTFilter<float> crosstalkLowPass, crosstalkHighPass;
    DryWetMixer mixer;

    // drift
    // each instance draws from a generator of its own: the framework's shared one would be used
    // from several hosts' audio threads at once
    juce::Random ownRandom { juce::Random::getSystemRandom().nextInt64() };
    juce::Random* driftRandom = &ownRandom;
    std::function<juce::uint32()> driftClock = []
    { return juce::Time::getMillisecondCounter(); };
    float previousDrift = 0.0f;
    juce::uint32 lastDriftTime = 0;

    // A/B dip
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> abDipGain;
    std::atomic<bool> abTrigger { false }, abSwapRequested { false };
    bool abReady = true, abDipping = false, abSwitched = false;
    int abHoldBlocks = 0;
    std::function<void()> abCallback;
    std::atomic<bool> hasABCallback { false };
    juce::CriticalSection abCallbackLock;

    // buffers sized in prepareToPlay
    juce::AudioBuffer<float> workingBuffer, sideChainBuffer, dryBuffer, resonanceCopy, crossfadeBuffer;
    juce::AudioBuffer<float> overdriveCopies[3], crosstalkCopy, mojoCopyP, mojoCopyQ;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSetVessinAudioProcessor)
};
