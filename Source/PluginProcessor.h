#pragma once

#include <JuceHeader.h>

#include "DSP/BypassCrossfader.h"
#include "Engine/DerivedSettings.h"
#include "Engine/EngineSettings.h"
#include "Engine/WetChain.h"
#include "GUI/SystemConfig.h"
#include "ParameterTable.h"
#include "Presets/ABComparison.h"
#include "Presets/ParameterChangeCounter.h"
#include "Presets/PresetManager.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>

/**
    The plug-in's audio processor: owns the parameters, the state and the wet chain; splits each
    host block into the dry copy and the wet path, and crossfades over one block when the effect
    is switched on or off.

    Threads: the audio thread reads every parameter value itself at the top of each block (one
    relaxed load each) into the block's settings; the chain follows what changed. Nothing another
    thread does writes DSP state. The latency follows the oversampling settings on the message
    thread.
*/
class FilterSetVessinAudioProcessor : public juce::AudioProcessor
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
    /** The 52 host parameters, in the order the host sees them. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** The identifier of a parameter. */
    static const juce::String& getParameterID (Param p);
    using juce::AudioProcessor::getParameterID; // the framework's by index stays visible beside it

    /** A parameter's current value in its own unit (one atomic load; any thread). */
    float getParameterValue (Param p) const noexcept { return parameterValues[(size_t) p]->load (std::memory_order_relaxed); }

    /** Parameter changes since the editor or preset bar last reset the counter (capped at 250). */
    std::atomic<int> parameterChangeCounter { 0 };

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

    /** The top of the high-cut control at the prepared sample rate (24 kHz until prepared). */
    float getHighCutUpperLimit() const noexcept { return chain.getHighCutUpperLimit(); }

    /** Reports the latency of the current oversampling settings to the host. */
    void updateLatency();

    /** The position of the current preset in the list: the `patch` parameter's last value, or
        what the preset bar stored without telling the host. */
    float getPresetPosition() const noexcept { return changeCounter.getPresetPosition(); }
    void setPresetPosition (float position) noexcept { changeCounter.setPresetPosition (position); }

    //==============================================================================
    /** LED ring read-outs, normalised positions in [0, 1]; any thread. */
    float getLowcutEnvValue() const;
    float getBP1EnvValue() const;
    float getBP2EnvValue() const;
    float getHighcutEnvValue() const;

    /** The band frequencies the user set, before envelope modulation. */
    float getUnmodulatedBandOne() const noexcept { return chain.frequencies.getBase (FilterFrequencies::bandOne); }
    float getUnmodulatedBandTwo() const noexcept { return chain.frequencies.getBase (FilterFrequencies::bandTwo); }

    //==============================================================================
    /** The window-size file of this computer (message thread). */
    SystemConfig& getSystemConfig();

    /** The presets folder and its list, in display order (Default first). */
    PresetManager presetManager;
    juce::Array<juce::File> presetList;

    //==============================================================================
    /** The A/B compare (message thread): its two slots, the playing slot and the swap. */
    ABComparison abComparison { *this };

    /** Raised by the A/B switch; the audio thread dips the output and signals the swap. */
    void triggerABSwitch() noexcept { chain.abDip.trigger(); }

    /** The action that runs at the bottom of the dip (the A/B compare installs its swap while a
        view is open; nullptr: no swap is asked for). Message thread, never the audio thread. */
    void setABCallback (std::function<void()> callback);

    /** Runs a swap that the audio thread has signalled (message thread). */
    bool performPendingABSwap();

    /** True between the dip's bottom and the swap having run. */
    bool isABSwapPending() const noexcept { return chain.abDip.isSwapRequested(); }

    //==============================================================================
    /** The plug-in format's and the operating system's names for the about box. */
    juce::String wrapperTypeName, operatingSystemName;

    //==============================================================================
    // Read-outs for tests.
    FilterBank& getFilterBank() noexcept { return chain.filters.getFilterBank(); }
    float getLastAppliedLowCut() const noexcept { return chain.filters.getLastApplied (FilterFrequencies::lowCut); }
    float getLastAppliedHighCut() const noexcept { return chain.filters.getLastApplied (FilterFrequencies::highCut); }
    float getLastAppliedBandOne() const noexcept { return chain.filters.getLastApplied (FilterFrequencies::bandOne); }
    float getLastAppliedBandTwo() const noexcept { return chain.filters.getLastApplied (FilterFrequencies::bandTwo); }
    float getBandQ (int band) const noexcept { return chain.filters.getBandQ (band); }
    const juce::AudioBuffer<float>& getSideChainBuffer() const noexcept { return sideChainBuffer; }
    int getIntegerSampleRate() const noexcept { return integerSampleRate.load (std::memory_order_relaxed); }
    int getSmootherRampLength (int smoother) const noexcept { return chain.frequencies.getRampLength ((FilterFrequencies::Index) smoother); }
    float getEnvelopeValue (int follower) const noexcept { return chain.envelopes.getEnvelopeValue (follower); }
    int getEnvelopeSign (int follower) const noexcept { return chain.envelopes.getEnvelopeSign (follower); }
    const SaturationStage& getDriveStage (int k) const noexcept { return chain.drive.getDriveStage (k); }
    const SaturationStage& getMojoStage (int k) const noexcept { return chain.mojo.getStage (k); }
    const SaturationStage& getResonanceSaturation() const noexcept { return chain.filters.getResonanceSaturation(); }
    const ResonancePeak& getResonancePeak (bool highCut) const noexcept { return chain.filters.getResonancePeak (highCut); }
    const Compressor<double>& getFollower (int k) const noexcept { return chain.envelopes.getFollower (k); }
    const CompressorModule& getCompressorModule() const noexcept { return chain.drive.getCompressorModule(); }
    const ColourModule& getColourModule (int k) const noexcept { return chain.drive.getColourModule (k); }
    float getOutputGainTarget() const noexcept { return chain.outputGain.getTargetGain(); }
    int getWetDelayTarget() const noexcept { return chain.wetDelay.getTarget(); }

    enum SmootherIndex
    {
        lowCutSmootherIndex = FilterFrequencies::lowCut,
        highCutSmootherIndex = FilterFrequencies::highCut,
        bandOneSmootherIndex = FilterFrequencies::bandOne,
        bandTwoSmootherIndex = FilterFrequencies::bandTwo
    };

    /** The random draws and millisecond clock of every drift (the chain's and the colour
        modules'); tests replace them. nullptr restores the instance's own generator and the real clock.
        Call while no block is being processed. */
    void setDriftSource (juce::Random* random, std::function<juce::uint32()> clock) { chain.setDriftSource (random, std::move (clock)); }

    /** The fixed settings of the colour modules and the compressor module, as prepare applies them. */
    static ColourModule::Settings colourModuleSettings (int index, float drive, float mix) { return DriveSection::colourModuleSettings (index, drive, mix); }
    static CompressorModule::Settings compressorModuleSettings (float drive) { return DriveSection::compressorModuleSettings (drive); }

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

