/*
 * Holds the plug-in's audio side: one float parameter per ParameterTable entry, whose raw values
 * are read into an EngineSettings snapshot at the start of every processed chunk. Each chunk
 * copies the host's input into prepared buffers, keeps a dry copy, runs the filter chain on the
 * wet copy and crossfades over one block whenever the effect is switched on or off. The editor
 * polls the smoothed filter frequencies as 0..1 read-outs and answers the chain's A/B swap
 * requests on the message thread through performPendingABSwap. State is saved and restored as the
 * parameter store's tree in XML form.
 */
#include "PluginProcessor.h"
#include "DSP/SanitisedCopy.h"
#include "PluginEditor.h"
#include "Presets/FactoryPresetSeeder.h"
#include "Presets/PresetManager.h"

//==============================================================================
const juce::String FilterSetVessinAudioProcessor::paramLowCutoff { "lcut" };
// Each string becomes a parameter's ID (version 1) in createParameterLayout, and so the key under
// which saved state and the store find that parameter.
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

// Looks up a parameter's ID by using the Param value as an index into the table below.
const juce::String& FilterSetVessinAudioProcessor::getParameterID (Param p)
{
    // in declaration order, matching Param
    static const std::array<const juce::String*, ParameterTable::numParameters> ids { { &paramLowCutoff, &paramHighCutoff, &paramLowcutSteppedSlider, &paramHighcutSteppedSlider, &paramNotchPeakOne, &paramNotchPeakTwo, &paramOnOffToggle, &paramRangeInOutOneSlider, &paramRangeInOutTwoSlider, &paramRangeOneState, &paramRangeTwoState, &paramNotchPeakOneState, &paramNotchPeakTwoState, &paramPresetMenuIndexStorer, &paramMixKnob, &paramLowCutResonance, &paramHighCutResonance, &paramMainOutVol, &paramOversamplingButton, &paramDriveSlider, &paramAttackSliderOne, &paramReleaseSliderOne, &paramAmountSliderOne, &paramAttackSliderTwo, &paramReleaseSliderTwo, &paramAmountSliderTwo, &paramEnvelopeSwitch, &paramEnvelopeSwitch2, &paramLowcutOnOffButton, &paramHighcutOnOffButton, &paramEnvSpeedOne, &paramEnvSpeedTwo, &paramOversamplingTypeSlider, &paramPhaseFlipButtonForDry, &paramPhaseFlipButtonForWet, &paramLowcutFilterSlopeSlider, &paramHighcutFilterSlopeSlider, &paramDrivePosSlider, &paramRangeOneOnOffButton, &paramRangeTwoOnOffButton, &paramOverDriveButton, &paramWetDelaySlider, &paramSideChainButton, &paramSteppedButton, &paramEnvOneOnOffButton, &paramEnvTwoOnOffButton, &paramPeakTypeOneButton, &paramPeakTypeTwoButton, &paramEnvLevelLowcutSlider, &paramEnvLevelHighcutSlider, &paramMuButton, &paramDelayPosButton } };
    // There is no bounds check; p must be a Param below numParameters.
    return *ids[(size_t) p];
}

using namespace DerivedSettings;

//==============================================================================
namespace
{
// The host's samples, numSamples from start, into a working buffer's channels. They may be
// non-finite or absurdly loud; either would stick in filter and detector states, so they are
// silenced or held to +80 dBFS as they are copied, before anything reads them.
void copySanitised (const juce::AudioBuffer<float>& from, int firstChannel, int start, juce::AudioBuffer<float>& to, int numSamples)
{
    // Walks the destination's channels, reading channel firstChannel + ch of the source, so
    // callers size `to` first and the source must hold that many channels from firstChannel, with
    // start + numSamples samples.
    for (int ch = 0; ch < to.getNumChannels(); ++ch)
        SanitisedCopy::copy (from.getReadPointer (firstChannel + ch, start), to.getWritePointer (ch), numSamples);
}

} // namespace

