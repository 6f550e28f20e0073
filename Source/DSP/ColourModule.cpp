#include "DSP/ColourModule.h"

namespace
{
// 1/sqrt2 gives the state-variable high-passes a Butterworth response
constexpr float butterworthResonance = 0.70710678f;

// the DI engine's faint stage-cascade saturation
constexpr float diStageAmount = 0.04f;

// the mid/side selector: what the saturator, the DI engine and the mid/side gains work on
enum MidSideMode : int
{
    midSideUnknown = -1, // a selector value between the steps: the DI engine is skipped
    midSideStereo = 0,
    midSideMidOnly = 1,
    midSideSideOnly = 2
};

// the drift: it is applied at most every driftIntervalMs · (1 + driftIntervalSpread · drift) and
// moves each setting by its depth times the drift (a value within ±0.01)
constexpr double driftIntervalMs = 1010.0;
constexpr double driftIntervalSpread = 3.0;
constexpr float diStageDriftDepth = 0.8f;
constexpr float lowpassDriftDepth = 0.1f;
constexpr float highpassDriftDepth = 0.05f;
constexpr float diHighpassFilterDriftDepth = 5.0f;

enum class Effect
{
    stored,
    diFilter,
    saturation,
    outputGain,
    trimGain,
    inMidSideGain,
    outMidSideGain,
    highShelfGain,
    secondShelfGain,
    highBands,
    mix
};

struct ParameterEntry
{
    const juce::String& id;
    std::atomic<float> ColourModule::*value;
    Effect effect;
};

void copyBuffer (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source)
{
    for (int ch = 0; ch < destination.getNumChannels(); ++ch)
        destination.copyFrom (ch, 0, source, ch, 0, destination.getNumSamples());
}

void addBuffer (juce::AudioBuffer<float>& destination, const juce::AudioBuffer<float>& source)
{
    for (int ch = 0; ch < destination.getNumChannels(); ++ch)
        destination.addFrom (ch, 0, source, ch, 0, destination.getNumSamples());
}

void setCutoff (StateVariableFilter& filter, float frequency, int sampleRate)
{
    // a corner at or above Nyquist has no meaning for the TPT design
    filter.setCutoffFrequency (juce::jlimit (1.0f, 0.499f * (float) sampleRate, frequency));
}
} // namespace

ColourModule::ColourModule()
{
    for (auto* filter : { &diHighpassFilter, &highShelfFilter, &secondShelfFilter })
    {
        filter->setType (juce::dsp::StateVariableTPTFilterType::highpass);
        filter->setResonance (butterworthResonance);
    }

    saturationStageA.setCascadeMode (SaturationStage::clipCascade);
    saturationStageB.setCascadeMode (SaturationStage::clipCascade);
    diStage.setCascadeMode (SaturationStage::stageCascade);
}

ColourModule::~ColourModule() = default;

void ColourModule::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    const auto newSampleRate = processSpec.sampleRate;
    sampleRate = (int) newSampleRate;
    numChannels = (int) processSpec.numChannels;
    blockSize = juce::jmax (1, (int) processSpec.maximumBlockSize);
    // the DI stage runs at the base rate; the two saturator stages are clip cascades, which have
    // no rate-dependent coefficient
    const juce::dsp::ProcessSpec stageSpec { newSampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, numChannels) };
    for (auto* stage : { &saturationStageA, &saturationStageB, &diStage })
        stage->prepare (stageSpec);

    const int workChannels = juce::jmax (1, numChannels);
    const auto rate = (double) sampleRate;

    for (auto* buffer : { &dryBuffer, &midBuffer, &sideBuffer, &bandBuffer, &secondBandBuffer })
        buffer->setSize (workChannels, blockSize);

    const juce::dsp::ProcessSpec workSpec { rate, (juce::uint32) blockSize, (juce::uint32) workChannels };
    mixer.prepare (workSpec);
    applyMixer();

    bandLimitFilter.prepare (workSpec);
    bandLimitFilter.reset();

    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) workChannels };
    for (auto* filter : { &diHighpassFilter, &highShelfFilter, &secondShelfFilter })
    {
        filter->prepare (spec);
        filter->reset();
    }
    applyDIFilter();
    applyHighBands();

    applyStageAmounts (saturation.load());
    saturationStageA.setCascadeMode (SaturationStage::clipCascade);
    saturationStageB.setCascadeMode (SaturationStage::clipCascade);
    diStage.setAmount (diStageAmount);
    diStage.setCascadeMode (SaturationStage::stageCascade);

    trimGain.setCurrentAndTargetGain (trim.load());
    outputGain.setCurrentAndTargetGain (outputGainValue.load());
    inMidSideGain.setCurrentAndTargetGain (inVolMS.load());
    outMidSideGain.setCurrentAndTargetGain (outVolMS.load());
    highShelfGain.setCurrentAndTargetGain (highpassShelfingGain.load());
    secondShelfGain.setCurrentAndTargetGain (secondShelfingFilterGain.load());

    pendingChanges.store (0);
    prepared = true;
}