private:
    bool isParameterOn (Param p) const noexcept { return getParameterValue (p) != 0.0f; }
    EngineSettings readSettings (float highCutUpperLimit) const noexcept;
    void processChunk (juce::AudioBuffer<float>& buffer, int start, int numSamples);
    void processWet (juce::AudioBuffer<float>& buffer);

    int getMainInputChannels() const;
    int getMainOutputChannels() const;
    int getSideChainChannels() const;

    // the parameter store's value of each parameter, in the order of Param (cached at construction)
    std::array<std::atomic<float>*, ParameterTable::numParameters> parameterValues {};
    ParameterChangeCounter changeCounter { parameters, parameterChangeCounter };

    juce::SpinLock latencyLock;

    // The latency follows the oversampling switch and type at once, on the thread that changed
    // them: an LV2 host sets parameters inside its run call and reads the latency at its end.
    // Every oversampler is prepared up front, so the latency is known without touching the DSP.
    struct LatencyFollower : juce::AudioProcessorValueTreeState::Listener
    {
        explicit LatencyFollower (FilterSetVessinAudioProcessor& p);
        ~LatencyFollower() override;
        void parameterChanged (const juce::String&, float) override { processor.updateLatency(); }
        FilterSetVessinAudioProcessor& processor;
    } latencyFollower { *this };

    // clears the undo history on the message thread after a state restore from another thread
    struct UndoHistoryClearer : juce::AsyncUpdater
    {
        explicit UndoHistoryClearer (juce::UndoManager& u) : undo (u) {}
        ~UndoHistoryClearer() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { undo.clearUndoHistory(); }
        juce::UndoManager& undo;
    } undoHistoryClearer { undoManager };

    std::atomic<int> integerSampleRate { 44100 };
    int blockSize = 1024;
    EngineSettings appliedSettings; // audio thread: the settings of the last block

    WetChain chain;
    bool previousEffectOn = true;

    // buffers sized in prepareToPlay; a block takes as many of their channels as it needs, up to
    // the prepared counts
    juce::AudioBuffer<float> workingBuffer, sideChainBuffer, dryBuffer, crossfadeBuffer;
    int preparedChannels = 0, preparedSideChannels = 0; // none before the first prepareToPlay

    std::unique_ptr<SystemConfig> systemConfig;

    // true in the build's LV2 manifest writer, which constructs the processor and an editor only to
    // describe them: it reads no presets and writes no files
    const bool writesManifestOnly = juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileName() == "juce_lv2_helper";
    std::function<void()> abCallback;
    juce::CriticalSection abCallbackLock; // message thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSetVessinAudioProcessor)
};
