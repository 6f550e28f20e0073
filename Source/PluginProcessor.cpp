#include "PluginProcessor.h"
#include "Presets/PresetManager.h"
#include "PluginEditor.h"

//==============================================================================
const juce::String FilterSetVessinAudioProcessor::paramLowCutoff { "lcut" };
const juce::String FilterSetVessinAudioProcessor::paramHighCutoff { "hcut" };
const juce::String FilterSetVessinAudioProcessor::paramLowcutSteppedSlider { "lcutstpslr" };
const juce::String FilterSetVessinAudioProcessor::paramHighcutSteppedSlider { "hcutstpslr" };
const juce::String FilterSetVessinAudioProcessor::paramNotchPeakOne { "np1" };
const juce::String FilterSetVessinAudioProcessor::paramNotchPeakTwo { "np2" };
const juce::String FilterSetVessinAudioProcessor::paramOnOffToggle { "onoff" };
const juce::String FilterSetVessinAudioProcessor::paramRangeInOutOneSlider { "rio1" };
const juce::String FilterSetVessinAudioProcessor::paramRangeInOutTwoSlider { "rio2" };
const juce::String FilterSetVessinAudioProcessor::paramRangeOneState { "range1" };
const juce::String FilterSetVessinAudioProcessor::paramRangeTwoState { "range2" };
const juce::String FilterSetVessinAudioProcessor::paramNotchPeakOneState { "np1st" };
const juce::String FilterSetVessinAudioProcessor::paramNotchPeakTwoState { "np2st" };
const juce::String FilterSetVessinAudioProcessor::paramPresetMenuIndexStorer { "patch" };
const juce::String FilterSetVessinAudioProcessor::paramMixKnob { "mix" };
const juce::String FilterSetVessinAudioProcessor::paramLowCutResonance { "lcutres" };
const juce::String FilterSetVessinAudioProcessor::paramHighCutResonance { "hcutres" };
const juce::String FilterSetVessinAudioProcessor::paramMainOutVol { "moutvol" };
const juce::String FilterSetVessinAudioProcessor::paramOversamplingButton { "x2" };
const juce::String FilterSetVessinAudioProcessor::paramDriveSlider { "drive" };
const juce::String FilterSetVessinAudioProcessor::paramAttackSliderOne { "attack" };
const juce::String FilterSetVessinAudioProcessor::paramReleaseSliderOne { "release" };
const juce::String FilterSetVessinAudioProcessor::paramAmountSliderOne { "amount" };
const juce::String FilterSetVessinAudioProcessor::paramAttackSliderTwo { "attack2" };
const juce::String FilterSetVessinAudioProcessor::paramReleaseSliderTwo { "release2" };
const juce::String FilterSetVessinAudioProcessor::paramAmountSliderTwo { "amount2" };
const juce::String FilterSetVessinAudioProcessor::paramEnvelopeSwitch { "envsw" };
const juce::String FilterSetVessinAudioProcessor::paramEnvelopeSwitch2 { "envsw2" };
const juce::String FilterSetVessinAudioProcessor::paramLowcutOnOffButton { "lconoff" };
const juce::String FilterSetVessinAudioProcessor::paramHighcutOnOffButton { "hconoff" };
const juce::String FilterSetVessinAudioProcessor::paramEnvSpeedOne { "envsp1" };
const juce::String FilterSetVessinAudioProcessor::paramEnvSpeedTwo { "envsp2" };
const juce::String FilterSetVessinAudioProcessor::paramOversamplingTypeSlider { "oversampletype" };
const juce::String FilterSetVessinAudioProcessor::paramPhaseFlipButtonForDry { "dphase" };
const juce::String FilterSetVessinAudioProcessor::paramPhaseFlipButtonForWet { "wphase" };
const juce::String FilterSetVessinAudioProcessor::paramLowcutFilterSlopeSlider { "lcslope" };
const juce::String FilterSetVessinAudioProcessor::paramHighcutFilterSlopeSlider { "hcslope" };
const juce::String FilterSetVessinAudioProcessor::paramDrivePosSlider { "drvpos" };
const juce::String FilterSetVessinAudioProcessor::paramRangeOneOnOffButton { "range1sw" };
const juce::String FilterSetVessinAudioProcessor::paramRangeTwoOnOffButton { "range2sw" };
const juce::String FilterSetVessinAudioProcessor::paramOverDriveButton { "overdrv" };
const juce::String FilterSetVessinAudioProcessor::paramWetDelaySlider { "wetdly" };
const juce::String FilterSetVessinAudioProcessor::paramSideChainButton { "sidechain" };
const juce::String FilterSetVessinAudioProcessor::paramSteppedButton { "stepped" };
const juce::String FilterSetVessinAudioProcessor::paramEnvOneOnOffButton { "env1onoff" };
const juce::String FilterSetVessinAudioProcessor::paramEnvTwoOnOffButton { "env2onoff" };
const juce::String FilterSetVessinAudioProcessor::paramPeakTypeOneButton { "peaktype1" };
const juce::String FilterSetVessinAudioProcessor::paramPeakTypeTwoButton { "peaktype2" };
const juce::String FilterSetVessinAudioProcessor::paramEnvLevelLowcutSlider { "envtunelowcut" };
const juce::String FilterSetVessinAudioProcessor::paramEnvLevelHighcutSlider { "envtunehighcut" };
const juce::String FilterSetVessinAudioProcessor::paramMuButton { "mubtn" };
const juce::String FilterSetVessinAudioProcessor::paramDelayPosButton { "delaypos" };

const juce::String& FilterSetVessinAudioProcessor::getParameterID (Param p)
{
    // in declaration order, matching Param
    static const std::array<const juce::String*, ParameterTable::numParameters> ids { { &paramLowCutoff, &paramHighCutoff, &paramLowcutSteppedSlider, &paramHighcutSteppedSlider, &paramNotchPeakOne, &paramNotchPeakTwo, &paramOnOffToggle, &paramRangeInOutOneSlider, &paramRangeInOutTwoSlider, &paramRangeOneState, &paramRangeTwoState, &paramNotchPeakOneState, &paramNotchPeakTwoState, &paramPresetMenuIndexStorer, &paramMixKnob, &paramLowCutResonance, &paramHighCutResonance, &paramMainOutVol, &paramOversamplingButton, &paramDriveSlider, &paramAttackSliderOne, &paramReleaseSliderOne, &paramAmountSliderOne, &paramAttackSliderTwo, &paramReleaseSliderTwo, &paramAmountSliderTwo, &paramEnvelopeSwitch, &paramEnvelopeSwitch2, &paramLowcutOnOffButton, &paramHighcutOnOffButton, &paramEnvSpeedOne, &paramEnvSpeedTwo, &paramOversamplingTypeSlider, &paramPhaseFlipButtonForDry, &paramPhaseFlipButtonForWet, &paramLowcutFilterSlopeSlider, &paramHighcutFilterSlopeSlider, &paramDrivePosSlider, &paramRangeOneOnOffButton, &paramRangeTwoOnOffButton, &paramOverDriveButton, &paramWetDelaySlider, &paramSideChainButton, &paramSteppedButton, &paramEnvOneOnOffButton, &paramEnvTwoOnOffButton, &paramPeakTypeOneButton, &paramPeakTypeTwoButton, &paramEnvLevelLowcutSlider, &paramEnvLevelHighcutSlider, &paramMuButton, &paramDelayPosButton } };
    return *ids[(size_t) p];
}

//==============================================================================
namespace
{
float decibelsToGainOrZero (double dB, double floorDb = -100.0)
{
    return dB <= floorDb ? 0.0f : (float) std::pow (10.0, dB / 20.0);
}

// the drive modules' gain rule: v + (w - v) * k / 10 with v = 10^-0.95 and w = 10^0.3
float moduleGain (double k)
{
    const auto v = std::pow (10.0, -0.95), w = std::pow (10.0, 0.3);
    return (float) (v + (w - v) * k / 10.0);
}

// every filter design stays below the Nyquist frequency: sampleRate / 2.205 is 20 kHz at 44.1 kHz
float designCeiling (int sampleRate) { return (float) sampleRate / 2.205f; }

// the highest frequency any high-cut filter is designed at
float highCutCeiling (float upperLimit, int sampleRate) { return juce::jmax (40.0f, juce::jmin (upperLimit, designCeiling (sampleRate))); }

// the low cut reaches 7.5 kHz, above the Nyquist frequency of the lowest sample rates
float lowCutCeiling (float maximum, int sampleRate) { return juce::jmax (20.0f, juce::jmin (maximum, designCeiling (sampleRate))); }

// the host's samples may be non-finite or absurdly loud; either would stick in filter and
// detector states, so they are silenced or held to +80 dBFS before anything reads them
void sanitiseInput (juce::AudioBuffer<float>& buffer, int numSamples)
{
    constexpr float limit = 1.0e4f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            x[i] = std::isfinite (x[i]) ? juce::jlimit (-limit, limit, x[i]) : 0.0f;
    }
}

// all samples of channel 0, then channel 1, ...
void renderChannelByChannel (Selk& stage, float* const* channels, int numChannels, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
        stage.renderBlock (channels[ch], numSamples);
}

