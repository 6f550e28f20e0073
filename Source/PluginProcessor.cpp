#include "PluginProcessor.h"

#include "DSP/Crossfader.h"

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
FilterSetVessinAudioProcessor::FilterSetVessinAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, &undoManager, "Vessin_Filter_Set", createParameterLayout())
{
    // the bank starts with the bypass flags of the default slopes
    updateLowCutBypass();
    updateHighCutBypass();

    highPassA.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highPassB.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lowPassA.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPassB.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    filterBank.prepare (44100.0, 1024, 1);

    for (auto& info : ParameterTable::all())
        parameters.addParameterListener (info.id, this);
}

FilterSetVessinAudioProcessor::~FilterSetVessinAudioProcessor()
{
    for (auto& info : ParameterTable::all())
        parameters.removeParameterListener (info.id, this);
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
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void FilterSetVessinAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto rate = (int) sampleRate;
    integerSampleRate.store (rate, std::memory_order_relaxed);
    blockSize = samplesPerBlock;

    const auto inputs = getMainInputChannels();
    const auto outputs = getMainOutputChannels();

    // the high cut never designs above sampleRate / 2.205 (20 kHz at 44.1 kHz)
    const auto limitedHighCut = juce::jmin (juce::jmin (getMirror (Param::hcut), (float) (sampleRate / 2.205)),
                                            highCutUpperLimit.load (std::memory_order_relaxed));
    setMirror (Param::hcut, limitedHighCut);
    baseHighCut = getMirror (Param::hcut);
    baseLowCut = getMirror (Param::lcut);
    baseBandOne = getMirror (Param::np1);
    baseBandTwo = getMirror (Param::np2);

    // slope filters
    const juce::dsp::ProcessSpec spec { (double) rate, (juce::uint32) juce::jmax (1, samplesPerBlock), (juce::uint32) juce::jmax (1, outputs) };
    for (auto* f : { &highPassA, &highPassB, &lowPassA, &lowPassB })
    {
        f->reset();
        f->prepare (spec);
    }
    highPassA.setResonance (getMirror (Param::lcutres));
    highPassB.setResonance (getMirror (Param::lcutres));
    lowPassA.setResonance (getMirror (Param::hcutres));
    lowPassB.setResonance (getMirror (Param::hcutres));

    // filter bank from the current values
    filterBank.prepare ((double) rate, samplesPerBlock, inputs);
    applyLowCut (getMirror (Param::lcut));
    applyHighCut (getMirror (Param::hcut));
    filterBank.updateNotchPeakFilter1 (getMirror (Param::np1), (Vessin::Balance) bandOneCurve.load(), 5.0f, (int) getMirror (Param::peaktype1), (int) getMirror (Param::mubtn));
    filterBank.updateNotchPeakFilter2 (getMirror (Param::np2), (Vessin::Balance) bandTwoCurve.load(), 5.0f, (int) getMirror (Param::peaktype2), (int) getMirror (Param::mubtn));
    filterBank.bypass[Vessin::bandOne] = getMirror (Param::rio1) < 0.5f;
    filterBank.bypass[Vessin::bandTwo] = getMirror (Param::rio2) < 0.5f;

    // the first block applies every frequency again
    lastAppliedLowCut = lastAppliedHighCut = lastAppliedBandOne = lastAppliedBandTwo = -1.0f;

    // buffers: sized once here so the audio thread never allocates
    for (auto* b : { &workingBuffer, &dryBuffer, &scratchBufferA, &scratchBufferB, &crossfadeBuffer })
        b->setSize (juce::jmax (inputs, outputs), samplesPerBlock, false, true, false);
    sideChainBuffer.setSize (juce::jmax (2, getSideChainChannels()), samplesPerBlock, false, true, false);

    for (auto p : { Param::hcut, Param::lcut, Param::np1, Param::np2, Param::envsw, Param::envsw2, Param::amount, Param::amount2, Param::np1st, Param::np2st, Param::lcslope, Param::hcslope })
        redispatch (p);
}

//==============================================================================
void FilterSetVessinAudioProcessor::applyLowCut (float frequency)
{
    const auto f = juce::jlimit (lowCutMinimum, lowCutMaximum, frequency);
    filterBank.updateLowCutoffFilter (f);
    highPassA.setCutoffFrequency (f);
    highPassB.setCutoffFrequency (f);
    lastAppliedLowCut = f;
}

void FilterSetVessinAudioProcessor::applyHighCut (float frequency)
{
    const auto top = juce::jmin (highCutUpperLimit.load (std::memory_order_relaxed), (float) getIntegerSampleRate() / 2.205f);
    const auto f = juce::jlimit (highCutMinimum, juce::jmax (highCutMinimum, top), frequency);
    filterBank.updateHighCutoffFilter (f);
    lowPassA.setCutoffFrequency (f);
    lowPassB.setCutoffFrequency (f);
    lastAppliedHighCut = f;
}

void FilterSetVessinAudioProcessor::applyBandOne (float frequency)
{
    filterBank.updateNotchPeakFilter1 (frequency, (Vessin::Balance) bandOneCurve.load(), bandOneQ.load(), (int) getMirror (Param::peaktype1), (int) getMirror (Param::mubtn));
    lastAppliedBandOne = frequency;
}