//==============================================================================
FilterSetVessinAudioProcessor::FilterSetVessinAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, &undoManager, "Vessin_Filter_Set", createParameterLayout())
    , chain (juce::jmax (1, getMainInputChannels()))
{
    // Caches the store's atomic value for each parameter at the index of its Param, so
    // readSettings can load every value without looking up IDs on the audio thread.
    for (auto& info : ParameterTable::all())
        parameterValues[(size_t) info.param] = parameters.getRawParameterValue (info.id);


    // the preset list, and the preset at position `patch` as the start-up state of both A/B slots;
    // the build's LV2 manifest writer constructs the processor too, and has no business with presets
    if (! writesManifestOnly)
    {
        // Factory presets are seeded before the scan so that fullScan lists them; the startup
        // preset then fills both A/B slots.
        systemConfig = std::make_unique<SystemConfig>();
        FactoryPresetSeeder::seedStandardFolders();
        presetList = presetManager.fullScan();
        PresetManager::loadStartupPreset (presetList, (int) getPresetPosition(), *this, abComparison.stateA, abComparison.stateB);
    }
    // A first snapshot for chain.update to compare against; prepareToPlay reads it again with the
    // limit for the real sample rate.
    appliedSettings = readSettings (getHighCutUpperLimit());

    wrapperTypeName = getWrapperTypeDescription (wrapperType);
    operatingSystemName = juce::SystemStats::getOperatingSystemName();
}

FilterSetVessinAudioProcessor::~FilterSetVessinAudioProcessor() = default;

// Every parameter, including the on/off switches, is an AudioParameterFloat; the captured Param
// lets ParameterTable format and parse each one's text.
juce::AudioProcessorValueTreeState::ParameterLayout FilterSetVessinAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto& info : ParameterTable::all())
    {
        const auto p = info.param;
        juce::NormalisableRange<float> range (info.minimum, info.maximum, info.interval, info.skew);

        // A label of a single space is given only to entries with spaceLabel set; all others get
        // an empty label.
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
                                                                 info.declaredDefault,
                                                                 attributes));
    }

    return layout;
}

//==============================================================================
int FilterSetVessinAudioProcessor::getMainInputChannels() const
{
    // Bus 0 on the input side is the main input; a bus the host has removed reports 0 channels
    // rather than failing.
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
    // Input bus 1 is the side-chain declared in the constructor; when the host leaves it out, this
    // returns 0 and processChunk reads no side-chain channels.
    auto* bus = getBus (true, 1);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

bool FilterSetVessinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // the side-chain is not examined: any side-chain layout, including none, is accepted
    const auto out = layouts.getMainOutputChannelSet();
    // Only mono to mono and stereo to stereo pass: a mono input with a stereo output is rejected
    // by the equality check below.
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

// Nothing is freed, so the prepared buffers stay allocated until the next prepareToPlay resizes
// them.
void FilterSetVessinAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* FilterSetVessinAudioProcessor::createEditor()
{
    return new FilterSetVessinAudioProcessorEditor (*this);
}

// Created on first use; in normal runs the constructor has already built it, so only the manifest
// path reaches the branch below.
SystemConfig& FilterSetVessinAudioProcessor::getSystemConfig()
{
    // the manifest writer opens an editor too, and must not leave a window-size file behind
    if (systemConfig == nullptr)
        systemConfig = writesManifestOnly ? std::make_unique<SystemConfig> (juce::File(), SystemConfig::getMachineKey())
                                          : std::make_unique<SystemConfig>();
    return *systemConfig;
}

// Each value is loaded on its own and without a lock, so a snapshot taken while the host changes
// several parameters at once may hold some of the new values and some of the old.
EngineSettings FilterSetVessinAudioProcessor::readSettings (float highCutUpperLimit) const noexcept
{
    ParameterValues values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterValues[i]->load (std::memory_order_relaxed);
    return EngineSettings::fromValues (values, highCutUpperLimit);
}

//==============================================================================
void FilterSetVessinAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Holding the callback lock keeps processBlock from running while the chain and buffers are
    // rebuilt.
    const juce::ScopedLock lock (getCallbackLock());
    // A block size of at least 1 keeps processBlock's chunk loop advancing; with 0, start +=
    // blockSize would never reach n.
    samplesPerBlock = juce::jmax (1, samplesPerBlock);
    // Stored as a whole number, so 44100.0 becomes 44100; other threads read it without taking the
    // callback lock.
    integerSampleRate.store ((int) sampleRate, std::memory_order_relaxed);
    blockSize = samplesPerBlock;

    const auto inputs = getMainInputChannels();
    const auto outputs = getMainOutputChannels();
    const auto sideChannels = getSideChainChannels();

    // the settings start from the parameters' values now; the high-cut control's top follows the rate
    const auto upperLimit = DerivedSettings::highCutUpperLimit (sampleRate);
    appliedSettings = readSettings (upperLimit);

    // The latency is set only after the chain is prepared, because it is taken from the prepared
    // chain.
    chain.prepare ({ (int) sampleRate, samplesPerBlock, inputs, outputs, sideChannels }, appliedSettings, upperLimit);
    updateLatency();

    // buffers: sized once here so the audio thread never allocates
    preparedChannels = juce::jmax (1, inputs, outputs);
    preparedSideChannels = juce::jmax (1, sideChannels);
    for (auto* b : { &workingBuffer, &dryBuffer, &crossfadeBuffer })
        b->setSize (preparedChannels, samplesPerBlock, false, true, false);
    // The side-chain buffer has its own capacity, also at least 1, so processChunk can shrink it
    // to 0 channels and grow it back without allocating.
    sideChainBuffer.setSize (preparedSideChannels, samplesPerBlock, false, true, false);
}