// Clip-cascade stages keep no state, so rendering them stage by stage over whole channels gives
// the same samples as chaining them sample by sample, and lets the curve run vectorised.
void renderStatelessStages (std::initializer_list<Selk*> stages, juce::dsp::AudioBlock<float> block)
{
    for (auto* stage : stages)
    {
        jassert (stage->getCascadeMode() == 0);
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            stage->renderBlock (block.getChannelPointer (ch), (int) block.getNumSamples());
    }
}

template <typename Render>
void renderSampleBySample (juce::dsp::AudioBlock<float> block, Render&& render)
{
    const auto channels = (int) block.getNumChannels();
    for (size_t i = 0; i < block.getNumSamples(); ++i)
        for (int ch = 0; ch < channels; ++ch)
            render (block.getChannelPointer ((size_t) ch)[i]);
}
} // namespace

//==============================================================================
FilterSetVessinAudioProcessor::FilterSetVessinAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, &undoManager, "Vessin_Filter_Set", createParameterLayout())
    , dravik()
{
    // DSP objects sized from the default (stereo) layout
    const auto outputs = getMainOutputChannels();
    for (auto& module : tamsk)
        module = std::make_unique<TamskModule> (outputs, 0, 0);

    oversamplerChannels = juce::jmax (1, getMainInputChannels());
    for (size_t k = 0; k < 3; ++k)
    {
        const auto order = k + 1; // x2, x4, x8
        oversamplersOne[k] = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) oversamplerChannels, order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
        oversamplersTwo[k] = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) oversamplerChannels, order, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    }

    for (auto& info : ParameterTable::all())
        parameters.addParameterListener (info.id, this);

    buildFixedConfiguration();
    setDriftSource (nullptr, nullptr);

    // the preset list, and the preset at position `patch` as the start-up state of both A/B slots;
    // the build's LV2 manifest writer constructs the processor too, and has no business with presets
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    if (executable != "juce_lv2_helper")
    {
        systemConfig = std::make_unique<SystemConfig>();
        presetList = presetManager.fullScan();
        PresetManager::loadStartupPreset (presetList, (int) getMirror (Param::patch), *this, stateSlotA, stateSlotB);
    }
    activeStateSlot = 0;

    wrapperTypeName = getWrapperTypeDescription (wrapperType);
    operatingSystemName = juce::SystemStats::getOperatingSystemName();
}

FilterSetVessinAudioProcessor::~FilterSetVessinAudioProcessor()
{
    for (auto& info : ParameterTable::all())
        parameters.removeParameterListener (info.id, this);
}

void FilterSetVessinAudioProcessor::buildFixedConfiguration()
{
    // saturation curves and amounts
    inputColour.setCascadeMode (1);
    inputColour.setAmount (0.1f);
    colourA.setAmount (0.1f);
    colourB.setAmount (0.022f);
    resonanceBranch.setAmount (1.0f);
    crosstalkStage.setAmount (0.606f);
    mojoA1.setAmount (0.1922f);
    mojoB1.setAmount (0.1922f);
    mojoA2.setCascadeMode (1);
    mojoB2.setCascadeMode (1);
    mojoA2.setAmount (0.0172f);
    mojoB2.setAmount (0.0172f);

    // the state-variable filters of the slopes and of the crosstalk
    highPassA.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highPassB.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lowPassA.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPassB.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    crosstalkLowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    crosstalkHighPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    crosstalkLowPass.setResonance (0.70710677f);
    crosstalkHighPass.setResonance (0.70710677f);

    // the bank starts with the bypass flags of the default slopes
    updateLowCutBypass();
    updateHighCutBypass();

    limiter.setThreshold (-0.5f);
    limiter.setRelease (1.0f);
    limiter.update();

    filterBank.prepare (44100.0, 1024, 1);
}

juce::AudioProcessorValueTreeState::ParameterLayout FilterSetVessinAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto& info : ParameterTable::all())
    {
        const auto p = info.param;
        juce::NormalisableRange<float> range (info.minimum, info.maximum, info.interval, info.skew);

        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel (info.spaceLabel ? " " : "")
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withStringFromValueFunction ([p] (float v, int)
                                                            { return ParameterTable::valueToText (p, v); })
                              .withValueFromStringFunction ([p] (const juce::String& t)
                                                            { return ParameterTable::textToValue (p, t); });

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { info.id, 1 },
                                                                 juce::translate (info.name),
                                                                 range,
                                                                 getMirror (p),
                                                                 attributes));
    }

    return layout;
}

