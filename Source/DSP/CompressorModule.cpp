#include "DSP/CompressorModule.h"
#include "DSP/DecibelWindow.h"
#include "DSP/GainLawSoftKnee.h"
#include "DSP/StageRendering.h"

#include <utility>

namespace
{
// 0.1 · 6^-0.5: the second stage of a class pair is off when the first is
constexpr float classPairOffset = 0.0408248f;

// the colour stages trim the level a little: -1 dB vintage, -0.2 dB modern
const float vintageTrim = std::pow (10.0f, -0.05f);
const float modernTrim = std::pow (10.0f, -0.01f);

// time constant of the crest-factor estimate behind the automatic attack and release, ms
constexpr float crestAveragingMs = 50.0f;

// the gains at which a class pair reaches full strength: +24 dB output gain, +12 dB input gain
const float outputClassRange = std::pow (10.0f, 1.2f);
const float inputClassRange = std::pow (10.0f, 0.6f);

// the limiter drift: applied at most every limiterDriftIntervalMs · (1 + limiterDriftIntervalSpread · drift),
// it scales the limiter threshold by 1 + limiterDriftDepth · drift
constexpr double limiterDriftIntervalMs = 1500.0;
constexpr double limiterDriftIntervalSpread = 20.0;
constexpr float limiterDriftDepth = 3.0f;
} // namespace

CompressorModule::CompressorModule()
{
    for (auto* stage : { &classStageOut1, &classStageOut2, &classStageIn1, &classStageIn2, &modernStage, &vintageStage, &reductionStageA, &reductionStageB })
        stage->setCascadeMode (SaturationStage::clipCascade);

    compressor.setLevelCalculationType (Compressor<float>::LevelCalculationType::peak);
    detectorHighpass.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    // the compressor, limiter and gains start where the default settings put them, so the first
    // setSettings changes only what differs; prepare sets the filters
    compressor.setThreshold (settings.thresholdDb);
    compressor.setRatio (settings.ratio);
    compressor.setAutoAttack (settings.autoAttack);
    compressor.setAttack (settings.attackSeconds * 1000.0f);
    compressor.setAutoRelease (settings.autoRelease);
    setCompressorReleaseTime (settings.releaseSeconds * 1000.0f);
    limiter.setThreshold (settings.clipperDb);
    limiter.setRelease (settings.clipperReleaseMs);
    limiter.update();

    inputGain.setCurrentAndTargetGain (settings.inputGain);
    outputGain.setCurrentAndTargetGain (settings.outputGain);
    masterGain.setCurrentAndTargetGain (settings.masterGain);
}

CompressorModule::~CompressorModule() = default;

void CompressorModule::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    blockSize = juce::jmax (1, (int) processSpec.maximumBlockSize);
    numChannels = juce::jmax (1, (int) processSpec.numChannels);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };

    mainEqualiser.prepare (spec);
    detectorEqualiser.prepare (spec);
    mainEqualiser.reset();
    detectorEqualiser.reset();
    detectorHighpass.prepare (spec);
    detectorHighpass.reset();
    applyEqualiserFrequencies();

    compressor.prepare (spec);
    limiter.prepare (spec);

    // every stage of this module is a clip cascade: the rate sets no coefficient they use
    for (auto* stage : { &classStageOut1, &classStageOut2, &classStageIn1, &classStageIn2, &modernStage, &vintageStage, &reductionStageA, &reductionStageB })
        stage->prepare (spec);

    const auto lookAheadSamples = (int) std::round (sampleRate * lookAheadMs / 1000.0);
    for (auto* delay : { &lookAheadDelay, &dryLookAheadDelay })
    {
        delay->prepare (spec, lookAheadSamples);
        delay->setDelay (lookAheadSamples);
        delay->setBypass (true);
    }

    mixer.prepare (spec);
    applyMix();

    outputGain.setCurrentAndTargetGain (settings.outputGain);
    masterGain.setCurrentAndTargetGain (settings.masterGain);
    inputGain.setCurrentAndTargetGain (settings.inputGain);

    reductionStageA.setAmount (0.01f);
    reductionStageB.setAmount (0.01f);
    modernStage.setAmount (0.1f);
    vintageStage.setAmount (0.08f);

    mainBuffer.setSize (numChannels, blockSize);
    detectorBuffer.setSize (numChannels, blockSize);
    levelBuffer.setSize (numChannels, blockSize);

    crestFactorSquared = 1.0f;
    frequenciesPending = false;
    prepared = true;
}

void CompressorModule::reset()
{
    mainEqualiser.reset();
    detectorEqualiser.reset();
    detectorHighpass.reset();
    compressor.reset();
    limiter.reset();
    lookAheadDelay.reset();
    dryLookAheadDelay.reset();
    crestFactorSquared = 1.0f;
}