void FilterSetVessinAudioProcessor::updateLatency()
{
    // two threads may change the oversampling at once, and the reported latency is a plain value:
    // its writers take turns (a spin of a few instructions; the audio thread never waits for it
    // unless the host automates the oversampling from there)
    const juce::SpinLock::ScopedLockType lock (latencyLock);
    // The oversampling switch counts as on from 0.5; the type is passed as its raw parameter
    // value.
    setLatencySamples (chain.getLatency (getParameterValue (Param::oversampling) >= 0.5f, getParameterValue (Param::oversamplingType)));
}

// Registers for the two parameters that change the latency; the destructor removes the same pair
// so that the store keeps no listener pointing at a destroyed object.
FilterSetVessinAudioProcessor::LatencyFollower::LatencyFollower (FilterSetVessinAudioProcessor& p)
    : processor (p)
{
    for (auto* id : { &paramOversamplingButton, &paramOversamplingTypeSlider })
        processor.parameters.addParameterListener (*id, this);
}

FilterSetVessinAudioProcessor::LatencyFollower::~LatencyFollower()
{
    for (auto* id : { &paramOversamplingButton, &paramOversamplingTypeSlider })
        processor.parameters.removeParameterListener (*id, this);
}

//==============================================================================
float FilterSetVessinAudioProcessor::getLowcutEnvValue() const
{
    // With follower one routed to the low cut (route switch off), the low cut on and the follower
    // on, the read-out shows the clamped smoothed frequency, quantised when stepped; otherwise it
    // shows the base frequency.
    auto f = chain.frequencies.getBase (FilterFrequencies::lowCut);
    if (! isParameterOn (Param::followerOneRoute) && isParameterOn (Param::lowCutOn) && isParameterOn (Param::followerOneOn))
    {
        f = juce::jlimit (lowCutMinimum, lowCutMaximum, chain.frequencies.getSmoothed (FilterFrequencies::lowCut));
        if (isParameterOn (Param::stepped))
            f = steppedLowCut (f);
    }
    // Scaled linearly between the low cut's limits: lowCutMinimum reads 0 and lowCutMaximum reads
    // 1.
    return (f - lowCutMinimum) / (lowCutMaximum - lowCutMinimum);
}