//==============================================================================
int FilterSetVessinAudioProcessor::getMainInputChannels() const
{
    auto* bus = getBus (true, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

int FilterSetVessinAudioProcessor::getMainOutputChannels() const
{
    auto* bus = getBus (false, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

int FilterSetVessinAudioProcessor::getSideChainChannels() const
{
    auto* bus = getBus (true, 1);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

bool FilterSetVessinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // the side-chain is not examined: any side-chain layout, including none, is accepted
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

void FilterSetVessinAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* FilterSetVessinAudioProcessor::createEditor()
{
    return new FilterSetVessinAudioProcessorEditor (*this);
}

SystemConfig& FilterSetVessinAudioProcessor::getSystemConfig()
{
    if (systemConfig == nullptr)
        systemConfig = std::make_unique<SystemConfig>();
    return *systemConfig;
}

void FilterSetVessinAudioProcessor::setDriftSource (juce::Random* random, std::function<juce::uint32()> clock)
{
    driftRandom = random != nullptr ? random : &ownRandom;
    driftClock = clock != nullptr ? std::move (clock) : []
    { return juce::Time::getMillisecondCounter(); };

    // the colour modules drift from the same source
    for (auto& module : tamsk)
    {
        module->getDriftSource().setRandom (*driftRandom);
        module->getDriftSource().setClock (driftClock);
    }
    dravik.getDriftSource().setRandom (*driftRandom);
    dravik.getDriftSource().setClock (driftClock);
    dravik.setRandomSeed (driftRandom->nextInt64());
}

//==============================================================================
void FilterSetVessinAudioProcessor::configureTamskModule (TamskModule& m, int index, float drive, float mix)
{
    // the four DI/saturation modules differ in these settings; every other one keeps the module default
    struct Settings
    {
        float phase, satorder, hpbtn, hpfreq, hpgain, sechpgain, classAB, trim, outvol;
    };

    const Settings settings[4] = {
        { 1, 1, 1, 361, moduleGain (0.74), moduleGain (0.0), 0.8f * drive + 0.7f, (float) std::pow (10.0, 0.6), (float) std::pow (10.0, -0.934) },
        { 0, 0, 0, 150, moduleGain (9.05), moduleGain (10.0), 0.978f, (float) std::pow (10.0, 0.6), (float) std::pow (10.0, -1.2) },
        { 1, 0, 0, 150, moduleGain (9.05), moduleGain (6.2), 0.723f, (float) std::pow (10.0, 0.2855), (float) std::pow (10.0, -1.2) },
        { 0, 0, 0, 150, moduleGain (9.05), moduleGain (10.0), 1.5f, (float) std::pow (10.0, 0.296), (float) std::pow (10.0, -1.2) },
    };

    const auto& s = settings[juce::jlimit (0, 3, index)];
    m.parameterChanged (TamskModule::paramInputSatLogic, 1.0f);
    m.parameterChanged (TamskModule::paramPhaseFlipButton, s.phase);
    m.parameterChanged (TamskModule::paramRevButton, 1.0f);
    m.parameterChanged (TamskModule::paramSatOrderButton, s.satorder);
    m.parameterChanged (TamskModule::paramLpButton, 0.0f);
    m.parameterChanged (TamskModule::paramHpButton, s.hpbtn);
    m.parameterChanged (TamskModule::paramDIHighpassSlider, 71.0f);
    m.parameterChanged (TamskModule::paramHighShelfButton, 1.0f);
    m.parameterChanged (TamskModule::paramLowShelfButton, 0.0f);
    m.parameterChanged (TamskModule::paramHighpassShelfingFreq, s.hpfreq);
    m.parameterChanged (TamskModule::paramHighpassShelfingGain, s.hpgain);
    m.parameterChanged (TamskModule::paramSecondShelfingFilterButton, 1.0f);
    m.parameterChanged (TamskModule::paramSecondShelfingFilterFreq, 5000.0f);
    m.parameterChanged (TamskModule::paramSecondShelfingFilterGain, s.sechpgain);
    m.parameterChanged (TamskModule::paramSaturation, s.classAB);
    m.parameterChanged (TamskModule::paramTrimSlider, s.trim);
    m.parameterChanged (TamskModule::paramOutputGain, s.outvol);
    m.parameterChanged (TamskModule::paramMixKnob, mix);

    if (index == 3)
        m.parameterChanged (TamskModule::paramMidSideSlider, 2.0f);
}

void FilterSetVessinAudioProcessor::configureDravikModule (DravikModule& m, float drive)
{
    m.parameterChanged (DravikModule::paramLinkUnlinkButton, 1.0f);
    m.parameterChanged (DravikModule::paramReleaseTime, 0.000989f * drive + 0.000011f);
    m.parameterChanged (DravikModule::paramAttackTime, 0.001083f - (0.001539f * drive + 0.000361f));
    m.parameterChanged (DravikModule::paramKnee, 13.3f - 13.3f * drive);
    m.parameterChanged (DravikModule::paramRatio, 20.0f);
    m.parameterChanged (DravikModule::paramThreshold, -50.0f);
    m.parameterChanged (DravikModule::paramInputGain, (float) std::pow (10.0, 0.6));
    m.parameterChanged (DravikModule::paramInClassSlider, 2.0f);
    m.parameterChanged (DravikModule::paramOutputGain, (float) std::pow (10.0, 0.82));
    m.parameterChanged (DravikModule::paramOutClassSlider, 1.0f);
    m.parameterChanged (DravikModule::paramMasterGain, (float) std::pow (10.0, -0.385));
    m.parameterChanged (DravikModule::paramClipperSlider, 0.0f);
    m.parameterChanged (DravikModule::paramMix, 0.0f);
}

void FilterSetVessinAudioProcessor::configureModules (int samplesPerBlock)
{
    const auto rate = (double) getIntegerSampleRate();
    const auto outputs = getMainOutputChannels();
    const auto drive = getMirror (Param::drive);
    const auto mix = getMirror (Param::mix);

    const auto prepareTamsk = [&] (int index)
    {
        tamsk[(size_t) index]->prepareToPlay (rate, samplesPerBlock, outputs, 0);
        configureTamskModule (*tamsk[(size_t) index], index, drive, mix);
    };

    prepareTamsk (0);
    dravik.prepare (rate, samplesPerBlock, getMainInputChannels(), outputs);
    configureDravikModule (dravik, drive);
    prepareTamsk (1);
    prepareTamsk (2);
    prepareTamsk (3);
}

void FilterSetVessinAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::ScopedLock lock (getCallbackLock());
    samplesPerBlock = juce::jmax (1, samplesPerBlock);

    // 1. the saturation stages learn the rate
    saturationContext.setSampleRate (sampleRate);
    saturationContext.setRateRatio (1);

    // 2.
    const auto rate = (int) sampleRate;
    integerSampleRate.store (rate, std::memory_order_relaxed);
    blockSize = samplesPerBlock;

    const auto inputs = getMainInputChannels();
    const auto outputs = getMainOutputChannels();
    const auto sideChannels = getSideChainChannels();
    const auto channels = juce::jmax (inputs, outputs);

    // 3.-5. drive modules with their fixed settings
    configureModules (samplesPerBlock);

    // 6. the high cut never designs above sampleRate / 2.205 (20 kHz at 44.1 kHz)
    const auto limitedHighCut = juce::jmin (juce::jmin (getMirror (Param::hcut), (float) ((double) sampleRate / 2.205)),
                                            highCutUpperLimit.load (std::memory_order_relaxed));
    setMirror (Param::hcut, limitedHighCut);
    baseHighCut = getMirror (Param::hcut);
    baseLowCut = getMirror (Param::lcut);
    baseBandOne = getMirror (Param::np1);
    baseBandTwo = getMirror (Param::np2);

    // 7. dry/wet mixer
    mixer.prepareToPlay (sampleRate, samplesPerBlock, inputs);
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - getMirror (Param::mix)));

    // 8. slope filters, and the crosstalk filters of the wet chain
    const juce::dsp::ProcessSpec filterSpec { (double) rate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (1, outputs) };
    for (auto* f : { &highPassA, &highPassB, &lowPassA, &lowPassB })
    {
        f->reset();
        f->prepare (filterSpec);
    }
    highPassA.setResonance (getMirror (Param::lcutres));
    highPassB.setResonance (getMirror (Param::lcutres));
    lowPassA.setResonance (getMirror (Param::hcutres));
    lowPassB.setResonance (getMirror (Param::hcutres));

    const juce::dsp::ProcessSpec wetSpec { (double) rate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (1, inputs) };
    crosstalkLowPass.prepare (wetSpec);
    crosstalkHighPass.prepare (wetSpec);
    crosstalkLowPass.setCutoffFrequency (juce::jmin (11190.0f, designCeiling (rate)));
    crosstalkHighPass.setCutoffFrequency (496.0f);

    // 9. filter bank from the current values
    filterBank.prepare ((double) rate, samplesPerBlock, inputs);
    applyLowCut (getMirror (Param::lcut));
    applyHighCut (getMirror (Param::hcut));
    filterBank.updateNotchPeakFilter1 (getMirror (Param::np1), (Vessin::Balance) bandOneCurve.load(), 5.0f, (int) getMirror (Param::peaktype1), (int) getMirror (Param::mubtn));
    filterBank.updateNotchPeakFilter2 (getMirror (Param::np2), (Vessin::Balance) bandTwoCurve.load(), 5.0f, (int) getMirror (Param::peaktype2), (int) getMirror (Param::mubtn));
    filterBank.bypass[Vessin::bandOne] = getMirror (Param::rio1) < 0.5f;
    filterBank.bypass[Vessin::bandTwo] = getMirror (Param::rio2) < 0.5f;

    // 10.
    updateSpeedValuesForFilterKnobs (rate);

    // 11. the envelope path; the detector may be the side-chain, so it holds as many channels as either bus
    const juce::dsp::ProcessSpec detectorSpec { (double) rate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (1, inputs, sideChannels) };
    muCompressorOne.prepare (detectorSpec);
    muCompressorTwo.prepare (detectorSpec);
    for (auto* mu : { &muCompressorOne, &muCompressorTwo })
    {
        mu->setThreshold (-30.0);
        mu->setRatio (80.0);
        mu->setAttack (1.0);
        mu->setRelease (1.0);
    }
    followerOne.prepare (detectorSpec);
    followerOne.setRatio (5000.0);
    redispatch (Param::amount);
    followerTwo.prepare (detectorSpec);
    followerTwo.setRatio (5000.0);
    redispatch (Param::amount2);
    setFollowerTimes();
    detectorOne.setSize ((int) detectorSpec.numChannels, samplesPerBlock);
    detectorTwo.setSize ((int) detectorSpec.numChannels, samplesPerBlock);

    // 12. limiter and oversampling
    limiter.prepare (wetSpec);
    limiter.update();
    float longestLatency = 0.0f;
    for (auto* set : { &oversamplersOne, &oversamplersTwo })
        for (auto& os : *set)
        {
            os->initProcessing ((size_t) samplesPerBlock);
            longestLatency = juce::jmax (longestLatency, os->getLatencyInSamples());
        }
    ownOversamplerOne.prepare ((float) rate, samplesPerBlock, inputs);
    ownOversamplerTwo.prepare ((float) rate, samplesPerBlock, inputs);
    longestLatency = juce::jmax (longestLatency, ownOversamplerOne.getLatencyInSamples());
    ownOversampledOne.setSize (juce::jmax (1, outputs), 2 * samplesPerBlock);
    ownOversampledTwo.setSize (juce::jmax (1, outputs), 2 * samplesPerBlock);
    dryDelayOne.prepare (sampleRate, samplesPerBlock, juce::jmax (1, inputs), (int) std::ceil (longestLatency) + 1);
    dryDelayTwo.prepare (sampleRate, samplesPerBlock, juce::jmax (1, inputs), (int) std::ceil (longestLatency) + 1);
    prepareOversamplingStates();

    // 13.
    setDriveSatVolumes (getMirror (Param::drive));
    driveCompensation.reset ((int) std::floor (0.1 * sampleRate));
    driveCompensation.setCurrentAndTargetValue (0.0f);

    // 14. wet delay and the resonance peak filters
    wetDelay.prepare ({ (double) rate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (1, inputs) });
    wetDelay.reset();
    wetDelayChannels = (juce::uint32) juce::jmax (1, inputs);
    wetDelaySmoother.reset (juce::jmax (44100, (int) std::floor (sampleRate)));
    lowCutPeak.setFrequency (juce::jlimit (lowCutMinimum, lowCutCeiling (lowCutMaximum, rate), getMirror (Param::lcut)));
    lowCutPeak.prepare ((double) rate, samplesPerBlock, inputs);
    lowCutPeak.setQ (3.0f);
    lowCutPeak.setPeakSettings (MIIR::settingsForResonance (getMirror (Param::lcutres)));
    lowCutPeak.updateCoefficients ((double) rate);
    highCutPeak.setFrequency (getMirror (Param::hcut));
    highCutPeak.prepare ((double) rate, samplesPerBlock, inputs);
    highCutPeak.setQ (3.0f);
    highCutPeak.setPeakSettings (MIIR::settingsForResonance (getMirror (Param::hcutres)));
    highCutPeak.updateCoefficients ((double) rate);

    // 15.
    updateMojoSaturation();
    masterGain.setCurrentAndTargetGain (decibelsToGainOrZero (getMirror (Param::moutvol)));

    // 16. rate-dependent settings follow the current values
    for (auto p : { Param::hcut, Param::lcut, Param::np1, Param::np2, Param::envsw, Param::envsw2, Param::amount, Param::amount2, Param::np1st, Param::np2st, Param::lcslope, Param::hcslope, Param::wetdly })
        redispatch (p);

    // 17. the A/B dip's ramp
    abDipGain.reset ((int) std::floor (sampleRate * 0.000125));
    abDipGain.setCurrentAndTargetValue (1.0);
    abReady = true;
    abDipping = false;

    // buffers: sized once here so the audio thread never allocates
    for (auto* b : { &workingBuffer, &dryBuffer, &resonanceCopy, &crossfadeBuffer, &crosstalkCopy, &mojoCopyP, &mojoCopyQ })
        b->setSize (juce::jmax (1, channels), samplesPerBlock, false, true, false);
    for (auto& b : overdriveCopies)
        b.setSize (juce::jmax (1, channels), samplesPerBlock, false, true, false);
    sideChainBuffer.setSize (juce::jmax (1, sideChannels), samplesPerBlock, false, true, false);

    // the first block applies every frequency again
    lastAppliedLowCut = lastAppliedHighCut = lastAppliedBandOne = lastAppliedBandTwo = -1.0f;
}

//==============================================================================
void FilterSetVessinAudioProcessor::applyLowCut (float frequency)
{
    const auto f = juce::jlimit (lowCutMinimum, lowCutCeiling (lowCutMaximum, getIntegerSampleRate()), frequency);
    filterBank.updateLowCutoffFilter (f);
    highPassA.setCutoffFrequency (f);
    highPassB.setCutoffFrequency (f);
    updateLowcutResShelfFilter (getIntegerSampleRate(), f);
    lastAppliedLowCut = f;
}

void FilterSetVessinAudioProcessor::applyHighCutFilters (float f)
{
    filterBank.updateHighCutoffFilter (f);
    lowPassA.setCutoffFrequency (f);
    lowPassB.setCutoffFrequency (f);
    updateHighcutResShelfFilter (getIntegerSampleRate(), f);
}

void FilterSetVessinAudioProcessor::applyHighCut (float frequency)
{
    const auto top = highCutCeiling (highCutUpperLimit.load (std::memory_order_relaxed), getIntegerSampleRate());
    const auto f = juce::jlimit (highCutMinimum, top, frequency);
    applyHighCutFilters (f);
    lastAppliedHighCut = f;
}

void FilterSetVessinAudioProcessor::applyBandOne (float frequency)
{
    // the bands reach 20 kHz, above the Nyquist frequency of the lowest sample rates
    filterBank.updateNotchPeakFilter1 (juce::jmin (frequency, designCeiling (getIntegerSampleRate())), (Vessin::Balance) bandOneCurve.load(), bandOneQ.load(), (int) getMirror (Param::peaktype1), (int) getMirror (Param::mubtn));
    lastAppliedBandOne = frequency;
}

void FilterSetVessinAudioProcessor::applyBandTwo (float frequency)
{
    filterBank.updateNotchPeakFilter2 (juce::jmin (frequency, designCeiling (getIntegerSampleRate())), (Vessin::Balance) bandTwoCurve.load(), bandTwoQ.load(), (int) getMirror (Param::peaktype2), (int) getMirror (Param::mubtn));
    lastAppliedBandTwo = frequency;
}

void FilterSetVessinAudioProcessor::updateLowCutBypass()
{
    // the Butterworth sections make the 18 dB slope only
    const bool active = getMirror (Param::lconoff) != 0.0f && (int) getMirror (Param::lcslope) == 2;
    filterBank.bypass[Vessin::lowCutFirstOrder] = ! active;
    filterBank.bypass[Vessin::lowCutSecondOrder] = ! active;
}

void FilterSetVessinAudioProcessor::updateHighCutBypass()
{
    const bool active = getMirror (Param::hconoff) != 0.0f && (int) getMirror (Param::hcslope) == 2;
    filterBank.bypass[Vessin::highCutFirstOrder] = ! active;
    filterBank.bypass[Vessin::highCutSecondOrder] = ! active;
}

void FilterSetVessinAudioProcessor::dispatchBandCurve (int band, int curve)
{
    if (curve < 0 || curve > 5)
        return;

    // Q by curve; the column is chosen by the neighbouring cut filter's slope (12, 24, 18 dB),
    // and for the notches also by the band's peak type
    static constexpr float qTable[6][6] = {
        { 2.871f, 8.0f, 4.783f, 15.0f, 3.827f, 20.0f },
        { 1.414f, 4.36f, 2.355f, 5.76f, 1.884f, 11.54f },
        { 0.667f, 1.414f, 1.111f, 2.871f, 0.889f, 2.0f },
        { 0.9f, 0.9f, 1.8f, 1.8f, 1.2f, 1.2f },
        { 3.3f, 3.3f, 6.6f, 6.6f, 5.0f, 5.0f },
        { 8.5f, 8.5f, 15.0f, 15.0f, 10.0f, 10.0f },
    };

    auto& curveMember = band == 1 ? bandOneCurve : bandTwoCurve;
    auto& qMember = band == 1 ? bandOneQ : bandTwoQ;
    const auto slope = getMirror (band == 1 ? Param::lcslope : Param::hcslope);
    const auto peakType = getMirror (band == 1 ? Param::peaktype1 : Param::peaktype2);

    curveMember = curve;

    if (slope != 0.0f && slope != 1.0f && slope != 2.0f)
        return;

    const auto column = (int) slope * 2 + (peakType != 0.0f ? 0 : 1);
    const auto q = qTable[curve][column];
    qMember = q;

    const auto mu = (int) getMirror (Param::mubtn);
    if (band == 1)
        filterBank.updateNotchPeakFilter1 (filterBank.getBandOneFrequency(), (Vessin::Balance) curve, q, (int) peakType, mu);
    else
        filterBank.updateNotchPeakFilter2 (filterBank.getBandTwoFrequency(), (Vessin::Balance) curve, q, (int) peakType, mu);
}

void FilterSetVessinAudioProcessor::updateLowcutResShelfFilter (int sampleRate, float frequency)
{
    lowCutPeak.setFrequency (juce::jlimit (lowCutMinimum, lowCutCeiling (lowCutMaximum, sampleRate), frequency));
    lowCutPeak.setPeakSettings (MIIR::settingsForResonance (getMirror (Param::lcutres)));
    lowCutPeak.updateCoefficients ((double) sampleRate);
}

void FilterSetVessinAudioProcessor::updateHighcutResShelfFilter (int sampleRate, float frequency)
{
    const auto top = highCutCeiling (highCutUpperLimit.load (std::memory_order_relaxed), sampleRate);
    highCutPeak.setFrequency (juce::jlimit (highCutMinimum, top, frequency));
    highCutPeak.setPeakSettings (MIIR::settingsForResonance (getMirror (Param::hcutres)));
    highCutPeak.updateCoefficients ((double) sampleRate);
}

void FilterSetVessinAudioProcessor::updateResonanceSaturation (float r)
{
    // the top tenth of either resonance control saturates a parallel branch; the last change decides
    if (r >= resonanceMaximum - 1.0f)
        resonanceSaturation.setAmount (juce::jmin ((r - 9.0f) * 0.49f / (resonanceMaximum - 9.0f) + 0.01f, 1.0f));
    else
        resonanceSaturation.setAmount (0.0f);
}

void FilterSetVessinAudioProcessor::setFollowerTimes()
{
    followerOne.setAttack (2000.0 - getMirror (Param::attack));
    followerOne.setRelease (getMirror (Param::release));
    followerTwo.setAttack (3000.0 - getMirror (Param::attack2));
    followerTwo.setRelease (getMirror (Param::release2));
}

void FilterSetVessinAudioProcessor::setDriveSatVolumes (float d)
{
    for (size_t k = 0; k < driveStages.size(); ++k)
        driveStages[k]->setAmount (driveFactors[k] * d + 0.001f);
}

void FilterSetVessinAudioProcessor::updateMojoSaturation()
{
    // the drive's position on a 0..1 range with a skew of 0.35
    const auto p = std::pow ((double) juce::jlimit (0.0f, 1.0f, getMirror (Param::drive)), 0.35);
    const auto b = p * 0.087413;
    mojoAmountOne = (float) (0.1922 + b);
    mojoAmountTwo = (float) (0.0172 + b);
    mojoA1.setAmount (mojoAmountOne);
    mojoA2.setAmount (mojoAmountTwo);
}

void FilterSetVessinAudioProcessor::updateSpeedValuesForFilterKnobs (int r)
{
    // each step of a smoother is one block; followed filters move at the follower's speed
    const auto steps = [r] (float seconds)
    { return (int) std::floor ((double) seconds * (double) r); };
    const auto shortSteps = steps (shortRamp);

    const bool followerOneOn = isOn (Param::env1onoff);
    const bool followerTwoOn = isOn (Param::env2onoff);
    const bool mu = isOn (Param::mubtn);
    const auto speedOne = getMirror (Param::envsp1);
    const auto speedTwo = getMirror (Param::envsp2);

    int lowCut = shortSteps, bandOne = shortSteps, highCut = shortSteps, bandTwo = shortSteps;

    if (followerOneOn && isOn (Param::envsw))
        bandOne = steps (speedBase - speedOne);
    else if (followerOneOn)
        lowCut = steps ((mu ? muSpeedBase : speedBase) - speedOne);

    // the second follower's cut-filter base without Mu is 0.0018
    if (followerTwoOn && isOn (Param::envsw2))
        highCut = steps ((mu ? muSpeedBase : speedBase - 0.0002f) - speedTwo);
    else if (followerTwoOn)
        bandTwo = steps (speedBase - speedTwo);

    const auto snap = [this] (juce::LinearSmoothedValue<float>& smoother, int index, int length, Param p)
    {
        smoother.reset (length);
        smoother.setCurrentAndTargetValue (getMirror (p));
        rampLengths[(size_t) index] = length;
    };

    snap (lowCutSmoother, lowCutSmootherIndex, lowCut, Param::lcut);
    snap (bandOneSmoother, bandOneSmootherIndex, bandOne, Param::np1);
    snap (highCutSmoother, highCutSmootherIndex, highCut, Param::hcut);
    snap (bandTwoSmoother, bandTwoSmootherIndex, bandTwo, Param::np2);
}

void FilterSetVessinAudioProcessor::prepareOversamplingStates()
{
    if (getMirror (Param::x2) < 0.5f)
    {
        setLatencySamples (0);
        for (auto* line : { &dryDelayOne, &dryDelayTwo })
        {
            line->setBypass (true);
            line->setDelay (0);
        }
        return;
    }

    const auto latencyOf = [this] (int section)
    {
        if ((int) getMirror (Param::oversampletype) == 0)
            return (section == 1 ? ownOversamplerOne : ownOversamplerTwo).getLatencyInSamples();
        auto* os = getFrameworkOversampler (section);
        return os != nullptr ? os->getLatencyInSamples() : 0.0f;
    };

    const auto l1 = latencyOf (1), l2 = latencyOf (2);
    dryDelayOne.setDelay ((int) l1);
    dryDelayTwo.setDelay ((int) l2);
    dryDelayOne.setBypass (false);
    dryDelayTwo.setBypass (false);
    setLatencySamples ((int) l1 + (int) l2);
}

juce::dsp::Oversampling<float>* FilterSetVessinAudioProcessor::getFrameworkOversampler (int section) const
{
    const auto& set = section == 1 ? oversamplersOne : oversamplersTwo;
    const auto type = getMirror (Param::oversampletype);

    if (type == 1.0f)
        return set[0].get();

    if (type == 2.0f || ((int) type != 0 && (int) type != 1))
    {
        // HD: x8 up to 48 kHz, x4 at 88.2 and 96 kHz, none above
        const auto rate = getIntegerSampleRate();
        if (rate <= 48000)
            return set[2].get();
        if (rate == 88200 || rate == 96000)
            return set[1].get();
    }

    return nullptr;
}

//==============================================================================
float FilterSetVessinAudioProcessor::steppedLowCut (float f)
{
    static constexpr float limits[] = { 45, 85, 125, 200, 375, 750, 1500, 2500, 4000, 6250 };
    static constexpr float steps[] = { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000 };
    for (size_t i = 0; i < std::size (limits); ++i)
        if (f < limits[i])
            return steps[i];
    return 7500.0f;
}

float FilterSetVessinAudioProcessor::steppedHighCut (float f, float upperLimit)
{
    static constexpr float limits[] = { 250, 750, 1500, 2500, 3500, 4500, 5500, 6500, 9000, 15000 };
    static constexpr float steps[] = { 250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000 };
    for (size_t i = 0; i < std::size (limits); ++i)
        if (f < limits[i])
            return steps[i];
    return upperLimit;
}

float FilterSetVessinAudioProcessor::getLowcutEnvValue() const
{
    auto f = baseLowCut.load();
    if (! isOn (Param::envsw) && isOn (Param::lconoff) && isOn (Param::env1onoff))
    {
        f = juce::jlimit (lowCutMinimum, lowCutMaximum, smoothedFrequencies[lowCutSmootherIndex].load());
        if (isOn (Param::stepped))
            f = steppedLowCut (f);
    }
    return (f - lowCutMinimum) / (lowCutMaximum - lowCutMinimum);
}

float FilterSetVessinAudioProcessor::getHighcutEnvValue() const
{
    const auto top = highCutUpperLimit.load();
    auto f = baseHighCut.load();
    if (isOn (Param::envsw2) && isOn (Param::hconoff) && isOn (Param::env2onoff))
    {
        f = juce::jlimit (highCutMinimum, juce::jmax (highCutMinimum, top), smoothedFrequencies[highCutSmootherIndex].load());
        if (isOn (Param::stepped))
            f = steppedHighCut (f, top);
    }
    return (f - highCutMinimum) / (top - highCutMinimum);
}

static float bandReadOut (float f, bool rangeOn, float range)
{
    if (! rangeOn)
        return (f - 20.0f) / (20000.0f - 20.0f);

    switch ((int) range)
    {
        case 0:
            return f > 200.0f ? 1.0f : (juce::jmax (f, 20.0f) - 20.0f) / 180.0f;
        case 1:
            return f > 2000.0f ? 1.0f : (juce::jmax (f, 200.0f) - 200.0f) / 1800.0f;
        default:
            return f > 20000.0f ? 1.0f : (juce::jmax (f, 2000.0f) - 2000.0f) / 18000.0f;
    }
}

float FilterSetVessinAudioProcessor::getBP1EnvValue() const
{
    const bool followed = isOn (Param::envsw) && isOn (Param::env1onoff) && isOn (Param::rio1);
    const auto f = followed ? smoothedFrequencies[bandOneSmootherIndex].load() : baseBandOne.load();
    return bandReadOut (f, isOn (Param::range1sw), getMirror (Param::range1));
}

float FilterSetVessinAudioProcessor::getBP2EnvValue() const
{
    const bool followed = ! isOn (Param::envsw2) && isOn (Param::env2onoff) && isOn (Param::rio2);
    const auto f = followed ? smoothedFrequencies[bandTwoSmootherIndex].load() : baseBandTwo.load();
    return bandReadOut (f, isOn (Param::range2sw), getMirror (Param::range2));
}

//==============================================================================
void FilterSetVessinAudioProcessor::parameterChanged (const juce::String& parameterID, float v)
{
    // Every handler changes DSP settings that the audio thread reads; holding the callback lock
    // keeps those changes from landing in the middle of a block.
    const juce::ScopedLock lock (getCallbackLock());

    // every call counts once (capped at 250); handlers that count twice add one more below
    auto& counter = parameterChangeCounter;
    const auto c = counter.load (std::memory_order_relaxed);
    counter.store (c >= 250 ? 250 : c + 1, std::memory_order_relaxed);

    const auto* info = ParameterTable::find (parameterID);
    if (info == nullptr)
        return;

    const auto p = info->param;
    setMirror (p, v);

    const auto rate = getIntegerSampleRate();
    const auto hostRate = (int) getSampleRate();

    switch (p)
    {
        case Param::lcut:
            if (isOn (Param::stepped))
                lowCutSmoother.setCurrentAndTargetValue (v);
            else
                lowCutSmoother.setTargetValue (v);
            baseLowCut = v;
            break;

        case Param::hcut:
        {
            const auto limited = juce::jmin (v, highCutUpperLimit.load (std::memory_order_relaxed));
            setMirror (p, limited);
            if (isOn (Param::stepped))
                highCutSmoother.setCurrentAndTargetValue (limited);
            else
                highCutSmoother.setTargetValue (limited);
            baseHighCut = limited;
            break;
        }

        case Param::np1:
            bandOneSmoother.setTargetValue (v);
            baseBandOne = v;
            break;

        case Param::np2:
            bandTwoSmoother.setTargetValue (v);
            baseBandTwo = v;
            break;

        case Param::lcutstpslr:
        case Param::hcutstpslr:
        case Param::drvpos:
        case Param::range1sw:
        case Param::range2sw:
        case Param::overdrv:
        case Param::envtunelowcut:
        case Param::envtunehighcut:
            break;

        case Param::onoff:
            counter.fetch_add (1);
            redispatch (Param::oversampletype);
            break;

        case Param::rio1:
            counter.fetch_add (1);
            filterBank.bypass[Vessin::bandOne] = v < 0.5f;
            break;

        case Param::rio2:
            counter.fetch_add (1);
            filterBank.bypass[Vessin::bandTwo] = v < 0.5f;
            break;

        case Param::range1:
            counter.fetch_add (1);
            redispatch (Param::np1);
            baseBandOne = getMirror (Param::np1);
            break;

        case Param::range2:
            counter.fetch_add (1);
            redispatch (Param::np2);
            baseBandTwo = getMirror (Param::np2);
            break;

        case Param::np1st:
            counter.fetch_add (1);
            dispatchBandCurve (1, (int) v);
            break;

        case Param::np2st:
            counter.fetch_add (1);
            dispatchBandCurve (2, (int) v);
            break;

        case Param::mix:
            counter.fetch_add (1);
            mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - v));
            break;

        case Param::lcutres:
            counter.fetch_add (1);
            highPassA.setResonance (v);
            highPassB.setResonance (v);
            updateLowcutResShelfFilter (rate, baseLowCut);
            updateResonanceSaturation (v);
            break;

        case Param::hcutres:
        {
            counter.fetch_add (1);
            lowPassA.setResonance (v);
            lowPassB.setResonance (v);
            const auto top = juce::jmax (highCutMinimum, highCutUpperLimit.load());
            baseHighCut = juce::jlimit (highCutMinimum, top, baseHighCut.load());
            updateHighcutResShelfFilter (rate, baseHighCut);
            updateResonanceSaturation (v);
            break;
        }

        case Param::moutvol:
            masterGain.setTargetGain (decibelsToGainOrZero (v));
            break;

        case Param::x2:
        case Param::oversampletype:
            counter.fetch_add (1);
            prepareOversamplingStates();
            break;

        case Param::drive:
            setDriveSatVolumes (v);
            updateMojoSaturation();
            dravik.parameterChanged (DravikModule::paramReleaseTime, 0.000989f * v + 0.000011f);
            dravik.parameterChanged (DravikModule::paramAttackTime, 0.001083f - (0.001539f * v + 0.000361f));
            dravik.parameterChanged (DravikModule::paramKnee, 13.3f - 13.3f * v);
            tamsk[0]->parameterChanged (TamskModule::paramSaturation, 0.8f * v + 0.7f);
            break;

        case Param::attack:
        case Param::release:
        case Param::attack2:
        case Param::release2:
            setFollowerTimes();
            break;

        case Param::amount:
            envelopeSignOne = v > 0.0f ? 1 : -1;
            followerOne.setThreshold (-50.0);
            break;

        case Param::amount2:
            envelopeSignTwo = v > 0.0f ? 1 : -1;
            followerTwo.setThreshold (-50.0);
            break;

        case Param::envsw:
            lowCutSmoother.setCurrentAndTargetValue (getMirror (Param::lcut));
            bandOneSmoother.setCurrentAndTargetValue (getMirror (Param::np1));
            redispatch (v != 0.0f ? Param::np1 : Param::lcut);
            updateSpeedValuesForFilterKnobs (rate);
            break;

        case Param::envsw2:
            bandTwoSmoother.setCurrentAndTargetValue (getMirror (Param::np2));
            highCutSmoother.setCurrentAndTargetValue (getMirror (Param::hcut));
            redispatch (v != 0.0f ? Param::np2 : Param::hcut);
            updateSpeedValuesForFilterKnobs (rate);
            break;

        case Param::env1onoff:
        case Param::env2onoff:
            counter.fetch_add (1);
            updateSpeedValuesForFilterKnobs (rate);
            break;

        case Param::envsp1:
        case Param::envsp2:
            updateSpeedValuesForFilterKnobs (hostRate);
            break;

        case Param::mubtn:
            counter.fetch_add (1);
            updateSpeedValuesForFilterKnobs (hostRate);
            redispatch (Param::np1st);
            redispatch (Param::np2st);
            break;

        case Param::lconoff:
            redispatch (Param::lcslope);
            break;
        case Param::hconoff:
            redispatch (Param::hcslope);
            break;

        case Param::lcslope:
            counter.fetch_add (1);
            updateLowCutBypass();
            redispatch (Param::np1st);
            break;

        case Param::hcslope:
            counter.fetch_add (1);
            updateLowcutResShelfFilter (rate, baseLowCut);
            updateHighcutResShelfFilter (rate, baseHighCut);
            updateHighCutBypass();
            redispatch (Param::np2st);
            break;

        case Param::peaktype1:
            counter.fetch_add (1);
            redispatch (Param::np1st);
            break;

        case Param::peaktype2:
            counter.fetch_add (1);
            redispatch (Param::np2st);
            break;

        case Param::stepped:
            counter.fetch_add (1);
            redispatch (Param::lcut);
            break;

        case Param::wetdly:
        {
            // the smoothed delay counts ten-thousandths of a sample
            const auto d = juce::jlimit (0.0f, 44100.0f, (float) rate * (v / 1000.0f));
            wetDelaySmoother.setTarget ((int) std::floor (d) * 10000);
            break;
        }

        case Param::patch:
        case Param::dphase:
        case Param::wphase:
        case Param::sidechain:
        case Param::delaypos:
            counter.fetch_add (1);
            break;
    }
}

