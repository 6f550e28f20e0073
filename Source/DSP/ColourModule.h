#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/StateVariableFilter.h"

#include "DSP/BandLimitFilter.h"
#include "DSP/DryWetMixer.h"
#include "DSP/DriftSource.h"
#include "DSP/OutputGain.h"
#include "DSP/SaturationStage.h"

#include <atomic>

/**
    The DI box and saturator: input polarity and trim, an optional mid/side split, a
    two-stage clip saturator, the DI engine (band-limiting filter, two parallel high bands
    and a faint stage-cascade saturation whose settings drift slowly at random), output
    gains and a dry/wet mixer.

    Parameters are addressed by string identifiers through parameterChanged(), from any
    thread. Values and stage amounts are atomics; settings that rewrite filter states are flagged and taken over by the audio thread at the start
    of the next block, so no thread ever sees a half-written filter.
*/
class ColourModule
{
public:
    /** Builds the module; it processes nothing until prepared. */
    ColourModule();
    ~ColourModule();

    /** Prepares every block for the spec's rate, block size and channel count (allocates) and
        clears the filter states; settings are kept. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filter states; settings, gains and drift are kept. */
    void reset();

    /** Processes the buffer in place; before the first prepare the buffer is left untouched. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Stores a parameter value and applies it; identifiers the module does not know are ignored. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Takes over flagged settings (filters); process calls it first. */
    void applyPendingChanges();

    /** The drift's random draws and clock; replace them before processing to control the drift. */
    DriftSource& getDriftSource() noexcept { return driftSource; }

    /** The first saturator stage (clip cascade). */
    const SaturationStage& getSaturationStageA() const noexcept { return saturationStageA; }
    /** The second saturator stage (clip cascade). */
    const SaturationStage& getSaturationStageB() const noexcept { return saturationStageB; }
    /** The DI engine's saturation stage (stage cascade). */
    const SaturationStage& getDIStage() const noexcept { return diStage; }
    /** The DI engine's band-limiting filter. */
    const BandLimitFilter& getBandLimitFilter() const noexcept { return bandLimitFilter; }
    /** The most recently applied drift, -1 before the first. */
    float getPreviousDrift() const noexcept { return previousDrift; }

    //==============================================================================
    static inline const juce::String paramGuiSwitchButton { "guisw" };
    static inline const juce::String paramDILowpassSlider { "dilp" };
    static inline const juce::String paramDIHighpassSlider { "dihp" };
    static inline const juce::String paramSaturation { "classAB" };
    static inline const juce::String paramOutputGain { "outvol" };
    static inline const juce::String paramLowpassShelfingGain { "lpgain" };
    static inline const juce::String paramLowpassShelfingFreq { "lpfreq" };
    static inline const juce::String paramHighpassShelfingGain { "hpgain" };
    static inline const juce::String paramHighpassShelfingFreq { "hpfreq" };
    static inline const juce::String paramMidSideSlider { "midside" };
    static inline const juce::String paramLowShelfButton { "lshbtn" };
    static inline const juce::String paramHighShelfButton { "hshbtn" };
    static inline const juce::String paramSecondShelfingFilterButton { "sechpbtn" };
    static inline const juce::String paramSecondShelfingFilterFreq { "sechpfreq" };
    static inline const juce::String paramSecondShelfingFilterGain { "sechpgain" };
    static inline const juce::String paramMixKnob { "mix" };
    static inline const juce::String paramPhaseFlipButton { "phase" };
    static inline const juce::String paramIsolateButton { "isobtn" };
    static inline const juce::String paramTrimSlider { "trim" };
    static inline const juce::String paramRevButton { "revbtn" };
    static inline const juce::String paramSatOrderButton { "satorder" };
    static inline const juce::String paramLpButton { "lpbtn" };
    static inline const juce::String paramHpButton { "hpbtn" };
    static inline const juce::String paramInputSatLogic { "insatlog" };
    static inline const juce::String paramApplyGCCToOutButton { "gcc" };
    static inline const juce::String paramRmsPeakSwitchOfMeter { "peakrmssw" };
    static inline const juce::String paramInVolMSKnob { "trimraw" };
    static inline const juce::String paramOutVolMSKnob { "outvolms" };
    static inline const juce::String paramInVolMSButton { "involmsbtn" };
    static inline const juce::String paramOutVolMSButton { "outvolmsbtn" };
    static inline const juce::String paramMixMSButton { "mixms" };
    static inline const juce::String paramCompatibilityButton { "compbtn" };
    static inline const juce::String paramGlobalResetButton { "glreset" };

    // declared for the module's own panel; parameterChanged ignores them
    static inline const juce::String paramOverSamplingSlider { "oversamp" };
    static inline const juce::String paramFilterRandButton { "filterrnd" };
    static inline const juce::String paramHardoverButton { "hardover" };
    static inline const juce::String paramTempPresetAButton { "tempa" };
    static inline const juce::String paramTempPresetBButton { "tempb" };
    static inline const juce::String paramArrowButton { "arrow" };

