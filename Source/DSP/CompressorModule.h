#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/StateVariableFilter.h"

#include "DSP/DryWetMixer.h"
#include "DSP/TwoSectionEqualiser.h"
#include "DSP/DriftSource.h"
#include "DSP/Compressor.h"
#include "DSP/AlignmentDelay.h"
#include "DSP/BrickWallLimiter.h"
#include "DSP/OutputGain.h"
#include "DSP/SaturationStage.h"

#include <atomic>

/**
    A complete compressor channel: input gain and class stage, equalisers on the main and
    the detector path, a feed-forward compressor with soft knee, program-dependent release
    and a gain-reduction ceiling, a colour stage, output gain and class stage, a two-stage
    limiter, dry/wet mix and master gain.

    Parameters are addressed by string identifiers through parameterChanged(), from any
    thread. Values, compressor settings, stage amounts and gain targets are atomics; filter
    frequencies are flagged and taken over by the audio thread at the start of the next block.
*/
class CompressorModule
{
public:
    CompressorModule();
    ~CompressorModule();

    /** Prepares every block for the spec's rate, block size and channel count (at least one;
        allocates) and clears the filter states; settings are kept. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filters, detectors, look-ahead delays and the crest-factor estimate; settings are kept. */
    void reset();

    /** Processes the buffer in place; the buffer's input is the mixer's dry signal.
        Before the first prepare the buffer is left untouched. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Stores a parameter value and applies it; identifiers the module does not know are ignored. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Sets the compressor's release time in ms directly (the wet chain's jitter); the next
        release parameter change restores the plain value. */
    void setCompressorReleaseTime (float releaseMs);

    /** Takes over flagged filter frequencies; process calls it first. */
    void applyPendingChanges();

    /** Reseeds the generator behind the vintage stages' jitter. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** The limiter drift's random draws and clock; replace them before processing to control the drift. */
    DriftSource& getDriftSource() noexcept { return driftSource; }

    /** The compressor, for reading its settings and state. */
    const Compressor<float>& getCompressor() const noexcept { return compressor; }
    /** The final limiter. */
    const BrickWallLimiter<float>& getLimiter() const noexcept { return limiter; }
    /** The class stages set from the output gain. */
    const SaturationStage& getClassStageOut1() const noexcept { return classStageOut1; }
    const SaturationStage& getClassStageOut2() const noexcept { return classStageOut2; }
    /** The class stages set from the input gain. */
    const SaturationStage& getClassStageIn1() const noexcept { return classStageIn1; }
    const SaturationStage& getClassStageIn2() const noexcept { return classStageIn2; }
    /** The mixer's wet proportion as last set. */
    float getWetMixProportion() const noexcept { return mixer.getWetMixProportion(); }
    /** Recognised parameter changes since the bypass parameter last reset the count. */
    int getChangeCount() const noexcept { return changeCount.load(); }