//==============================================================================
void FilterSetVessinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // a host block longer than prepared is processed in prepared-size pieces
    const auto n = buffer.getNumSamples();
    if (n <= blockSize)
    {
        processChunk (buffer, 0, n);
        return;
    }

    for (int start = 0; start < n; start += blockSize)
        processChunk (buffer, start, juce::jmin (blockSize, n - start));
}

void FilterSetVessinAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int start, int n)
{
    const auto inputs = juce::jmin (getMainInputChannels(), buffer.getNumChannels(), workingBuffer.getNumChannels());
    const auto sideChannels = juce::jlimit (0, juce::jmin (sideChainBuffer.getNumChannels(), juce::jmax (0, buffer.getNumChannels() - inputs)), getSideChainChannels());

    // 1. working copy of the main input
    workingBuffer.setSize (inputs, n, false, false, true);
    workingBuffer.clear();
    for (int ch = 0; ch < inputs; ++ch)
        workingBuffer.copyFrom (ch, 0, buffer, ch, start, n);
    sanitiseInput (workingBuffer, n);

    // 2. side-chain input, read by the envelope followers
    sideChainBuffer.setSize (sideChannels, n, false, false, true);
    sideChainBuffer.clear();
    for (int ch = 0; ch < sideChannels; ++ch)
        sideChainBuffer.copyFrom (ch, 0, buffer, inputs + ch, start, n);
    sanitiseInput (sideChainBuffer, n);

    // 3. the smoothers step once per block; a changed frequency goes into the bank
    {
        const auto f = lowCutSmoother.getNextValue();
        if (f != lastAppliedLowCut)
            applyLowCut (f);
        smoothedFrequencies[lowCutSmootherIndex] = f;
    }
    {
        const auto f = highCutSmoother.getNextValue();
        if (f != lastAppliedHighCut)
            applyHighCut (f);
        smoothedFrequencies[highCutSmootherIndex] = f;
    }
    {
        const auto f = bandOneSmoother.getNextValue();
        if (f != lastAppliedBandOne)
            applyBandOne (f);
        smoothedFrequencies[bandOneSmootherIndex] = f;
    }
    {
        const auto f = bandTwoSmoother.getNextValue();
        if (f != lastAppliedBandTwo)
            applyBandTwo (f);
        smoothedFrequencies[bandTwoSmootherIndex] = f;
    }

    // 4. no denormals from here on
    juce::ScopedNoDenormals noDenormals;

    // 5. the dry copy and the wet chain's scratch buffers
    for (auto* b : { &dryBuffer, &resonanceCopy })
    {
        b->setSize (inputs, n, false, false, true);
        b->clear();
    }
    for (int ch = 0; ch < inputs; ++ch)
        dryBuffer.copyFrom (ch, 0, workingBuffer, ch, 0, n);

    // 6. wet polarity, before the bypass decision
    if (getMirror (Param::wphase) != 0.0f)
        for (int ch = 0; ch < inputs; ++ch)
            juce::FloatVectorOperations::negate (workingBuffer.getWritePointer (ch), workingBuffer.getReadPointer (ch), n);

    // 7. bypass with a one-block crossfade on every change
    const auto current = getMirror (Param::onoff);
    const auto previous = previousBypassState.load (std::memory_order_relaxed);

    if (current > 0.5f && previous > 0.5f)
    {
        if (n > 0)
            processWet (workingBuffer);
    }
    else if (current > 0.5f && previous < 0.5f)
    {
        crossfadeBuffer.makeCopyOf (workingBuffer, true);
        processWet (workingBuffer);
        Crossfader::process (crossfadeBuffer, workingBuffer);
    }
    else if (current < 0.5f && previous > 0.5f)
    {
        crossfadeBuffer.makeCopyOf (workingBuffer, true);
        processWet (crossfadeBuffer);
        Crossfader::process (crossfadeBuffer, workingBuffer);
    }

    previousBypassState.store (current, std::memory_order_relaxed);

    // 8. back to the host
    for (int ch = 0; ch < inputs; ++ch)
        buffer.copyFrom (ch, start, workingBuffer, ch, 0, n);
}