void ColourModule::reset()
{
    bandLimitFilter.reset();
    for (auto* filter : { &diHighpassFilter, &highShelfFilter, &secondShelfFilter })
        filter->reset();
}

//==============================================================================
void ColourModule::parameterChanged (const juce::String& parameterID, float newValue)
{
    static const ParameterEntry entries[] = {
        { paramGuiSwitchButton, &ColourModule::guiSwitchButton, Effect::stored },
        { paramDILowpassSlider, &ColourModule::diLowpass, Effect::diFilter },
        { paramDIHighpassSlider, &ColourModule::diHighpass, Effect::diFilter },
        { paramSaturation, &ColourModule::saturation, Effect::saturation },
        { paramOutputGain, &ColourModule::outputGainValue, Effect::outputGain },
        { paramLowpassShelfingGain, &ColourModule::lowpassShelfingGain, Effect::stored },
        { paramLowpassShelfingFreq, &ColourModule::lowpassShelfingFreq, Effect::stored },
        { paramHighpassShelfingGain, &ColourModule::highpassShelfingGain, Effect::highShelfGain },
        { paramHighpassShelfingFreq, &ColourModule::highpassShelfingFreq, Effect::highBands },
        { paramMidSideSlider, &ColourModule::midSide, Effect::stored },
        { paramLowShelfButton, &ColourModule::lowShelfButton, Effect::stored },
        { paramHighShelfButton, &ColourModule::highShelfButton, Effect::stored },
        { paramSecondShelfingFilterButton, &ColourModule::secondShelfingFilterButton, Effect::stored },
        { paramSecondShelfingFilterFreq, &ColourModule::secondShelfingFilterFreq, Effect::highBands },
        { paramSecondShelfingFilterGain, &ColourModule::secondShelfingFilterGain, Effect::secondShelfGain },
        { paramMixKnob, &ColourModule::mixKnob, Effect::mix },
        { paramPhaseFlipButton, &ColourModule::phaseFlipButton, Effect::stored },
        { paramIsolateButton, &ColourModule::isolateButton, Effect::stored },
        { paramTrimSlider, &ColourModule::trim, Effect::trimGain },
        { paramRevButton, &ColourModule::revButton, Effect::stored },
        { paramSatOrderButton, &ColourModule::satOrderButton, Effect::stored },
        { paramLpButton, &ColourModule::lpButton, Effect::diFilter },
        { paramHpButton, &ColourModule::hpButton, Effect::diFilter },
        { paramInputSatLogic, &ColourModule::inputSatLogic, Effect::stored },
        { paramApplyGCCToOutButton, &ColourModule::applyGCCToOutButton, Effect::stored },
        { paramRmsPeakSwitchOfMeter, &ColourModule::rmsPeakSwitchOfMeter, Effect::stored },
        { paramInVolMSKnob, &ColourModule::inVolMS, Effect::inMidSideGain },
        { paramOutVolMSKnob, &ColourModule::outVolMS, Effect::outMidSideGain },
        { paramInVolMSButton, &ColourModule::inVolMSButton, Effect::stored },
        { paramOutVolMSButton, &ColourModule::outVolMSButton, Effect::stored },
        { paramMixMSButton, &ColourModule::mixMSButton, Effect::stored },
        { paramCompatibilityButton, &ColourModule::compatibilityButton, Effect::stored },
        { paramGlobalResetButton, &ColourModule::globalResetButton, Effect::stored },
    };

    for (const auto& entry : entries)
    {
        if (parameterID != entry.id)
            continue;

        (this->*entry.value).store (newValue);

        switch (entry.effect)
        {
            case Effect::stored:
                break;
            case Effect::diFilter:
                pendingChanges.fetch_or (pendingDIFilter);
                break;
            case Effect::saturation:
                applyStageAmounts (newValue);
                break;
            case Effect::outputGain:
                outputGain.setTargetGain (newValue);
                break;
            case Effect::trimGain:
                trimGain.setTargetGain (newValue);
                break;
            case Effect::inMidSideGain:
                inMidSideGain.setTargetGain (newValue);
                break;
            case Effect::outMidSideGain:
                outMidSideGain.setTargetGain (newValue);
                break;
            case Effect::highShelfGain:
                highShelfGain.setTargetGain (newValue);
                break;
            case Effect::secondShelfGain:
                secondShelfGain.setTargetGain (newValue);
                break;
            case Effect::highBands:
                pendingChanges.fetch_or (pendingHighBands);
                break;
            case Effect::mix:
                applyMixer();
                break;
        }
        return;
    }
}

