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

/**
    A complete compressor channel: input gain and class stage, equalisers on the main and
    the detector path, a feed-forward compressor with soft knee, program-dependent release
    and a gain-reduction ceiling, a colour stage, output gain and class stage, a two-stage
    limiter, dry/wet mix and master gain.

    The owner configures the module through setSettings() on the audio thread (or before
    processing starts); filter frequencies are collected and taken over once at the start of
    the next block, gains ramp over the next block and the mix glides, everything else applies
    at once.
*/
class CompressorModule
{
public:
    /** Which stage of a class pair a class step renders. */
    enum class ClassStage
    {
        none,
        first,
        second
    };

    /** Every setting with an effect on the sound, in its own units. */
    struct Settings
    {
        float inputGain = 1.0f; /**< linear; it also sets the class pair of the output step */
        ClassStage inputClass = ClassStage::none; /**< the class step after the input gain */
        float outputGain = 1.0011519f; /**< linear (10^0.0005); above 1 it also sets the class pair of the input step */
        ClassStage outputClass = ClassStage::none; /**< the class step after the output gain */
        float masterGain = 1.0011519f; /**< after the mixer, linear (10^0.0005) */
        float mix = 0.0f; /**< the mixer's wet proportion is 1 - mix */

        float thresholdDb = 0.0f;
        float ratio = 1.0f;
        float kneeDb = 0.0f; /**< knee width */
        float attackSeconds = 5.0f;
        float releaseSeconds = 5.0f; /**< before the program-dependent extension */
        bool autoAttack = false; /**< the attack follows the detector's crest factor */
        bool autoRelease = false; /**< the release follows the detector's crest factor */
        float gainReductionLimitDb = 50.0f; /**< the reduction stops 0.2 dB beyond this */
        bool vintage = false; /**< vintage colour stage, with saturation that follows the reduction */
        bool lookAhead = false; /**< the main path runs lookAheadMs late */
        bool linked = false; /**< off on a stereo block: the detector uses channel 1 for both */
        bool internalSideChain = false; /**< the mixer's wet input is the detector signal */

        float detectorHighpass = 0.5f; /**< detector high-pass frequency, Hz; active from 10 Hz */

        // the equaliser corners, Hz: low shelf, band 1, high shelf, band 2
        float mainLowFrequency = 45.0f, mainBandOneFrequency = 100.0f, mainHighFrequency = 9000.0f, mainBandTwoFrequency = 100.0f;
        float detectorLowFrequency = 20000.0f, detectorBandOneFrequency = 100.0f, detectorHighFrequency = 30.0f, detectorBandTwoFrequency = 100.0f;
        // the equalisers' switches and gains
        TwoSectionEqualiser::Sections mainSections { false, false, 0.0f, 0.0f, false, false, 1.0f, 0.0f };
        TwoSectionEqualiser::Sections detectorSections;

        float clipperDb = 0.0f; /**< limiter threshold before its drift */
        float clipperReleaseMs = 1.0f; /**< limiter release */
    };

    /** Builds the module with the default settings applied. */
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

    /** Takes the settings and applies what differs from the current ones; the release is also
        applied while setCompressorReleaseTime has moved it away from the settings. */
    void setSettings (const Settings& newSettings);

    /** The settings as last set. */
    const Settings& getSettings() const noexcept { return settings; }

    /** Sets the compressor's release time in ms directly (the wet chain's jitter); the next
        setSettings restores the release of the settings. */
    void setCompressorReleaseTime (float releaseMs);

    /** Takes over flagged filter frequencies; process calls it first. */
    void applyPendingChanges();

    /** Reseeds the generator behind the vintage stages' jitter. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** The limiter drift's random draws and clock; replace them before processing to control the drift. */
    DriftSource& getDriftSource() noexcept { return driftSource; }

    /** The detector's levels for the first channels and samples of a block that both buffers
        hold, channel after channel, with the release that depends on the programme (while the
        release is not automatic): a release at a level less than 3 dB over the threshold doubles
        the release time until the next attack sample. Part of process. */
    void detectLevels (const juce::AudioBuffer<float>& detector, juce::AudioBuffer<float>& levels);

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

    /** Look-ahead of the detector over the main path while look-ahead is on, ms. */
    static constexpr double lookAheadMs = 2.0;

private:
    void applyEqualiserFrequencies();
    void applyMix();
    void applyPlainRelease();
    void applyAutomaticTimes (const juce::AudioBuffer<float>& detector);
    void setClassPair (SaturationStage& first, SaturationStage& second, float gain, float range);
    void renderClassStage (juce::AudioBuffer<float>& buffer, ClassStage selector, SaturationStage& one, SaturationStage& two);
    void compress (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& detector);
    void renderReductionStages (float* samples, const float* gains, int numSamples);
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
    juce::AudioBuffer<float> levelBuffer; // the detector's levels, then the gains

    Settings settings;
    bool frequenciesPending = false; // written by setSettings, taken over by process

    // release before the program-dependent extension, ms: the settings' or the jitter's
    float plainReleaseMs = 5000.0f;

    // smoothed crest factor of the detector signal, for the automatic times
    float crestFactorSquared = 1.0f;

    juce::Random random;
    DriftSource driftSource;
    float limiterDrift = 0.0f;
    float previousLimiterDrift = 0.0f;
    double lastLimiterDriftMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorModule)
};