//==============================================================================
void CompressorModule::setSettings (const Settings& newSettings)
{
    const auto old = std::exchange (settings, newSettings);
    const auto& s = settings;

    // filter frequencies change at the start of the next block, never under a running one
    static constexpr float Settings::*frequencies[] = {
        &Settings::detectorHighpass,
        &Settings::mainLowFrequency,
        &Settings::mainBandOneFrequency,
        &Settings::mainHighFrequency,
        &Settings::mainBandTwoFrequency,
        &Settings::detectorLowFrequency,
        &Settings::detectorBandOneFrequency,
        &Settings::detectorHighFrequency,
        &Settings::detectorBandTwoFrequency
    };
    for (auto frequency : frequencies)
        if (s.*frequency != old.*frequency)
            frequenciesPending = true;

    if (s.inputGain != old.inputGain)
    {
        // the input gain sets the pair of the output class step
        inputGain.setTargetGain (s.inputGain);
        setClassPair (classStageIn1, classStageIn2, s.inputGain, inputClassRange);
    }

    if (s.outputGain != old.outputGain)
    {
        // and the output gain, above 1, the pair of the input class step
        outputGain.setTargetGain (s.outputGain);
        if (s.outputGain > 1.0f)
            setClassPair (classStageOut1, classStageOut2, s.outputGain, outputClassRange);
    }

    if (s.masterGain != old.masterGain)
        masterGain.setTargetGain (s.masterGain);

    if (s.mix != old.mix)
        applyMix();

    if (s.thresholdDb != old.thresholdDb)
        compressor.setThreshold (s.thresholdDb);

    if (s.ratio != old.ratio)
        compressor.setRatio (s.ratio);

    if (s.attackSeconds != old.attackSeconds || s.autoAttack != old.autoAttack)
    {
        compressor.setAutoAttack (s.autoAttack);
        compressor.setAttack (s.attackSeconds * 1000.0f);
    }

    // the jitter's release lasts until the next settings
    const auto releaseMs = s.releaseSeconds * 1000.0f;
    if (s.releaseSeconds != old.releaseSeconds || s.autoRelease != old.autoRelease || plainReleaseMs != releaseMs)
    {
        compressor.setAutoRelease (s.autoRelease);
        setCompressorReleaseTime (releaseMs);
    }

    // a new clipper setting replaces the drifted limiter threshold
    if (s.clipperDb != old.clipperDb)
        limiter.setThreshold (s.clipperDb);
    if (s.clipperReleaseMs != old.clipperReleaseMs)
        limiter.setRelease (s.clipperReleaseMs);
    if (s.clipperDb != old.clipperDb || s.clipperReleaseMs != old.clipperReleaseMs)
        limiter.update();
}

void CompressorModule::applyMix()
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - settings.mix));
}

void CompressorModule::setClassPair (SaturationStage& first, SaturationStage& second, float gain, float range)
{
    auto t = (gain - 1.0f) * 0.6f / (range - 1.0f);
    if (t < 0.001f)
        t = 0.0f;

    first.setAmount (t);
    second.setAmount (0.1f * std::pow (6.0f, t - 0.5f) - classPairOffset);
}

void CompressorModule::setCompressorReleaseTime (float releaseMs)
{
    plainReleaseMs = releaseMs;
    applyPlainRelease();
}

void CompressorModule::applyPlainRelease()
{
    // an extended release stays twice the plain one, so the next attack sample halves it back exactly
    const auto plain = plainReleaseMs;
    compressor.setRelease (compressor.isReleaseExtended() ? 2.0f * plain : plain);
}

void CompressorModule::applyPendingChanges()
{
    if (std::exchange (frequenciesPending, false))
        applyEqualiserFrequencies();
}

void CompressorModule::applyEqualiserFrequencies()
{
    mainEqualiser.setFrequencies (settings.mainLowFrequency, settings.mainBandOneFrequency, settings.mainHighFrequency, settings.mainBandTwoFrequency);
    detectorEqualiser.setFrequencies (settings.detectorLowFrequency, settings.detectorBandOneFrequency, settings.detectorHighFrequency, settings.detectorBandTwoFrequency);
    detectorHighpass.setCutoffFrequency (juce::jlimit (1.0f, 0.499f * (float) sampleRate, settings.detectorHighpass));
}