void ColourModule::applyPendingChanges()
{
    const auto pending = pendingChanges.exchange (0);

    if ((pending & pendingDIFilter) != 0)
        applyDIFilter();
    if ((pending & pendingHighBands) != 0)
        applyHighBands();
}

void ColourModule::applyStageAmounts (float amount)
{
    // stage A carries the first half of the range, stage B the part above 1
    saturationStageA.setAmount (juce::jmin (amount, 1.0f));
    saturationStageB.setAmount (amount > 1.0f ? amount - 1.0f : 0.0f);
}

void ColourModule::applyDIFilter()
{
    bandLimitFilter.lowpass = diLowpass.load();
    bandLimitFilter.highpass = diHighpass.load();
    bandLimitFilter.lowpassBypassed = lpButton.load() == 0.0f;
    bandLimitFilter.highpassBypassed = hpButton.load() == 0.0f;
    bandLimitFilter.updateCoefficients ((double) sampleRate);
    setCutoff (diHighpassFilter, diHighpass.load(), sampleRate);
}

void ColourModule::applyHighBands()
{
    setCutoff (highShelfFilter, highpassShelfingFreq.load(), sampleRate);
    setCutoff (secondShelfFilter, secondShelfingFilterFreq.load(), sampleRate);
}

void ColourModule::applyMixer()
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - mixKnob.load()));
}

//==============================================================================
int ColourModule::midSideMode() const noexcept
{
    const auto value = midSide.load();
    if (value == (float) midSideStereo)
        return midSideStereo;
    if (value == (float) midSideMidOnly)
        return midSideMidOnly;
    if (value == (float) midSideSideOnly)
        return midSideSideOnly;
    return midSideUnknown;
}

void ColourModule::encode (const juce::AudioBuffer<float>& source)
{
    const auto n = source.getNumSamples();
    const auto* left = source.getReadPointer (0);
    const auto* right = source.getReadPointer (1);
    auto* mid = midBuffer.getWritePointer (0);
    auto* side = sideBuffer.getWritePointer (0);

    for (int i = 0; i < n; ++i)
    {
        mid[i] = (left[i] + right[i]) * 0.5f;
        side[i] = (left[i] - right[i]) * 0.5f;
    }

    midBuffer.copyFrom (1, 0, midBuffer, 0, 0, n);
    sideBuffer.copyFrom (1, 0, sideBuffer, 0, 0, n);
}