float FilterSetVessinAudioProcessor::getHighcutEnvValue() const
{
    const auto top = getHighCutUpperLimit();
    auto f = chain.frequencies.getBase (FilterFrequencies::highCut);
    if (isParameterOn (Param::followerTwoRoute) && isParameterOn (Param::highCutOn) && isParameterOn (Param::followerTwoOn))
    {
        // jmax keeps jlimit's upper bound at or above its lower one even when the rate's upper
        // limit falls below highCutMinimum.
        f = juce::jlimit (highCutMinimum, juce::jmax (highCutMinimum, top), chain.frequencies.getSmoothed (FilterFrequencies::highCut));
        if (isParameterOn (Param::stepped))
            f = steppedHighCut (f, top);
    }
    // The scale's top follows the sample rate, so the same frequency reads higher at a lower rate.
    return (f - highCutMinimum) / (top - highCutMinimum);
}

// Maps a band frequency to 0..1: without a range over 20 Hz to 20 kHz, with range 0, 1 or higher
// over 20-200, 200-2000 or 2000-20000 Hz, and anything above the top reads 1; for example 1100 Hz
// in range 1 gives (1100 - 200) / 1800 = 0.5.
static float bandReadOut (float f, bool rangeOn, float range)
{
    if (! rangeOn)
        return (f - 20.0f) / (20000.0f - 20.0f);

    // The cast truncates, so a range value of 1.7 selects the middle band.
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
    // Follower one moves band one when its route switch is on; the low-cut read-out uses the
    // opposite setting, so only one filter follows at a time.
    const bool followed = isParameterOn (Param::followerOneRoute) && isParameterOn (Param::followerOneOn) && isParameterOn (Param::bandOneOn);
    const auto f = followed ? chain.frequencies.getSmoothed (FilterFrequencies::bandOne) : chain.frequencies.getBase (FilterFrequencies::bandOne);
    return bandReadOut (f, isParameterOn (Param::bandOneRangeOn), getParameterValue (Param::bandOneRange));
}

float FilterSetVessinAudioProcessor::getBP2EnvValue() const
{
    // Follower two moves band two when its route switch is off, mirroring getHighcutEnvValue,
    // which requires it on.
    const bool followed = ! isParameterOn (Param::followerTwoRoute) && isParameterOn (Param::followerTwoOn) && isParameterOn (Param::bandTwoOn);
    const auto f = followed ? chain.frequencies.getSmoothed (FilterFrequencies::bandTwo) : chain.frequencies.getBase (FilterFrequencies::bandTwo);
    return bandReadOut (f, isParameterOn (Param::bandTwoRangeOn), getParameterValue (Param::bandTwoRange));
}