    //==============================================================================
    static inline const juce::String paramHighpass { "hpass" };
    static inline const juce::String paramOutputGain { "outvol" };
    static inline const juce::String paramInputGain { "invol" };
    static inline const juce::String paramMix { "mix" };
    static inline const juce::String paramBypassButton { "bypss" };
    static inline const juce::String paramPresetMenuIndexStorer { "presetmenuindexstorer" };
    static inline const juce::String paramThreshold { "trshld" };
    static inline const juce::String paramRatio { "ratio" };
    static inline const juce::String paramAttackTime { "attck" };
    static inline const juce::String paramReleaseTime { "rls" };
    static inline const juce::String paramGainReductionLimeter { "gainrl" };
    static inline const juce::String paramKnee { "knee" };
    static inline const juce::String paramInLowpassShelfingGainSlider { "inlpshgain" };
    static inline const juce::String paramInternalSCButton { "scbtn" };
    static inline const juce::String paramCompColourStateSlider { "color" };
    static inline const juce::String paramClipperReleaseSlider { "clprs" };
    static inline const juce::String paramModernVintageButton { "modvin" };
    static inline const juce::String paramInLowpassShelfingFrequencySlider { "inlpshfreq" };
    static inline const juce::String paramInHighpassShelfingGainSlider { "inhpshgain" };
    static inline const juce::String paramInHighpassShelfingFrequencySlider { "inhshfrq" };
    static inline const juce::String paramShelfingFilterSwitch { "schsw" };
    static inline const juce::String paramAutoReleaseButton { "autorl" };
    static inline const juce::String paramAutoAttackButton { "autoat" };
    static inline const juce::String paramMasterGain { "masvol" };
    static inline const juce::String paramInClassSlider { "inclass" };
    static inline const juce::String paramOutClassSlider { "outclass" };
    static inline const juce::String paramLookAheadButton { "lahead" };
    static inline const juce::String paramLinkUnlinkButton { "link" };
    static inline const juce::String paramGuiSwitchButton { "guisw" };
    static inline const juce::String paramScLowpassShelfingFrequencySlider { "sclshelffreq" };
    static inline const juce::String paramScHighpassShelfingFrequencySlider { "schshelffreq" };
    static inline const juce::String paramScLowpassShelfingGainSlider { "sclshelfgain" };
    static inline const juce::String paramScHighpassShelfingGainSlider { "schshelfgain" };
    static inline const juce::String paramInBandpassOneFreq { "inbandonefreq" };
    static inline const juce::String paramInBandpassTwoFreq { "inbandtwofreq" };
    static inline const juce::String paramScBandpassOneFreq { "scbandonefreq" };
    static inline const juce::String paramScBandpassTwoFreq { "scbandtwofreq" };
    static inline const juce::String paramInBandpassOneGain { "inbandonegain" };
    static inline const juce::String paramInBandpassTwoGain { "inbandTwogain" };
    static inline const juce::String paramScBandpassOneGain { "scbandonegain" };
    static inline const juce::String paramScBandpassTwoGain { "scbandTwogain" };
    static inline const juce::String paramInBandpassOneSwitch { "inbandsw1" };
    static inline const juce::String paramInBandpassTwoSwitch { "inbandsw2" };
    static inline const juce::String paramScBandpassOneSwitch { "scbandsw1" };
    static inline const juce::String paramScBandpassTwoSwitch { "scbandsw2" };
    static inline const juce::String paramInLowpassBandpassOnOffButton { "inlpbpbtn" };
    static inline const juce::String paramInHighpassBandpassOnOffButton { "inhpbpbtn" };
    static inline const juce::String paramScLowpassBandpassOnOffButton { "sclpbpbtn" };
    static inline const juce::String paramScHighpassBandpassOnOffButton { "schpbpbtn" };
    static inline const juce::String paramClipperSlider { "clipper" };