//==============================================================================
void FilterSetVessinAudioProcessor::processWet (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();

    analyseEnvelopes (n);
    updateDrift();

    if (getMirror (Param::drvpos) < 0.5f)
        processDrive (buffer);

    processFirstOversampledSection (buffer);
    processCutSlopes (buffer, false);
    filterBank.process (buffer);
    processCutSlopes (buffer, true);
    processResonanceBranch (buffer);
    processSecondOversampledSection (buffer);

    // dry bleed, then the fixed output trims
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.addFrom (ch, 0, dryBuffer, ch, 0, n, decibelsToGainOrZero (-55.0));
    buffer.applyGain (decibelsToGainOrZero (-0.9));
    buffer.applyGain (decibelsToGainOrZero (-4.0));

    {
        juce::dsp::AudioBlock<float> block (buffer);
        limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), buffer.getReadPointer (ch), -5.5f, 5.5f, n);

    processWetDelay (buffer);

    if (getMirror (Param::drvpos) >= 0.5f)
        processDrive (buffer);

    masterGain.process (buffer);
    processCrosstalk (buffer);
    processMojo (buffer);
    processMix (buffer);
    processABDip (buffer);
}

void FilterSetVessinAudioProcessor::analyseEnvelopes (int n)
{
    // detector source: the side-chain or the dry input, with its level trim
    const auto& source = isOn (Param::sidechain) ? sideChainBuffer : dryBuffer;
    const auto channels = juce::jmin (source.getNumChannels(), detectorOne.getNumChannels());

    for (auto* detector : { &detectorOne, &detectorTwo })
    {
        detector->setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* dst = detector->getWritePointer (ch);
            auto* src = source.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                dst[i] = (double) src[i];
        }
    }

    const auto trim = [] (juce::AudioBuffer<double>& detector, float dB)
    {
        const auto gain = dB <= -100.0f ? 0.0 : std::pow (10.0, (double) dB / 20.0);
        if (gain == 0.0)
            detector.clear();
        else if (gain != 1.0)
            detector.applyGain (gain);
    };
    trim (detectorOne, getMirror (Param::envtunelowcut));
    trim (detectorTwo, getMirror (Param::envtunehighcut));

    if (isOn (Param::mubtn))
    {
        juce::dsp::AudioBlock<double> one (detectorOne), two (detectorTwo);
        muCompressorOne.process (juce::dsp::ProcessContextReplacing<double> (one));
        muCompressorTwo.process (juce::dsp::ProcessContextReplacing<double> (two));
    }

    const auto envelopeOne = followerEnvelope (followerOne, detectorOne, n);
    const auto envelopeTwo = followerEnvelope (followerTwo, detectorTwo, n);
    envelopeValueOne = envelopeOne;
    envelopeValueTwo = envelopeTwo;

    const auto e1 = juce::jmin (envelopeOne, 10.0f) / 10.0f;
    const auto e2 = juce::jmin (envelopeTwo, 10.0f) / 10.0f;

    // targets of the followed filters
    const auto amountOne = getMirror (Param::amount);
    const auto amountTwo = getMirror (Param::amount2);
    const auto top = highCutUpperLimit.load();

    const auto bandTarget = [this] (float base, bool releasing, float e, float amount, bool on)
    {
        const auto t = base + (! releasing ? e * amount * 10000.0f : 0.0f);
        return on ? juce::jlimit (bandMinimum, bandMaximum, t) : base;
    };

    if (isOn (Param::envsw))
    {
        bandOneSmoother.setTargetValue (bandTarget (baseBandOne, followerOne.isReleasing(), e1, amountOne, isOn (Param::env1onoff)));
    }
    else
    {
        const auto b = baseLowCut.load();
        auto t = b;
        if (followerOne.isReleasing())
            t = b;
        else if (envelopeSignOne.load() < 0)
        {
            t = b + e1 * 10000.0f * amountOne;
            lowCutSmoother.skip (juce::jmax (0, (int) ((-7500.0f / b) * amountOne * 0.1f + (float) n * 0.001f)));
        }
        else
        {
            t = b + 5000.0f * amountOne * std::pow (juce::jlimit (0.0f, 1.0f, e1), 0.95f);
        }

        t = isOn (Param::env1onoff) ? juce::jlimit (lowCutMinimum, lowCutMaximum, t) : b;
        if (isOn (Param::stepped))
            t = steppedLowCut (t);
        lowCutSmoother.setTargetValue (t);
    }

    if (isOn (Param::envsw2))
    {
        const auto b = baseHighCut.load();
        auto m = top / b;
        auto t = b;
        if (followerTwo.isReleasing())
            t = b;
        else if (envelopeSignTwo.load() < 0)
        {
            m = m < 9.0f ? 20.0f / m + 9.0f : (m > 20.0f ? 20.0f : m);
            t = b + e2 * m * 2000.0f * amountTwo;
            highCutSmoother.skip (juce::jmax (0, (int) (m * amountTwo * (-0.05f) + (float) n * 0.001f)));
        }
        else
        {
            m = m > 9.0f ? -20.0f / m + 9.0f : m;
            t = b + e2 * 15000.0f * amountTwo;
            highCutSmoother.skip (juce::jmax (0, (int) (m * amountTwo * 0.4f + (float) n * 0.001f)));
        }

        t = isOn (Param::env2onoff) ? juce::jlimit (highCutMinimum, juce::jmax (highCutMinimum, top), t) : b;
        if (isOn (Param::stepped))
            t = steppedHighCut (t, top);
        highCutSmoother.setTargetValue (t);
    }
    else
    {
        bandTwoSmoother.setTargetValue (bandTarget (baseBandTwo, followerTwo.isReleasing(), e2, amountTwo, isOn (Param::env2onoff)));
    }
}