void ColourModule::mixMidAndSide (const juce::AudioBuffer<float>& mid, const juce::AudioBuffer<float>& side, juce::AudioBuffer<float>& out) const
{
    const auto n = out.getNumSamples();
    const auto* m = mid.getReadPointer (0);
    const auto* s = side.getReadPointer (0);
    auto* left = out.getWritePointer (0);
    auto* right = out.getWritePointer (1);
    const auto mode = midSide.load();
    const bool isolate = isolateButton.load() == 1.0f;

    if (mode == (float) midSideSideOnly && isolate)
    {
        for (int i = 0; i < n; ++i)
        {
            left[i] = s[i];
            right[i] = -s[i];
        }
    }
    else if (mode == (float) midSideMidOnly && isolate)
    {
        for (int i = 0; i < n; ++i)
            left[i] = right[i] = m[i];
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto sum = m[i] + s[i];
            const auto difference = m[i] - s[i];
            left[i] = sum;
            right[i] = difference;
        }
    }
}

void ColourModule::processInputGains (juce::AudioBuffer<float>& buffer)
{
    const auto mode = midSideMode();
    const bool stereo = isStereo (buffer);

    if (inputSatLogic.load() < 0.5f || compatibilityButton.load() < 0.5f)
    {
        trimGain.process (buffer);
        if (stereo && midSide.load() > 0.0f)
        {
            encode (buffer);
            if (mode == midSideSideOnly)
                inMidSideGain.process (sideBuffer);
            else if (mode == midSideMidOnly)
                inMidSideGain.process (midBuffer);
            mixMidAndSide (midBuffer, sideBuffer, buffer);
        }
        return;
    }

    if (! stereo)
    {
        trimGain.process (buffer);
        return;
    }

    if (mode == midSideStereo)
    {
        trimGain.process (buffer);
        return;
    }

    encode (buffer);
    if (mode == midSideSideOnly)
        trimGain.process (sideBuffer);
    else if (mode == midSideMidOnly)
        trimGain.process (midBuffer);
    mixMidAndSide (midBuffer, sideBuffer, buffer);
}

void ColourModule::processOutputGains (juce::AudioBuffer<float>& buffer)
{
    if (isStereo (buffer) && midSide.load() != 0.0f)
    {
        encode (buffer);
        const auto mode = midSideMode();
        if (mode == midSideSideOnly)
            outMidSideGain.process (sideBuffer);
        else if (mode == midSideMidOnly)
            outMidSideGain.process (midBuffer);
        mixMidAndSide (midBuffer, sideBuffer, buffer);
    }

    outputGain.process (buffer);
}

//==============================================================================
void ColourModule::renderSaturatorStages (juce::dsp::AudioBlock<float> block)
{
    const auto channels = block.getNumChannels();
    const auto n = block.getNumSamples();

    // the clip cascade keeps no state, so stage A may finish the block before stage B starts
    for (auto* stage : { &saturationStageA, &saturationStageB })
        for (size_t ch = 0; ch < channels; ++ch)
            stage->renderBlock (block.getChannelPointer (ch), (int) n);
}

void ColourModule::processSaturator (juce::AudioBuffer<float>& buffer)
{
    if (isStereo (buffer) && midSide.load() > 0.0f)
    {
        encode (buffer);
        const auto mode = midSideMode();
        if (mode == midSideSideOnly)
            renderSaturatorStages (juce::dsp::AudioBlock<float> (sideBuffer));
        else if (mode == midSideMidOnly)
            renderSaturatorStages (juce::dsp::AudioBlock<float> (midBuffer));
        mixMidAndSide (midBuffer, sideBuffer, buffer);
        return;
    }

    renderSaturatorStages (juce::dsp::AudioBlock<float> (buffer));
}

//==============================================================================
void ColourModule::applyDrift()
{
    drift = driftSource.nextDrift();
    if (drift == previousDrift)
        return;

    const juce::uint64 now = driftSource.nowMs();
    if ((double) (now - lastDriftUpdateMs) < (1.0 + driftIntervalSpread * drift) * driftIntervalMs)
        return;

    diStage.setAmount (diStageAmount + diStageDriftDepth * drift);

    const float k1 = 1.0f + lowpassDriftDepth * drift;
    bandLimitFilter.lowpass = diLowpass.load() * k1;
    setCutoff (highShelfFilter, highpassShelfingFreq.load() * k1, sampleRate);
    highShelfGain.setTargetGain (highpassShelfingGain.load() * k1);

    const float k2 = 1.0f + highpassDriftDepth * drift;
    bandLimitFilter.highpass = diHighpass.load() * k2;
    setCutoff (diHighpassFilter, diHighpass.load() * (1.0f + diHighpassFilterDriftDepth * drift), sampleRate);

    bandLimitFilter.updateCoefficients ((double) sampleRate);
    previousDrift = drift;
    lastDriftUpdateMs = now;
}