    //==============================================================================
    // parameter values, in the order of the module's parameter table
    std::atomic<float> highpass { 0.5f }; /**< detector high-pass frequency, Hz; active from 10 Hz */
    std::atomic<float> outputGainValue { 1.0011519f }; /**< output gain, linear (10^0.0005) */
    std::atomic<float> inputGainValue { 1.0f }; /**< input gain, linear */
    std::atomic<float> mix { 0.0f }; /**< the mixer's wet proportion is 1 - mix */
    std::atomic<float> bypassButton { 0.0f }; /**< stored */
    std::atomic<float> presetMenuIndexStorer { 0.0f }; /**< stored */
    std::atomic<float> threshold { 0.0f }; /**< compressor threshold, dB */
    std::atomic<float> ratio { 1.0f }; /**< compressor ratio */
    std::atomic<float> attackTime { 5.0f }; /**< compressor attack, seconds */
    std::atomic<float> releaseTime { 5.0f }; /**< compressor release, seconds */
    std::atomic<float> gainReductionLimit { 50.0f }; /**< gain-reduction ceiling, dB (plus 0.2) */
    std::atomic<float> knee { 0.0f }; /**< knee width, dB */
    std::atomic<float> inLowpassShelfingGain { 0.0f }; /**< main low section gain, dB */
    std::atomic<float> internalSCButton { 0.0f }; /**< non-zero: the mixer's wet input is the detector signal */
    std::atomic<float> compColourState { 0.0f }; /**< stored */
    std::atomic<float> clipperRelease { 1.0f }; /**< limiter release, ms */
    std::atomic<float> modernVintageButton { 0.0f }; /**< 0 modern, non-zero vintage colour */
    std::atomic<float> inLowpassShelfingFrequency { 45.0f }; /**< main low section frequency, Hz */
    std::atomic<float> inHighpassShelfingGain { 1.0f }; /**< main high section gain, dB */
    std::atomic<float> inHighpassShelfingFrequency { 9000.0f }; /**< main high section frequency, Hz */
    std::atomic<float> shelfingFilterSwitch { 0.0f }; /**< stored */
    std::atomic<float> autoReleaseButton { 0.0f }; /**< automatic release on when non-zero */
    std::atomic<float> autoAttackButton { 0.0f }; /**< automatic attack on when non-zero */
    std::atomic<float> masterGainValue { 1.0011519f }; /**< master gain after the mixer, linear (10^0.0005) */
    std::atomic<float> inClass { 0.0f }; /**< input class stage: 1 or 2, other values none */
    std::atomic<float> outClass { 0.0f }; /**< output class stage: 1 or 2, other values none */
    std::atomic<float> lookAheadButton { 0.0f }; /**< look-ahead on when > 0.5 */
    std::atomic<float> linkUnlinkButton { 0.0f }; /**< 0 on a stereo block: the detector uses channel 1 for both */
    std::atomic<float> guiSwitchButton { 0.0f }; /**< stored */
    std::atomic<float> scLowpassShelfingFrequency { 20000.0f }; /**< detector low section frequency, Hz */
    std::atomic<float> scHighpassShelfingFrequency { 30.0f }; /**< detector high section frequency, Hz */
    std::atomic<float> scLowpassShelfingGain { 0.0f }; /**< detector low section gain, dB */
    std::atomic<float> scHighpassShelfingGain { 0.0f }; /**< detector high section gain, dB */
    std::atomic<float> inBandpassOneFreq { 100.0f }; /**< main band 1 frequency, Hz */
    std::atomic<float> inBandpassTwoFreq { 100.0f }; /**< main band 2 frequency, Hz */
    std::atomic<float> scBandpassOneFreq { 100.0f }; /**< detector band 1 frequency, Hz */
    std::atomic<float> scBandpassTwoFreq { 100.0f }; /**< detector band 2 frequency, Hz */
    std::atomic<float> inBandpassOneGain { 0.0f }; /**< main band 1 gain, dB */
    std::atomic<float> inBandpassTwoGain { 0.0f }; /**< main band 2 gain, dB */
    std::atomic<float> scBandpassOneGain { 0.0f }; /**< detector band 1 gain, dB */
    std::atomic<float> scBandpassTwoGain { 0.0f }; /**< detector band 2 gain, dB */
    std::atomic<float> inBandpassOneSwitch { 0.0f }; /**< non-zero: band 1 replaces the main low shelf */
    std::atomic<float> inBandpassTwoSwitch { 0.0f }; /**< non-zero: band 2 replaces the main high shelf */
    std::atomic<float> scBandpassOneSwitch { 0.0f }; /**< non-zero: band 1 replaces the detector low shelf */
    std::atomic<float> scBandpassTwoSwitch { 0.0f }; /**< non-zero: band 2 replaces the detector high shelf */
    std::atomic<float> inLowpassBandpassOnOff { 0.0f }; /**< main low section on */
    std::atomic<float> inHighpassBandpassOnOff { 0.0f }; /**< main high section on */
    std::atomic<float> scLowpassBandpassOnOff { 0.0f }; /**< detector low section on */
    std::atomic<float> scHighpassBandpassOnOff { 0.0f }; /**< detector high section on */
    std::atomic<float> clipper { 0.0f }; /**< limiter threshold base, dB */

    /** Look-ahead of the detector over the main path while look-ahead is on, ms. */
    static constexpr double lookAheadMs = 2.0;

private:
    void applyEqualiserFrequencies();
    void applyPlainRelease();
    void applyAutomaticTimes (const juce::AudioBuffer<float>& detector);
    void setClassPair (SaturationStage& first, SaturationStage& second, float gain, float range);
    void renderClassStage (juce::AudioBuffer<float>& buffer, float selector, SaturationStage& one, SaturationStage& two);
    void compress (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& detector);
    float computeGain (float level) const noexcept;
    void applyLimiterDrift();

    bool prepared = false;
    int numChannels = 2;
    double sampleRate = 44100.0;
    int blockSize = 512;

    SaturationStage classStageOut1, classStageOut2;
    SaturationStage classStageIn1, classStageIn2;
    SaturationStage modernStage, vintageStage;
    SaturationStage reductionStageA, reductionStageB;

    Compressor<float> compressor;
    BrickWallLimiter<float> limiter;
    OutputGain inputGain, outputGain, masterGain;
    DryWetMixer mixer;
    TwoSectionEqualiser mainEqualiser, detectorEqualiser;
    StateVariableFilter detectorHighpass;
    AlignmentDelay lookAheadDelay, dryLookAheadDelay;

    juce::AudioBuffer<float> mainBuffer, detectorBuffer;

    // release before the program-dependent extension, ms
    std::atomic<float> plainReleaseMs { 5000.0f };
    std::atomic<juce::uint32> pendingFrequencies { 0 };
    std::atomic<int> changeCount { 0 };

    // smoothed crest factor of the detector signal, for the automatic times
    float crestFactorSquared = 1.0f;

    juce::Random random;
    DriftSource driftSource;
    float limiterDrift = 0.0f;
    float previousLimiterDrift = 0.0f;
    double lastLimiterDriftMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorModule)
};