float FilterSetVessinAudioProcessor::followerEnvelope (MCompressor<double>& follower, juce::AudioBuffer<double>& detector, int n)
{
    // the average gain reduction in dB over the active channels
    double sum = 0.0;
    int active = 0;

    for (int ch = 0; ch < detector.getNumChannels(); ++ch)
    {
        if (detector.hasBeenCleared() || detector.getMagnitude (ch, 0, n) == 0.0)
            continue;

        ++active;
        auto* x = detector.getReadPointer (ch);
        const auto threshold = follower.getThresholdLinear();
        const auto thresholdInverse = follower.getThresholdInverse();
        const auto exponent = follower.getRatioInverse() - 1.0;

        // the gain (level / threshold)^(1/ratio - 1) in dB, taken straight from the logarithm;
        // only its average is used, the compressed detector signal is not
        for (int i = 0; i < n; ++i)
        {
            const auto level = follower.processDetector (ch, x[i]);
            const auto dB = level < threshold ? 0.0 : exponent * 20.0 * std::log10 (level * thresholdInverse);
            sum += juce::jmax (dB, -100.0);
        }
    }

    return active > 0 && n > 0 ? (float) (-sum / (double) (active * n)) : 0.0f;
}

void FilterSetVessinAudioProcessor::updateDrift()
{
    // a slow random walk of the high cut and the colour stages, about once a second
    const auto R = (float) (driftRandom->nextInt (200) - 100) / 100.0f / 100.0f;
    const auto s = driftRandom->nextInt() >= 0 ? -1.0f : 0.0f;
    const auto now = driftClock();

    if (R == previousDrift || (double) (now - lastDriftTime) < 1000.0 * (3.0 * R + 1.0))
        return;

    const auto top = highCutCeiling (highCutUpperLimit.load(), getIntegerSampleRate());
    const auto f = isOn (Param::env2onoff) ? highCutSmoother.getCurrentValue() : baseHighCut.load();
    const auto drifted = f + s * 0.01f * (getMirror (Param::hcutres) - resonanceMinimum) / (resonanceMaximum - resonanceMinimum) * f;
    applyHighCutFilters (juce::jlimit (highCutMinimum, top, drifted));

    const auto j = 3.0f * R + 1.0f;
    const auto drive = getMirror (Param::drive);
    colourA.setAmount (0.1f * j);
    colourB.setAmount (0.022f * j);
    resonanceBranch.setAmount (1.0f * j);
    for (size_t k = 0; k < driveStages.size(); ++k)
        driveStages[k]->setAmount ((driveFactors[k] * drive + 0.001f) * j);

    const auto b = (float) (std::pow ((double) juce::jlimit (0.0f, 1.0f, drive), 0.35) * 0.087413);
    mojoA1.setAmount ((0.1922f + b) * (0.75f * R + 1.0f));
    mojoA2.setAmount ((0.0172f + b) * (0.75f * R + 1.0f));

    dravik.setCompressorReleaseTime (j * (dravik.releaseTime.load() * 1000.0f));

    lastDriftTime = now;
    previousDrift = R;
}