    //==============================================================================
    // parameter values, in the order of the module's parameter table
    std::atomic<float> guiSwitchButton { 1.0f }; /**< stored */
    std::atomic<float> diLowpass { 20000.0f }; /**< DI low-pass frequency, Hz */
    std::atomic<float> diHighpass { 71.0f }; /**< DI high-pass frequency, Hz */
    std::atomic<float> saturation { 1.5f }; /**< saturation amount, 0 ... 2 */
    std::atomic<float> outputGainValue { 0.12912f }; /**< output gain, linear (10^-0.889) */
    std::atomic<float> lowpassShelfingGain { 0.11220185f }; /**< stored (10^-0.95) */
    std::atomic<float> lowpassShelfingFreq { 15.0f }; /**< stored */
    std::atomic<float> highpassShelfingGain { 0.25155f }; /**< first high band gain, linear */
    std::atomic<float> highpassShelfingFreq { 361.0f }; /**< first high band frequency, Hz */
    std::atomic<float> midSide { 0.0f }; /**< 0 stereo, 1 mid only, 2 side only */
    std::atomic<float> lowShelfButton { 0.0f }; /**< stored */
    std::atomic<float> highShelfButton { 1.0f }; /**< first high band on when > 0.5 */
    std::atomic<float> reservedSlot { 0.0f }; /**< reserved, without effect */
    std::atomic<float> secondShelfingFilterButton { 1.0f }; /**< second high band on when > 0.5 */
    std::atomic<float> secondShelfingFilterFreq { 5000.0f }; /**< second high band frequency, Hz */
    std::atomic<float> secondShelfingFilterGain { 0.11220185f }; /**< second high band gain, linear */
    std::atomic<float> mixKnob { 0.18f }; /**< the mixer's wet proportion is 1 - mix */
    std::atomic<float> phaseFlipButton { 1.0f }; /**< non-zero inverts the input polarity */
    std::atomic<float> isolateButton { 0.0f }; /**< 1 with mid/side 1 or 2: the processed component alone */
    std::atomic<float> trim { 1.0f }; /**< input gain, linear */
    std::atomic<float> revButton { 0.0f }; /**< DI filter topology */
    std::atomic<float> satOrderButton { 0.0f }; /**< non-zero: saturator before the DI engine */
    std::atomic<float> lpButton { 0.0f }; /**< DI low-pass on when non-zero */
    std::atomic<float> hpButton { 1.0f }; /**< DI high-pass on when non-zero */
    std::atomic<float> inputSatLogic { 1.0f }; /**< input gain routing, with compatibility */
    std::atomic<float> applyGCCToOutButton { 0.0f }; /**< stored */
    std::atomic<float> rmsPeakSwitchOfMeter { 0.0f }; /**< stored */
    std::atomic<float> inVolMS { 1.0f }; /**< mid/side input gain, linear */
    std::atomic<float> outVolMS { 1.0f }; /**< mid/side output gain, linear */
    std::atomic<float> inVolMSButton { 0.0f }; /**< stored */
    std::atomic<float> outVolMSButton { 0.0f }; /**< stored */
    std::atomic<float> mixMSButton { 0.0f }; /**< with isolate: the dry copy gets the same mid/side treatment */
    std::atomic<float> compatibilityButton { 0.0f }; /**< input gain routing, with input logic */
    std::atomic<float> globalResetButton { 0.0f }; /**< stored */

private:
    enum PendingChange : juce::uint32
    {
        pendingDIFilter = 1u << 0,
        pendingHighBands = 1u << 1,
        pendingMixer = 1u << 2
    };

    void applyStageAmounts (float amount);
    void applyDIFilter();
    void applyHighBands();
    void applyMixer();

    int midSideMode() const noexcept;
    bool isStereo (const juce::AudioBuffer<float>& buffer) const noexcept { return buffer.getNumChannels() == 2; }
    void encode (const juce::AudioBuffer<float>& source);
    void mixMidAndSide (const juce::AudioBuffer<float>& mid, const juce::AudioBuffer<float>& side, juce::AudioBuffer<float>& out) const;
    void processInputGains (juce::AudioBuffer<float>& buffer);
    void processOutputGains (juce::AudioBuffer<float>& buffer);
    void processSaturator (juce::AudioBuffer<float>& buffer);
    void renderSaturatorStages (juce::dsp::AudioBlock<float> block);
    void runDIEngine (juce::AudioBuffer<float>& buffer);
    void applyDrift();

    bool prepared = false;
    int numChannels = 0;
    int sampleRate = 44100;
    int blockSize = 512;

    SaturationStage saturationStageA;
    SaturationStage saturationStageB;
    SaturationStage diStage;

    BandLimitFilter bandLimitFilter;
    StateVariableFilter diHighpassFilter, highShelfFilter, secondShelfFilter;
    OutputGain trimGain, inMidSideGain, outMidSideGain, outputGain, highShelfGain, secondShelfGain;
    DryWetMixer mixer;

    juce::AudioBuffer<float> dryBuffer, midBuffer, sideBuffer, bandBuffer, secondBandBuffer;

    std::atomic<juce::uint32> pendingChanges { 0 };

    DriftSource driftSource;
    float drift = 0.0f;
    float previousDrift = -1.0f;
    juce::uint64 lastDriftUpdateMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourModule)
};