//==============================================================================
void CompressorModule::applyAutomaticTimes (const juce::AudioBuffer<float>& detector)
{
    const bool autoAttack = compressor.getAutoAttack();
    const bool autoRelease = compressor.getAutoRelease();
    if (! autoAttack && ! autoRelease)
        return;

    // crest factor of the block: a peaky programme gets a short attack and a long release
    float peakSquared = 0.0f;
    double sumOfSquares = 0.0;
    for (int ch = 0; ch < detector.getNumChannels(); ++ch)
    {
        const auto* samples = detector.getReadPointer (ch);
        for (int i = 0; i < detector.getNumSamples(); ++i)
        {
            const auto square = samples[i] * samples[i];
            peakSquared = juce::jmax (peakSquared, square);
            sumOfSquares += square;
        }
    }

    const auto count = detector.getNumChannels() * detector.getNumSamples();
    const auto meanSquare = count > 0 ? (float) (sumOfSquares / count) : 0.0f;
    const auto blockCrest = meanSquare > 1.0e-12f ? juce::jmax (1.0f, peakSquared / meanSquare) : 1.0f;
    const auto smoothing = std::exp (-(float) count / (float) (crestAveragingMs * 0.001 * sampleRate * juce::jmax (1, detector.getNumChannels())));
    crestFactorSquared = smoothing * crestFactorSquared + (1.0f - smoothing) * blockCrest;

    const auto attackMs = 2.0f * crestAveragingMs / crestFactorSquared;
    if (autoAttack)
        compressor.setAttack (attackMs);
    if (autoRelease)
        compressor.setRelease (2.0f * crestAveragingMs - attackMs);
}

void CompressorModule::detectLevels (const juce::AudioBuffer<float>& detector, juce::AudioBuffer<float>& levels)
{
    const auto channels = juce::jmin (detector.getNumChannels(), levels.getNumChannels());
    const auto n = juce::jmin (detector.getNumSamples(), levels.getNumSamples());
    const auto thresholdDb = compressor.getThresholdDb();

    if (compressor.getAutoRelease())
    {
        for (int ch = 0; ch < channels; ++ch)
            compressor.detectUntil (ch, detector.getReadPointer (ch), levels.getWritePointer (ch), 0, n, [] (float, bool) { return false; });
        return;
    }

    // a level just over the threshold holds the gain longer: the release doubles until the next attack
    const DecibelWindow holdWindow (thresholdDb, thresholdDb + 3.0);
    const auto holds = [&holdWindow, thresholdDb] (float level)
    {
        switch (holdWindow.place (level))
        {
            case DecibelWindow::Place::inside: return true;
            case DecibelWindow::Place::below:
            case DecibelWindow::Place::above: return false;
            case DecibelWindow::Place::atEdge: break;
        }
        const auto overThreshold = DecibelWindow::toDecibels (level) - thresholdDb;
        return overThreshold >= 0.0f && overThreshold < 3.0f;
    };

    // after a sample: a release in the window doubles the release time, an attack takes the plain
    // time back
    const auto followRelease = [this, &holds] (float level)
    {
        if (compressor.isReleasing())
        {
            if (! compressor.isReleaseExtended() && holds (level))
            {
                compressor.setReleaseExtended (true);
                compressor.setRelease (2.0f * plainReleaseMs);
            }
        }
        else if (compressor.isReleaseExtended())
        {
            compressor.setReleaseExtended (false);
            compressor.setRelease (plainReleaseMs);
        }
    };

    // Channel after channel, the detector runs on until a sample that may change the release: an
    // attack while it is extended, or a release at a level not plainly outside the window while it
    // is not. That sample takes the full test, which leaves every other sample as it is.
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* input = detector.getReadPointer (ch);
        auto* channelLevels = levels.getWritePointer (ch);
        for (int i = 0; i < n;)
        {
            const bool extended = compressor.isReleaseExtended();
            i = compressor.detectUntil (ch, input, channelLevels, i, n, [extended, &holdWindow] (float level, bool releasing)
                                        { return extended ? ! releasing : releasing & ! (holdWindow.isBelow (level) | holdWindow.isAbove (level)); });
            followRelease (channelLevels[i - 1]);
        }
    }
}

void CompressorModule::compress (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& detector)
{
    const auto channels = main.getNumChannels();
    const auto n = main.getNumSamples();
    const auto ceiling = std::pow (10.0f, -(settings.gainReductionLimitDb + 0.2f) / 20.0f);

    // the detector's levels first; the gains then follow from the levels alone
    levelBuffer.setSize (channels, n, false, false, true);
    detectLevels (detector, levelBuffer);

    const auto law = GainLawSoftKnee::makeLaw (compressor.getThresholdDb(), compressor.getThresholdLinear(), compressor.getThresholdInverse(), compressor.getRatio(),
                                               compressor.getRatioInverse(), settings.kneeDb);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* gains = levelBuffer.getWritePointer (ch);
        auto* samples = main.getWritePointer (ch);
        GainLawSoftKnee::fromLevels (gains, n, law);

        // the ceiling limits the reduction; at -100 dB and below the gain is 0
        for (int i = 0; i < n; ++i)
        {
            auto gain = juce::jmax (gains[i], ceiling);
            gain = gain <= 1.0e-5f ? 0.0f : gain;
            gains[i] = gain;
            samples[i] *= juce::jmin (gain, 1.0f);
        }

        if (settings.vintage)
            renderReductionStages (samples, gains, n);
    }

    if (channels > 0 && n > 0)
        compressor.setLastGain (levelBuffer.getSample (channels - 1, n - 1));
}