void FilterSetVessinAudioProcessor::applyBandTwo (float frequency)
{
    filterBank.updateNotchPeakFilter2 (frequency, (Vessin::Balance) bandTwoCurve.load(), bandTwoQ.load(), (int) getMirror (Param::peaktype2), (int) getMirror (Param::mubtn));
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

    const auto slopeIndex = (int) slope;
    if (slope != 0.0f && slope != 1.0f && slope != 2.0f)
        return;

    const auto column = slopeIndex * 2 + (peakType != 0.0f ? 0 : 1);
    const auto q = qTable[curve][column];
    qMember = q;

    const auto mu = (int) getMirror (Param::mubtn);
    if (band == 1)
        filterBank.updateNotchPeakFilter1 (filterBank.getBandOneFrequency(), (Vessin::Balance) curve, q, (int) peakType, mu);
    else
        filterBank.updateNotchPeakFilter2 (filterBank.getBandTwoFrequency(), (Vessin::Balance) curve, q, (int) peakType, mu);
}

void FilterSetVessinAudioProcessor::setTargetFrequency (juce::LinearSmoothedValue<float>& smoother, float value)
{
    // the framework's target rule: no change for an equal target, a jump without a ramp length
    smoother.setTargetValue (value);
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

    switch (p)
    {
        case Param::lcut:
            if (isOn (Param::stepped))
                lowCutSmoother.setCurrentAndTargetValue (v);
            else
                setTargetFrequency (lowCutSmoother, v);
            baseLowCut = v;
            break;

        case Param::hcut:
        {
            const auto limited = juce::jmin (v, highCutUpperLimit.load (std::memory_order_relaxed));
            setMirror (p, limited);
            if (isOn (Param::stepped))
                highCutSmoother.setCurrentAndTargetValue (limited);
            else
                setTargetFrequency (highCutSmoother, limited);
            baseHighCut = limited;
            break;
        }

        case Param::np1:
            setTargetFrequency (bandOneSmoother, v);
            baseBandOne = v;
            break;

        case Param::np2:
            setTargetFrequency (bandTwoSmoother, v);
            baseBandTwo = v;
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

        case Param::lcslope:
            counter.fetch_add (1);
            updateLowCutBypass();
            redispatch (Param::np1st);
            break;

        case Param::hcslope:
            counter.fetch_add (1);
            updateHighCutBypass();
            redispatch (Param::np2st);
            break;

        case Param::lconoff:
            redispatch (Param::lcslope);
            break;
        case Param::hconoff:
            redispatch (Param::hcslope);
            break;

        case Param::peaktype1:
            counter.fetch_add (1);
            redispatch (Param::np1st);
            break;

        case Param::peaktype2:
            counter.fetch_add (1);
            redispatch (Param::np2st);
            break;

        case Param::mubtn:
            counter.fetch_add (1);
            redispatch (Param::np1st);
            redispatch (Param::np2st);
            break;

        case Param::stepped:
            counter.fetch_add (1);
            redispatch (Param::lcut);
            break;

        case Param::lcutres:
            counter.fetch_add (1);
            highPassA.setResonance (v);
            highPassB.setResonance (v);
            break;

        case Param::hcutres:
            counter.fetch_add (1);
            lowPassA.setResonance (v);
            lowPassB.setResonance (v);
            break;

        case Param::patch:
        case Param::mix:
        case Param::x2:
        case Param::oversampletype:
        case Param::dphase:
        case Param::wphase:
        case Param::sidechain:
        case Param::delaypos:
        case Param::env1onoff:
        case Param::env2onoff:
            counter.fetch_add (1);
            break;

        default:
            break;
    }
}

//==============================================================================
void FilterSetVessinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto n = buffer.getNumSamples();
    const auto inputs = juce::jmin (getMainInputChannels(), buffer.getNumChannels());
    const auto sideChannels = juce::jlimit (0, juce::jmax (0, buffer.getNumChannels() - inputs), getSideChainChannels());

    // 1. working copy of the main input
    workingBuffer.setSize (inputs, n, false, false, true);
    workingBuffer.clear();
    for (int ch = 0; ch < inputs; ++ch)
        workingBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    // 2. side-chain input, read by the envelope followers
    sideChainBuffer.setSize (sideChannels, n, false, false, true);
    sideChainBuffer.clear();
    for (int ch = 0; ch < sideChannels; ++ch)
        sideChainBuffer.copyFrom (ch, 0, buffer, inputs + ch, 0, n);

    // 3. the smoothers step once per block; a changed frequency goes into the bank
    {
        const auto f = lowCutSmoother.getNextValue();
        if (f != lastAppliedLowCut)
            applyLowCut (f);
    }
    {
        const auto f = highCutSmoother.getNextValue();
        if (f != lastAppliedHighCut)
            applyHighCut (f);
    }
    {
        const auto f = bandOneSmoother.getNextValue();
        if (f != lastAppliedBandOne)
            applyBandOne (f);
    }
    {
        const auto f = bandTwoSmoother.getNextValue();
        if (f != lastAppliedBandTwo)
            applyBandTwo (f);
    }

    // 4. no denormals from here on
    juce::ScopedNoDenormals noDenormals;

    // 5. the dry copy and the wet chain's scratch buffers
    for (auto* b : { &dryBuffer, &scratchBufferA, &scratchBufferB })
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
    {
        buffer.clear (ch, 0, n);
        buffer.copyFrom (ch, 0, workingBuffer, ch, 0, n);
    }
}

void FilterSetVessinAudioProcessor::processWet (juce::AudioBuffer<float>& buffer)
{
    // the filter bank alone until the rest of the wet chain is wired in
    filterBank.process (buffer);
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

    const auto xml = getXmlFromBinary (data, sizeInBytes);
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
