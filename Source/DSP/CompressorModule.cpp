#include "DSP/CompressorModule.h"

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

enum class Effect
{
    stored,
    resetsCounter,
    detectorHighpass,
    outputGain,
    inputGain,
    masterGain,
    mix,
    threshold,
    ratio,
    attack,
    release,
    autoAttack,
    autoRelease,
    limiterThreshold,
    limiterRelease,
    equaliserFrequency
};

struct ParameterEntry
{
    const juce::String& id;
    std::atomic<float> CompressorModule::*value;
    Effect effect;
};

float toDecibels (float gain) noexcept
{
    return gain > 0.0f ? juce::jmax (20.0f * std::log10 (gain), -100.0f) : -100.0f;
}
} // namespace

CompressorModule::CompressorModule()
{
    for (auto* stage : { &classStageOut1, &classStageOut2, &classStageIn1, &classStageIn2, &modernStage, &vintageStage, &reductionStageA, &reductionStageB })
        stage->setCascadeMode (SaturationStage::clipCascade);

    compressor.setLevelCalculationType (Compressor<float>::LevelCalculationType::peak);
    limiter.setThreshold (0.0f);
    limiter.setRelease (100.0f);
    limiter.update();

    detectorHighpass.setType (juce::dsp::StateVariableTPTFilterType::highpass);

    inputGain.setCurrentAndTargetGain (inputGainValue.load());
    outputGain.setCurrentAndTargetGain (outputGainValue.load());
    masterGain.setCurrentAndTargetGain (masterGainValue.load());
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
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - mix.load()));

    outputGain.setCurrentAndTargetGain (outputGainValue.load());
    masterGain.setCurrentAndTargetGain (masterGainValue.load());
    inputGain.setCurrentAndTargetGain (inputGainValue.load());

    reductionStageA.setAmount (0.01f);
    reductionStageB.setAmount (0.01f);
    modernStage.setAmount (0.1f);
    vintageStage.setAmount (0.08f);

    mainBuffer.setSize (numChannels, blockSize);
    detectorBuffer.setSize (numChannels, blockSize);

    crestFactorSquared = 1.0f;
    pendingFrequencies.store (0);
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
void CompressorModule::parameterChanged (const juce::String& parameterID, float newValue)
{
    static const ParameterEntry entries[] = {
        { paramHighpass, &CompressorModule::highpass, Effect::detectorHighpass },
        { paramOutputGain, &CompressorModule::outputGainValue, Effect::outputGain },
        { paramInputGain, &CompressorModule::inputGainValue, Effect::inputGain },
        { paramMix, &CompressorModule::mix, Effect::mix },
        { paramBypassButton, &CompressorModule::bypassButton, Effect::resetsCounter },
        { paramPresetMenuIndexStorer, &CompressorModule::presetMenuIndexStorer, Effect::stored },
        { paramThreshold, &CompressorModule::threshold, Effect::threshold },
        { paramRatio, &CompressorModule::ratio, Effect::ratio },
        { paramAttackTime, &CompressorModule::attackTime, Effect::attack },
        { paramReleaseTime, &CompressorModule::releaseTime, Effect::release },
        { paramGainReductionLimeter, &CompressorModule::gainReductionLimit, Effect::stored },
        { paramKnee, &CompressorModule::knee, Effect::stored },
        { paramInLowpassShelfingGainSlider, &CompressorModule::inLowpassShelfingGain, Effect::stored },
        { paramInternalSCButton, &CompressorModule::internalSCButton, Effect::stored },
        { paramCompColourStateSlider, &CompressorModule::compColourState, Effect::stored },
        { paramClipperReleaseSlider, &CompressorModule::clipperRelease, Effect::limiterRelease },
        { paramModernVintageButton, &CompressorModule::modernVintageButton, Effect::stored },
        { paramInLowpassShelfingFrequencySlider, &CompressorModule::inLowpassShelfingFrequency, Effect::equaliserFrequency },
        { paramInHighpassShelfingGainSlider, &CompressorModule::inHighpassShelfingGain, Effect::stored },
        { paramInHighpassShelfingFrequencySlider, &CompressorModule::inHighpassShelfingFrequency, Effect::equaliserFrequency },
        { paramShelfingFilterSwitch, &CompressorModule::shelfingFilterSwitch, Effect::stored },
        { paramAutoReleaseButton, &CompressorModule::autoReleaseButton, Effect::autoRelease },
        { paramAutoAttackButton, &CompressorModule::autoAttackButton, Effect::autoAttack },
        { paramMasterGain, &CompressorModule::masterGainValue, Effect::masterGain },
        { paramInClassSlider, &CompressorModule::inClass, Effect::stored },
        { paramOutClassSlider, &CompressorModule::outClass, Effect::stored },
        { paramLookAheadButton, &CompressorModule::lookAheadButton, Effect::stored },
        { paramLinkUnlinkButton, &CompressorModule::linkUnlinkButton, Effect::stored },
        { paramGuiSwitchButton, &CompressorModule::guiSwitchButton, Effect::stored },
        { paramScLowpassShelfingFrequencySlider, &CompressorModule::scLowpassShelfingFrequency, Effect::equaliserFrequency },
        { paramScHighpassShelfingFrequencySlider, &CompressorModule::scHighpassShelfingFrequency, Effect::equaliserFrequency },
        { paramScLowpassShelfingGainSlider, &CompressorModule::scLowpassShelfingGain, Effect::stored },
        { paramScHighpassShelfingGainSlider, &CompressorModule::scHighpassShelfingGain, Effect::stored },
        { paramInBandpassOneFreq, &CompressorModule::inBandpassOneFreq, Effect::equaliserFrequency },
        { paramInBandpassTwoFreq, &CompressorModule::inBandpassTwoFreq, Effect::equaliserFrequency },
        { paramScBandpassOneFreq, &CompressorModule::scBandpassOneFreq, Effect::equaliserFrequency },
        { paramScBandpassTwoFreq, &CompressorModule::scBandpassTwoFreq, Effect::equaliserFrequency },
        { paramInBandpassOneGain, &CompressorModule::inBandpassOneGain, Effect::stored },
        { paramInBandpassTwoGain, &CompressorModule::inBandpassTwoGain, Effect::stored },
        { paramScBandpassOneGain, &CompressorModule::scBandpassOneGain, Effect::stored },
        { paramScBandpassTwoGain, &CompressorModule::scBandpassTwoGain, Effect::stored },
        { paramInBandpassOneSwitch, &CompressorModule::inBandpassOneSwitch, Effect::stored },
        { paramInBandpassTwoSwitch, &CompressorModule::inBandpassTwoSwitch, Effect::stored },
        { paramScBandpassOneSwitch, &CompressorModule::scBandpassOneSwitch, Effect::stored },
        { paramScBandpassTwoSwitch, &CompressorModule::scBandpassTwoSwitch, Effect::stored },
        { paramInLowpassBandpassOnOffButton, &CompressorModule::inLowpassBandpassOnOff, Effect::stored },
        { paramInHighpassBandpassOnOffButton, &CompressorModule::inHighpassBandpassOnOff, Effect::stored },
        { paramScLowpassBandpassOnOffButton, &CompressorModule::scLowpassBandpassOnOff, Effect::stored },
        { paramScHighpassBandpassOnOffButton, &CompressorModule::scHighpassBandpassOnOff, Effect::stored },
        { paramClipperSlider, &CompressorModule::clipper, Effect::limiterThreshold },
    };

    for (const auto& entry : entries)
    {
        if (parameterID != entry.id)
            continue;

        (this->*entry.value).store (newValue);
        changeCount.fetch_add (1);

        switch (entry.effect)
        {
            case Effect::stored:
                break;
            case Effect::resetsCounter:
                changeCount.store (0);
                break;
            case Effect::detectorHighpass:
            case Effect::equaliserFrequency:
                pendingFrequencies.store (1);
                break;
            case Effect::outputGain:
                // the output gain sets the pair that the input class step uses
                outputGain.setTargetGain (newValue);
                if (newValue > 1.0f)
                    setClassPair (classStageOut1, classStageOut2, newValue, outputClassRange);
                break;
            case Effect::inputGain:
                // and the input gain sets the pair of the output class step
                inputGain.setTargetGain (newValue);
                setClassPair (classStageIn1, classStageIn2, newValue, inputClassRange);
                break;
            case Effect::masterGain:
                masterGain.setTargetGain (newValue);
                break;
            case Effect::mix:
                mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - newValue));
                break;
            case Effect::threshold:
                compressor.setThreshold (newValue);
                break;
            case Effect::ratio:
                compressor.setRatio (newValue);
                break;
            case Effect::attack:
                compressor.setAttack (newValue * 1000.0f);
                break;
            case Effect::release:
                setCompressorReleaseTime (newValue * 1000.0f);
                break;
            case Effect::autoAttack:
                compressor.setAutoAttack (newValue != 0.0f);
                compressor.setAttack (attackTime.load() * 1000.0f);
                break;
            case Effect::autoRelease:
                compressor.setAutoRelease (newValue != 0.0f);
                applyPlainRelease();
                break;
            case Effect::limiterThreshold:
                limiter.setThreshold (newValue);
                limiter.update();
                break;
            case Effect::limiterRelease:
                limiter.setRelease (newValue);
                limiter.update();
                break;
        }
        return;
    }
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
    plainReleaseMs.store (releaseMs);
    applyPlainRelease();
}