void ColourModule::runDIEngine (juce::AudioBuffer<float>& buffer)
{
    applyDrift();

    juce::dsp::AudioBlock<float> block (buffer);
    if (revButton.load() != 0.0f)
    {
        if (hpButton.load() != 0.0f)
            diHighpassFilter.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    else
    {
        bandLimitFilter.process (block);
    }

    // the two high bands run in parallel with the signal: each adds a gained, high-passed copy
    bandBuffer.setSize (buffer.getNumChannels(), buffer.getNumSamples(), false, false, true);
    secondBandBuffer.setSize (buffer.getNumChannels(), buffer.getNumSamples(), false, false, true);

    if (highShelfButton.load() > 0.5f)
    {
        copyBuffer (bandBuffer, buffer);
        juce::dsp::AudioBlock<float> bandBlock (bandBuffer);
        highShelfFilter.process (juce::dsp::ProcessContextReplacing<float> (bandBlock));
        highShelfGain.process (bandBuffer);
        addBuffer (buffer, bandBuffer);
    }

    if (secondShelfingFilterButton.load() > 0.5f)
    {
        copyBuffer (secondBandBuffer, buffer);
        juce::dsp::AudioBlock<float> bandBlock (secondBandBuffer);
        secondShelfFilter.process (juce::dsp::ProcessContextReplacing<float> (bandBlock));
        secondShelfGain.process (secondBandBuffer);
        addBuffer (buffer, secondBandBuffer);
    }

    // one DC blocker serves every channel, so the channels are visited interleaved
    diStage.renderInterleaved (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

//==============================================================================
void ColourModule::process (juce::AudioBuffer<float>& buffer)
{
    if (! prepared)
        return;

    juce::ScopedNoDenormals noDenormals;
    applyPendingChanges();

    const int channels = juce::jmin (buffer.getNumChannels(), juce::jmax (1, numChannels));
    const int n = buffer.getNumSamples();
    if (n == 0 || channels == 0)
        return;

    // work on the prepared channels only: the filters hold state for those
    juce::AudioBuffer<float> io (buffer.getArrayOfWritePointers(), channels, n);

    for (auto* work : { &dryBuffer, &midBuffer, &sideBuffer, &bandBuffer, &secondBandBuffer })
        work->setSize (channels, n, false, false, true);

    if (phaseFlipButton.load() != 0.0f)
        io.applyGain (-1.0f);

    copyBuffer (dryBuffer, io);

    processInputGains (io);

    const bool saturatorFirst = satOrderButton.load() != 0.0f;
    if (saturatorFirst)
        processSaturator (io);

    const auto mode = midSideMode();
    if (isStereo (io) && (mode == midSideMidOnly || mode == midSideSideOnly))
    {
        encode (io);
        runDIEngine (mode == midSideSideOnly ? sideBuffer : midBuffer);
        mixMidAndSide (midBuffer, sideBuffer, io);
    }
    else if (mode != midSideUnknown)
    {
        runDIEngine (io);
    }

    if (! saturatorFirst)
        processSaturator (io);

    processOutputGains (io);

    mixer.loadWetSamples (io);

    if (mixMSButton.load() != 0.0f && isolateButton.load() != 0.0f && isStereo (io) && (mode == midSideMidOnly || mode == midSideSideOnly))
    {
        // the dry copy carries the same isolated component as the wet signal
        encode (dryBuffer);
        mixMidAndSide (midBuffer, sideBuffer, dryBuffer);
    }

    mixer.process (dryBuffer);
    copyBuffer (io, dryBuffer);
}
