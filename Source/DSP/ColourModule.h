#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/StateVariableFilter.h"

#include "DSP/BandLimitFilter.h"
#include "DSP/DIEngineLoop.h"
#include "DSP/DryWetMixer.h"
#include "DSP/DriftSource.h"
#include "DSP/OutputGain.h"
#include "DSP/SaturationStage.h"

/**
    The DI box and saturator: input polarity and trim, an optional mid/side split, a
    two-stage clip saturator, the DI engine (band-limiting filter, two parallel high bands
    and a faint stage-cascade saturation whose settings drift slowly at random), output
    gains and a dry/wet mixer.

    The owner configures the module through setSettings() on the audio thread (or before
    processing starts). Stage amounts apply at once, gains ramp over the next block and the
    mix glides; settings that rewrite filter coefficients are collected and taken over once at
    the start of the next block, before the drift moves them.
*/
class ColourModule
{
public:
    /** What the saturator, the DI engine and the mid/side gains work on. */
    enum class MidSide
    {
        stereo, /**< both channels as they are */
        midOnly, /**< the mid of a stereo pair */
        sideOnly /**< the side of a stereo pair */
    };

    /** Every setting with an effect on the sound, in its own units. */
    struct Settings
    {
        bool invertPolarity = true; /**< the input's polarity is inverted, before the dry copy */
        float trim = 1.0f; /**< input gain, linear */
        bool inputSatLogic = true; /**< with compatibility: the trim works on the mid/side component */
        bool compatibility = false; /**< with input logic: the trim works on the mid/side component */

        MidSide midSide = MidSide::stereo;
        bool isolate = false; /**< mid or side only: the processed component alone, the other dropped */
        bool mixMidSide = false; /**< with isolate: the dry copy carries the same component */
        float midSideInputGain = 1.0f; /**< gain of the processed component before, linear */
        float midSideOutputGain = 1.0f; /**< and after, linear */

        float saturation = 1.5f; /**< saturator amount, 0 ... 2: stage A takes up to 1, stage B the rest */
        bool saturatorFirst = false; /**< the saturator runs before the DI engine */

        bool reversedDIFilter = false; /**< the DI engine's state-variable high-pass alone instead of the band limit */
        float diLowpass = 20000.0f; /**< DI low-pass frequency, Hz */
        float diHighpass = 71.0f; /**< DI high-pass frequency, Hz */
        bool diLowpassOn = false;
        bool diHighpassOn = true;

        bool highBandOn = true; /**< the first high band is added */
        float highBandFrequency = 361.0f; /**< Hz */
        float highBandGain = 0.25155f; /**< linear */
        bool secondBandOn = true; /**< the second high band is added */
        float secondBandFrequency = 5000.0f; /**< Hz */
        float secondBandGain = 0.11220185f; /**< linear (10^-0.95) */

        float outputGain = 0.12912f; /**< linear (10^-0.889) */
        float mix = 0.18f; /**< the mixer's wet proportion is 1 - mix */
    };

    /** Builds the module with the default settings; it processes nothing until prepared. */
    ColourModule();
    ~ColourModule();

    /** Prepares every block for the spec's rate, block size and channel count (allocates) and
        clears the filter states; settings are kept. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filter states; settings, gains and drift are kept. */
    void reset();

    /** Processes the buffer in place; before the first prepare the buffer is left untouched. */
    void process (juce::AudioBuffer<float>& buffer);

    /** process in three steps, for an owner that runs the DI engines of several modules in one
        loop: startBlock (false when there is nothing to process, and the block ends there), the
        DI engine (runDIEngine, or the owner's loop on getDIEngine), then finishBlock. The buffer
        must stay in place until finishBlock; the samples are those of process. */
    bool startBlock (juce::AudioBuffer<float>& buffer);
    void runDIEngine();
    void finishBlock();

    /** What the DI engine's loop runs in the block that startBlock began. */
    const DIEngineLoop::Engine& getDIEngine() const noexcept { return diEngine; }

    /** Takes the settings and applies what differs from the current ones: gains ramp over the
        next block, stage amounts and the mix apply at once, filter frequencies and switches
        at the start of the next block. */
    void setSettings (const Settings& newSettings);

    /** The settings as last set. */
    const Settings& getSettings() const noexcept { return settings; }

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

private:
    enum PendingChange : juce::uint32
    {
        pendingDIFilter = 1u << 0,
        pendingHighBands = 1u << 1
    };

    // a linear gain setting and the gain block it drives
    struct GainSetting
    {
        float Settings::*value;
        OutputGain ColourModule::*gain;
    };
    static const GainSetting gains[6];

    void applyStageAmounts (float amount);
    void applyAmountsAndGains();
    void applyDIFilter();
    void applyHighBands();
    void applyMixer();

    bool isStereo (const juce::AudioBuffer<float>& buffer) const noexcept { return buffer.getNumChannels() == 2; }
    bool splitsMidSide() const noexcept { return settings.midSide != MidSide::stereo; }
    juce::AudioBuffer<float>& processedComponent() noexcept;
    void encode (const juce::AudioBuffer<float>& source);
    void mixMidAndSide (const juce::AudioBuffer<float>& mid, const juce::AudioBuffer<float>& side, juce::AudioBuffer<float>& out) const;
    void processInputGains (juce::AudioBuffer<float>& buffer);
    void processOutputGains (juce::AudioBuffer<float>& buffer);
    void processSaturator (juce::AudioBuffer<float>& buffer);
    void startDIEngine (juce::AudioBuffer<float>& buffer);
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

    juce::AudioBuffer<float> dryBuffer, midBuffer, sideBuffer, bandBuffer;

    // the block between startBlock and finishBlock: the caller's buffer (its prepared channels)
    juce::AudioBuffer<float> io;
    bool blockSaturatorFirst = false, blockSplitsStereo = false;
    DIEngineLoop::Engine diEngine;

    Settings settings;
    juce::uint32 pendingChanges = 0; // written by setSettings, taken over by process

    DriftSource driftSource;
    float drift = 0.0f;
    float previousDrift = -1.0f;
    juce::uint64 lastDriftUpdateMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourModule)
};