//==============================================================================
void FilterSetVessinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // a host block longer than prepared is processed in prepared-size pieces
    const auto n = buffer.getNumSamples();
    // With blockSize 512, a host block of 1200 samples runs as chunks of 512, 512 and 176, so the
    // prepared buffers never need to grow.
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
    // 1. this block's settings; the chain follows what changed
    const auto settings = readSettings (getHighCutUpperLimit());
    // The chain compares the previous snapshot with the new one before appliedSettings is
    // replaced, and processWet then reads this chunk's settings.
    chain.update (appliedSettings, settings);
    appliedSettings = settings;

    // the buffers' channel counts follow the block, so the bounds are the prepared counts: a block
    // with fewer channels must not leave the next ones short
    const auto inputs = juce::jmin (getMainInputChannels(), buffer.getNumChannels(), preparedChannels);
    const auto sideChannels = juce::jlimit (0, juce::jmin (preparedSideChannels, juce::jmax (0, buffer.getNumChannels() - inputs)), getSideChainChannels());

    // 2. working copy of the main input, and the side-chain while the envelope followers read it
    // (silent otherwise, which costs nothing once it has been cleared)
    workingBuffer.setSize (inputs, n, false, false, true);
    copySanitised (buffer, 0, start, workingBuffer, n);
    sideChainBuffer.setSize (sideChannels, n, false, false, true);
    if (settings.sideChain)
        copySanitised (buffer, inputs, start, sideChainBuffer, n);
    else
        sideChainBuffer.clear();

    // 3. the frequency smoothers step once per block
    chain.applyFrequencies (settings);

    juce::ScopedNoDenormals noDenormals;

    // 4. the dry copy, and the wet polarity before the bypass decision
    dryBuffer.setSize (inputs, n, false, false, true);
    // The dry copy is taken before the wet polarity flip below, so the flip reaches only the wet
    // path.
    for (int ch = 0; ch < inputs; ++ch)
        dryBuffer.copyFrom (ch, 0, workingBuffer, ch, 0, n);

    if (settings.wetPolarityFlipped)
        for (int ch = 0; ch < inputs; ++ch)
            juce::FloatVectorOperations::negate (workingBuffer.getWritePointer (ch), workingBuffer.getReadPointer (ch), n);

    // 5. bypass with a one-block crossfade on every change
    if (settings.effectOn && previousEffectOn)
    {
        // A zero-length chunk skips the chain.
        if (n > 0)
            processWet (workingBuffer);
    }
    else if (settings.effectOn != previousEffectOn)
    {
        // crossfadeBuffer ends up holding the sound of the previous state and workingBuffer that
        // of the new one: switching on processes the working copy, switching off processes the
        // copy, and the crossfader then joins the two.
        crossfadeBuffer.makeCopyOf (workingBuffer, true);
        processWet (settings.effectOn ? workingBuffer : crossfadeBuffer);
        BypassCrossfader::process (crossfadeBuffer, workingBuffer);
    }
    previousEffectOn = settings.effectOn;

    // 6. back to the host
    for (int ch = 0; ch < inputs; ++ch)
        buffer.copyFrom (ch, start, workingBuffer, ch, 0, n);
}

void FilterSetVessinAudioProcessor::processWet (juce::AudioBuffer<float>& buffer)
{
    chain.process (appliedSettings, buffer, dryBuffer, sideChainBuffer);
}

void FilterSetVessinAudioProcessor::setABCallback (std::function<void()> callback)
{
    // The lock keeps the callback from being replaced while performPendingABSwap is calling it.
    const juce::ScopedLock sl (abCallbackLock);
    abCallback = std::move (callback);
    // The chain learns whether a callback is present to answer its swap requests.
    chain.swapWillBeAnswered = abCallback != nullptr;
}

bool FilterSetVessinAudioProcessor::performPendingABSwap()
{
    // message thread: the audio thread holds the dip at its bottom until this has run
    if (! chain.abDip.isSwapRequested())
        return false;

    {
        const juce::ScopedLock sl (abCallbackLock);
        if (abCallback != nullptr)
            abCallback();
    }

    // swapDone is called even when no callback is set, so a requested swap is always released once
    // this runs.
    chain.abDip.swapDone();
    return true;
}

//==============================================================================
void FilterSetVessinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // If the tree cannot be turned into XML, destData is left unchanged.
    const auto state = parameters.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void FilterSetVessinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = PresetManager::getXmlFromBinary (data, sizeInBytes);
    // Data that is not XML, or whose root tag differs from the store's type name in more than
    // letter case, is ignored and the current state stays.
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

    // replaceState swaps in the whole tree at once; the undo history is cleared after it so that
    // undo cannot reach back before the loaded state.
    parameters.replaceState (tree);

    // the parameter store's timer writes into the undo manager on the message thread, so the
    // history is cleared there
    if (juce::MessageManager::existsAndIsCurrentThread())
        undoManager.clearUndoHistory();
    else
        undoHistoryClearer.triggerAsyncUpdate();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host's entry point; each call creates a new processor, which the caller owns.
    return new FilterSetVessinAudioProcessor();
}