void FilterSetVessinAudioProcessor::processDrive (juce::AudioBuffer<float>& buffer)
{
    if (isOn (Param::overdrv))
    {
        const auto n = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();

        tamsk[0]->processBlock (buffer);
        dravik.processBlock (buffer);

        // three parallel modules on copies of the result, summed with it
        for (int k = 0; k < 3; ++k)
        {
            auto& copy = overdriveCopies[k];
            copy.setSize (channels, n, false, false, true);
            copy.makeCopyOf (buffer, true);
            tamsk[(size_t) k + 1]->processBlock (copy);
        }

        for (int k = 0; k < 3; ++k)
            for (int ch = 0; ch < channels; ++ch)
                buffer.addFrom (ch, 0, overdriveCopies[k], ch, 0, n);
    }

    processDriveSat (buffer);
}

void FilterSetVessinAudioProcessor::processDriveSat (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();

    const auto level = [&buffer, n, channels]
    {
        float sum = 0.0f;
        if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < channels; ++ch)
                sum += buffer.getRMSLevel (ch, 0, n);
        return sum;
    };

    const auto inLevel = level();

    // six stages in series on every sample
    renderStatelessStages ({ &drive1, &drive2, &drive3, &drive4, &drive5, &drive6 }, juce::dsp::AudioBlock<float> (buffer));

    const auto outLevel = level();

    // loudness compensation: rises over 100 ms, falls at once
    const auto previousGain = driveCompensation.getCurrentValue();
    driveCompensation.skip (n);
    if (inLevel > 0.0f && outLevel > 0.0f)
    {
        const auto r = inLevel / outLevel;
        if (r > driveCompensation.getCurrentValue())
            driveCompensation.setTargetValue (r);
        else
            driveCompensation.setCurrentAndTargetValue (r);
    }

    const auto gain = driveCompensation.getCurrentValue();
    if (previousGain == gain)
        buffer.applyGain (gain);
    else
        buffer.applyGainRamp (0, n, previousGain, gain);
}