void CompressorModule::applyPlainRelease()
{
    // an extended release stays twice the plain one, so the next attack sample halves it back exactly
    const auto plain = plainReleaseMs.load();
    compressor.setRelease (compressor.isReleaseExtended() ? 2.0f * plain : plain);
}

void CompressorModule::applyPendingChanges()
{
    if (pendingFrequencies.exchange (0) != 0)
        applyEqualiserFrequencies();
}

void CompressorModule::applyEqualiserFrequencies()
{
    mainEqualiser.setFrequencies (inLowpassShelfingFrequency.load(), inBandpassOneFreq.load(), inHighpassShelfingFrequency.load(), inBandpassTwoFreq.load());
    detectorEqualiser.setFrequencies (scLowpassShelfingFrequency.load(), scBandpassOneFreq.load(), scHighpassShelfingFrequency.load(), scBandpassTwoFreq.load());
    detectorHighpass.setCutoffFrequency (juce::jlimit (1.0f, 0.499f * (float) sampleRate, highpass.load()));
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

float CompressorModule::computeGain (float level) const noexcept
{
    const auto kneeDb = knee.load();
    const auto ratioValue = compressor.getRatio();

    if (kneeDb > 0.0f && ratioValue > 1.0f)
    {
        const auto thresholdDb = compressor.getThresholdDb();
        const auto lower = thresholdDb - 0.5f * kneeDb;
        const auto upper = thresholdDb + 0.5f * kneeDb;
        const auto levelDb = toDecibels (level);
        const auto span = juce::jmin (upper, 0.0f) - lower;

        // inside the knee the gain falls with half the full slope in dB
        if (levelDb > lower && levelDb < upper && span > 0.0f)
        {
            const auto lowerLevel = std::pow (10.0f, lower / 20.0f);
            if (lowerLevel > level)
                return 1.0f;
            return std::pow (level / lowerLevel, (compressor.getRatioInverse() - 1.0f) * (thresholdDb - lower) / span);
        }
    }

    return compressor.computeGain (level);
}

void CompressorModule::compress (juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& detector)
{
    const auto thresholdDb = compressor.getThresholdDb();
    const auto ceiling = std::pow (10.0f, -(gainReductionLimit.load() + 0.2f) / 20.0f);
    const bool programRelease = ! compressor.getAutoRelease();
    const bool vintage = modernVintageButton.load() > 0.5f;

    for (int ch = 0; ch < main.getNumChannels(); ++ch)
    {
        const auto* detectorSamples = detector.getReadPointer (ch);
        auto* samples = main.getWritePointer (ch);

        for (int i = 0; i < main.getNumSamples(); ++i)
        {
            const auto level = compressor.processDetector (ch, detectorSamples[i]);

            if (programRelease)
            {
                // a level just over the threshold holds the gain longer: the release doubles until the next attack
                const auto overThreshold = toDecibels (level) - thresholdDb;
                if (compressor.isReleasing())
                {
                    if (! compressor.isReleaseExtended() && overThreshold >= 0.0f && overThreshold < 3.0f)
                    {
                        compressor.setReleaseExtended (true);
                        compressor.setRelease (2.0f * plainReleaseMs.load());
                    }
                }
                else if (compressor.isReleaseExtended())
                {
                    compressor.setReleaseExtended (false);
                    compressor.setRelease (plainReleaseMs.load());
                }
            }

            // the ceiling limits the reduction; at -100 dB and below the gain is 0
            auto gain = juce::jmax (computeGain (level), ceiling);
            if (gain <= 1.0e-5f)
                gain = 0.0f;
            compressor.setLastGain (gain);
            samples[i] *= juce::jmin (gain, 1.0f);

            if (vintage)
            {
                const auto r = (2.0f * random.nextFloat() - 1.0f) * 0.01f;
                const auto reductionDb = toDecibels (gain);
                reductionStageA.setAmount (juce::jmin (-0.75f * reductionDb, 30.0f) * (1.0f + r) / 100.0f);
                reductionStageB.setAmount (juce::jmin (-1.25f * reductionDb, 50.0f) * (1.0f + r) / 100.0f);
                reductionStageA.render (samples[i]);
                reductionStageB.render (samples[i]);
            }
        }
    }
}

void CompressorModule::renderClassStage (juce::AudioBuffer<float>& buffer, float selector, SaturationStage& one, SaturationStage& two)
{
    SaturationStage* stage = selector == 1.0f ? &one : (selector == 2.0f ? &two : nullptr);
    if (stage == nullptr)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        stage->renderBlock (buffer.getWritePointer (ch), buffer.getNumSamples());
}

void CompressorModule::applyLimiterDrift()
{
    limiterDrift = driftSource.nextDrift();
    if (limiterDrift == previousLimiterDrift)
        return;

    const auto now = (double) driftSource.nowMs();
    if (now - lastLimiterDriftMs < (limiterDriftIntervalSpread * limiterDrift + 1.0) * limiterDriftIntervalMs)
        return;

    limiter.setThreshold ((limiterDriftDepth * limiterDrift + 1.0f) * clipper.load());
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
    renderClassStage (main, inClass.load(), classStageOut1, classStageOut2);

    mainEqualiser.process (main, { inLowpassBandpassOnOff.load() != 0.0f, inBandpassOneSwitch.load() != 0.0f, inLowpassShelfingGain.load(), inBandpassOneGain.load(), inHighpassBandpassOnOff.load() != 0.0f, inBandpassTwoSwitch.load() != 0.0f, inHighpassShelfingGain.load(), inBandpassTwoGain.load() });

    if (highpass.load() >= 10.0f)
    {
        juce::dsp::AudioBlock<float> block (detector);
        detectorHighpass.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    detectorEqualiser.process (detector, { scLowpassBandpassOnOff.load() != 0.0f, scBandpassOneSwitch.load() != 0.0f, scLowpassShelfingGain.load(), scBandpassOneGain.load(), scHighpassBandpassOnOff.load() != 0.0f, scBandpassTwoSwitch.load() != 0.0f, scHighpassShelfingGain.load(), scBandpassTwoGain.load() });

    if (linkUnlinkButton.load() == 0.0f && channels == 2)
        detector.copyFrom (0, 0, detector, 1, 0, n);

    // look-ahead: the main path runs late, so the detector sees every peak before its gain is applied
    const bool lookAhead = lookAheadButton.load() > 0.5f;
    lookAheadDelay.setBypass (! lookAhead);
    dryLookAheadDelay.setBypass (! lookAhead);
    lookAheadDelay.process (main);

    applyAutomaticTimes (detector);
    compress (main, detector);

    const bool vintageColour = modernVintageButton.load() != 0.0f;
    auto& colourStage = vintageColour ? vintageStage : modernStage;
    for (int ch = 0; ch < channels; ++ch)
        colourStage.renderBlock (main.getWritePointer (ch), n);
    main.applyGain (vintageColour ? vintageTrim : modernTrim);

    applyLimiterDrift();

    outputGain.process (main);
    renderClassStage (main, outClass.load(), classStageIn1, classStageIn2);

    juce::dsp::AudioBlock<float> mainBlock (main);
    limiter.process (juce::dsp::ProcessContextReplacing<float> (mainBlock));

    mixer.loadWetSamples (internalSCButton.load() != 0.0f ? detector : main);
    dryLookAheadDelay.process (io);
    mixer.process (io);

    masterGain.process (io);
}