void CompressorModule::renderReductionStages (float* samples, const float* gains, int n)
{
    // saturation that follows the reduction, its amounts jittered sample by sample
    for (int i = 0; i < n; ++i)
    {
        const auto r = (2.0f * random.nextFloat() - 1.0f) * 0.01f;
        const auto reductionDb = DecibelWindow::toDecibels (gains[i]);
        reductionStageA.setAmount (juce::jmin (-0.75f * reductionDb, 30.0f) * (1.0f + r) / 100.0f);
        reductionStageB.setAmount (juce::jmin (-1.25f * reductionDb, 50.0f) * (1.0f + r) / 100.0f);
        reductionStageA.render (samples[i]);
        reductionStageB.render (samples[i]);
    }
}

void CompressorModule::renderClassStage (juce::AudioBuffer<float>& buffer, ClassStage selector, SaturationStage& one, SaturationStage& two)
{
    SaturationStage* stage = selector == ClassStage::first ? &one : (selector == ClassStage::second ? &two : nullptr);
    if (stage == nullptr)
        return;

    StageRendering::channelByChannel (*stage, juce::dsp::AudioBlock<float> (buffer));
}

void CompressorModule::applyLimiterDrift()
{
    limiterDrift = driftSource.nextDrift();
    if (limiterDrift == previousLimiterDrift)
        return;

    const auto now = (double) driftSource.nowMs();
    if (now - lastLimiterDriftMs < (limiterDriftIntervalSpread * limiterDrift + 1.0) * limiterDriftIntervalMs)
        return;

    limiter.setThreshold ((limiterDriftDepth * limiterDrift + 1.0f) * settings.clipperDb);
    limiter.update();
    previousLimiterDrift = limiterDrift;
    lastLimiterDriftMs = now;
}

//==============================================================================
void CompressorModule::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared)
        return;

    juce::ScopedNoDenormals noDenormals;
    applyPendingChanges();

    const int channels = juce::jmin (buffer.getNumChannels(), numChannels);
    const int n = buffer.getNumSamples();
    if (n == 0 || channels == 0)
        return;

    // the prepared channels only: the detector and the filters hold state for those
    juce::AudioBuffer<float> io (buffer.getArrayOfWritePointers(), channels, n);

    auto& main = mainBuffer;
    auto& detector = detectorBuffer;
    main.setSize (channels, n, false, false, true);
    detector.setSize (channels, n, false, false, true);
    for (int ch = 0; ch < channels; ++ch)
    {
        main.copyFrom (ch, 0, io, ch, 0, n);
        detector.copyFrom (ch, 0, io, ch, 0, n);
    }

    inputGain.process (main);
    renderClassStage (main, settings.inputClass, classStageOut1, classStageOut2);

    mainEqualiser.process (main, settings.mainSections);

    if (settings.detectorHighpass >= 10.0f)
    {
        juce::dsp::AudioBlock<float> block (detector);
        detectorHighpass.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    detectorEqualiser.process (detector, settings.detectorSections);

    if (! settings.linked && channels == 2)
        detector.copyFrom (0, 0, detector, 1, 0, n);

    // look-ahead: the main path runs late, so the detector sees every peak before its gain is applied
    const bool lookAhead = settings.lookAhead;
    lookAheadDelay.setBypass (! lookAhead);
    dryLookAheadDelay.setBypass (! lookAhead);
    lookAheadDelay.process (main);

    applyAutomaticTimes (detector);
    compress (main, detector);

    const bool vintageColour = settings.vintage;
    auto& colourStage = vintageColour ? vintageStage : modernStage;
    StageRendering::channelByChannel (colourStage, juce::dsp::AudioBlock<float> (main));
    OutputGain::applyGain (main, vintageColour ? vintageTrim : modernTrim);

    applyLimiterDrift();

    outputGain.process (main);
    renderClassStage (main, settings.outputClass, classStageIn1, classStageIn2);

    juce::dsp::AudioBlock<float> mainBlock (main);
    limiter.process (juce::dsp::ProcessContextReplacing<float> (mainBlock));

    mixer.loadWetSamples (settings.internalSideChain ? detector : main);
    dryLookAheadDelay.process (io);
    mixer.process (io);

    masterGain.process (io);
}