void FilterSetVessinAudioProcessor::processFirstOversampledSection (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();

    if (getMirror (Param::x2) < 0.5f)
    {
        renderChannelByChannel (inputColour, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        return;
    }

    if ((int) getMirror (Param::oversampletype) == 0)
    {
        ownOversamplerOne.process (buffer, ownOversampledOne);
        renderChannelByChannel (inputColour, ownOversampledOne.getArrayOfWritePointers(), ownOversampledOne.getNumChannels(), 2 * n);
        ownOversamplerOne.decimator (buffer, ownOversampledOne);
        return;
    }

    if (auto* os = getFrameworkOversampler (1))
    {
        juce::dsp::AudioBlock<float> block (buffer);
        renderSampleBySample (os->processSamplesUp (block), [this] (float& x)
                              { inputColour.render (x); });
        os->processSamplesDown (block);
        return;
    }

    renderChannelByChannel (inputColour, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
}

void FilterSetVessinAudioProcessor::processSecondOversampledSection (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    if (getMirror (Param::x2) >= 0.5f)
    {
        if ((int) getMirror (Param::oversampletype) == 0)
        {
            ownOversamplerTwo.process (buffer, ownOversampledTwo);
            renderStatelessStages ({ &colourA, &colourB }, juce::dsp::AudioBlock<float> (ownOversampledTwo).getSubBlock (0, (size_t) (2 * n)));
            ownOversamplerTwo.decimator (buffer, ownOversampledTwo);
            return;
        }

        if (auto* os = getFrameworkOversampler (2))
        {
            juce::dsp::AudioBlock<float> block (buffer);
            renderStatelessStages ({ &colourA, &colourB }, os->processSamplesUp (block));
            os->processSamplesDown (block);
            return;
        }
    }

    renderStatelessStages ({ &colourA, &colourB }, juce::dsp::AudioBlock<float> (buffer));
}

void FilterSetVessinAudioProcessor::processCutSlopes (juce::AudioBuffer<float>& buffer, bool highCut)
{
    if (! isOn (highCut ? Param::hconoff : Param::lconoff))
        return;

    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);

    // the slope selector is ordered 12, 24, 18 dB
    switch ((int) getMirror (highCut ? Param::hcslope : Param::lcslope))
    {
        case 2:
            (highCut ? highCutPeak : lowCutPeak).process (context);
            break;
        case 1:
            (highCut ? lowPassA : highPassA).process (context);
            (highCut ? lowPassB : highPassB).process (context);
            break;
        case 0:
            (highCut ? lowPassA : highPassA).process (context);
            break;
        default:
            break;
    }
}

void FilterSetVessinAudioProcessor::processResonanceBranch (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    auto& copy = resonanceCopy;
    copy.makeCopyOf (buffer, true);

    renderStatelessStages ({ &resonanceBranch, &resonanceSaturation }, juce::dsp::AudioBlock<float> (copy));

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.addFrom (ch, 0, copy, ch, 0, n, decibelsToGainOrZero (-30.0));
    buffer.applyGain (decibelsToGainOrZero (-0.7));
}

void FilterSetVessinAudioProcessor::processWetDelay (juce::AudioBuffer<float>& buffer)
{
    // the delay sits on the wet path, or on the dry path when so routed
    auto& target = getMirror (Param::delaypos) > 0.5f ? dryBuffer : buffer;
    const auto channels = juce::jmin (target.getNumChannels(), (int) wetDelayChannels);

    for (int i = 0; i < target.getNumSamples(); ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* x = target.getWritePointer (ch);
            wetDelay.pushSample (ch, (double) x[i]);
            const auto delay = wetDelaySmoother.getNextValue() / 10000;
            x[i] = (float) wetDelay.popSample (ch, (double) delay);
        }
}

void FilterSetVessinAudioProcessor::processCrosstalk (juce::AudioBuffer<float>& buffer)
{
    const auto channels = buffer.getNumChannels();
    if (channels < 2 || getMirror (Param::range2) == 0.0f)
        return;

    const auto n = buffer.getNumSamples();
    auto& copy = crosstalkCopy;
    copy.makeCopyOf (buffer, true);
    renderChannelByChannel (crosstalkStage, copy.getArrayOfWritePointers(), channels, n);

    juce::dsp::AudioBlock<float> block (copy);
    crosstalkLowPass.process (juce::dsp::ProcessContextReplacing<float> (block));
    crosstalkHighPass.process (juce::dsp::ProcessContextReplacing<float> (block));
    copy.applyGain (decibelsToGainOrZero (45.0 * getMirror (Param::drive) - 100.0));

    // left into right and right into left
    for (int ch = 0; ch < channels; ++ch)
        buffer.addFrom (channels - 1 - ch, 0, copy, ch, 0, n);
}

void FilterSetVessinAudioProcessor::processMojo (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    mojoCopyP.makeCopyOf (buffer, true);
    mojoCopyQ.makeCopyOf (buffer, true);

    // the drive-dependent pair against the fixed reference pair: only their difference is added;
    // the second stages keep one state for all channels, so they visit the samples interleaved
    renderStatelessStages ({ &mojoA1 }, juce::dsp::AudioBlock<float> (mojoCopyP));
    renderStatelessStages ({ &mojoB1 }, juce::dsp::AudioBlock<float> (mojoCopyQ));
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            mojoA2.render (mojoCopyP.getWritePointer (ch)[i]);
            mojoB2.render (mojoCopyQ.getWritePointer (ch)[i]);
        }

    for (int ch = 0; ch < channels; ++ch)
    {
        juce::FloatVectorOperations::subtract (mojoCopyP.getWritePointer (ch), mojoCopyQ.getReadPointer (ch), n);
        buffer.addFrom (ch, 0, mojoCopyP, ch, 0, n, mojoGain);
    }
}

void FilterSetVessinAudioProcessor::processMix (juce::AudioBuffer<float>& buffer)
{
    mixer.loadWetSamples (buffer);

    if (getMirror (Param::x2) > 0.5f)
    {
        dryDelayOne.process (dryBuffer);
        dryDelayTwo.process (dryBuffer);
    }

    if (isOn (Param::dphase))
        for (int ch = 0; ch < dryBuffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::negate (dryBuffer.getWritePointer (ch), dryBuffer.getReadPointer (ch), dryBuffer.getNumSamples());

    juce::MidiBuffer noMidi;
    mixer.processBlock (dryBuffer, noMidi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, dryBuffer, ch, 0, buffer.getNumSamples());
}

void FilterSetVessinAudioProcessor::setABCallback (std::function<void()> callback)
{
    const juce::ScopedLock sl (abCallbackLock);
    abCallback = std::move (callback);
    hasABCallback = abCallback != nullptr;
}

bool FilterSetVessinAudioProcessor::performPendingABSwap()
{
    // message thread: the audio thread holds the dip at its bottom until this has run
    if (! abSwapRequested.load())
        return false;

    {
        const juce::ScopedLock sl (abCallbackLock);
        if (abCallback != nullptr)
            abCallback();
    }

    abSwapRequested = false;
    return true;
}

void FilterSetVessinAudioProcessor::processABDip (juce::AudioBuffer<float>& buffer)
{
    static constexpr double bottom = 0.65;

    if (abTrigger.load() && abReady)
    {
        abDipGain.setTargetValue (bottom);
        abTrigger = false;
        abReady = false;
        abDipping = true;
        abHoldBlocks = 0;
    }

    const auto g = abDipGain.getNextValue();

    if (abDipping)
    {
        if (g == bottom && abDipGain.getTargetValue() == bottom)
        {
            // at the bottom: the swap runs on the message thread; hold until it has, or for at most
            // a fifth of a second when nobody answers
            if (! abSwitched)
            {
                abSwitched = true;
                if (hasABCallback.load())
                    abSwapRequested = true;
            }

            const auto holdLimit = (int) (0.2 * getIntegerSampleRate() / juce::jmax (1, buffer.getNumSamples()));
            if (! abSwapRequested.load() || ++abHoldBlocks > holdLimit)
            {
                abSwapRequested = false;
                abDipGain.setTargetValue (1.0);
            }
        }
        else if (g == 1.0 && abDipGain.getTargetValue() == 1.0)
        {
            abDipping = false;
            abSwitched = false;
            abReady = true;
        }
    }

    if (g != 1.0)
        buffer.applyGain ((float) g);
}

//==============================================================================
void FilterSetVessinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void FilterSetVessinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = PresetManager::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    // the root keeps the store's own type name even when the text spells it in other letter case
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    if (tree.getType() != parameters.state.getType())
    {
        juce::ValueTree renamed (parameters.state.getType());
        renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
        tree = renamed;
    }

    parameters.replaceState (tree);
    undoManager.clearUndoHistory();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FilterSetVessinAudioProcessor();
}
