/*
 * Runs a colouring chain: polarity and trim, an optional mid/side split, a two-stage clip
 * saturator, and a DI engine of band limit, high bands and a faint saturation stage. After that
 * come the output gains and a dry/wet blend against a copy taken after the polarity flip.
 * setSettings compares new settings with the old ones and applies stage amounts, the mix and gain
 * targets at once. Filter changes are flagged in pendingChanges, which startBlock takes over
 * first. A block runs as startBlock, then the DI engine (runDIEngine or an outside loop over
 * getDIEngine), then finishBlock, with io, the component buffers and the latched block flags
 * carrying state between the three calls.
 */
#include "DSP/ColourModule.h"

#include "DSP/DIEngineLoop.h"
#include "DSP/StageRendering.h"
#include "DSP/VectorDispatch.h"

#include <tuple>
#include <utility>

namespace
{
// 1/sqrt2 gives the state-variable high-passes a Butterworth response
constexpr float butterworthResonance = 0.70710678f;

// the DI engine's faint stage-cascade saturation
constexpr float diStageAmount = 0.04f;

// the drift: it is applied at most every driftIntervalMs · (1 + driftIntervalSpread · drift) and
// moves each setting by its depth times the drift (a value within ±0.01)
constexpr double driftIntervalMs = 1010.0;
// With drift d the minimum wait is 1010 · (1 + 3d) ms: about 1040 ms at d = 0.01 and about 980 ms
// at d = -0.01.
constexpr double driftIntervalSpread = 3.0;
// At d = 0.01 the DI stage amount becomes 0.04 + 0.008 = 0.048.
constexpr float diStageDriftDepth = 0.8f;
constexpr float lowpassDriftDepth = 0.1f;
constexpr float highpassDriftDepth = 0.05f;
// The engine's own high-pass moves much further than the band limit's. At d = 0.01 its corner goes
// from 71 Hz to about 74.6 Hz, while the band limit's goes to 71 · 1.0005 Hz.
constexpr float diHighpassFilterDriftDepth = 5.0f;

// mid := (left + right)·0.5 and side := (left - right)·0.5
VESSIN_DISPATCHED
void encodeInLanes (const float* left, const float* right, float* mid, float* side, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        mid[i] = (left[i] + right[i]) * 0.5f;
        side[i] = (left[i] - right[i]) * 0.5f;
    }
}

// left := mid + side and right := mid - side
VESSIN_DISPATCHED
void decodeInLanes (const float* mid, const float* side, float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // Both results are computed before either store, so the output stays correct even if an
        // output array is also an input.
        const auto sum = mid[i] + side[i];
        const auto difference = mid[i] - side[i];
        left[i] = sum;
        right[i] = difference;
    }
}

// Copies only the destination's channel and sample counts, so the source must have at least as
// many of each.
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

// Pairs each linear setting with the gain block it drives, so setSettings and applyAmountsAndGains
// handle all six gains in one loop.
const ColourModule::GainSetting ColourModule::gains[6] = {
    { &Settings::trim, &ColourModule::trimGain },
    { &Settings::midSideInputGain, &ColourModule::inMidSideGain },
    { &Settings::midSideOutputGain, &ColourModule::outMidSideGain },
    { &Settings::outputGain, &ColourModule::outputGain },
    { &Settings::highBandGain, &ColourModule::highShelfGain },
    { &Settings::secondBandGain, &ColourModule::secondShelfGain },
};

ColourModule::ColourModule()
{
    for (auto* filter : { &diHighpassFilter, &highShelfFilter, &secondShelfFilter })
    {
        // All three state-variable filters are high-passes. The two band filters make the
        // high-passed copies that the DI engine adds back through their gains.
        filter->setType (juce::dsp::StateVariableTPTFilterType::highpass);
        filter->setResonance (butterworthResonance);
    }

    saturationStageA.setCascadeMode (SaturationStage::clipCascade);
    saturationStageB.setCascadeMode (SaturationStage::clipCascade);
    diStage.setCascadeMode (SaturationStage::stageCascade);

    // the stages and gains start where the default settings put them, so a setSettings before
    // prepare changes only what differs; prepare sets the filters and the mixer
    applyAmountsAndGains();
}

ColourModule::~ColourModule() = default;

void ColourModule::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    const auto newSampleRate = processSpec.sampleRate;
    // The rate is truncated to an integer, and every coefficient and cutoff is computed from that
    // truncated value.
    sampleRate = (int) newSampleRate;
    numChannels = (int) processSpec.numChannels;
    blockSize = juce::jmax (1, (int) processSpec.maximumBlockSize);
    // the DI stage runs at the base rate; the two saturator stages are clip cascades, which have
    // no rate-dependent coefficient
    const juce::dsp::ProcessSpec stageSpec { newSampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, numChannels) };
    for (auto* stage : { &saturationStageA, &saturationStageB, &diStage })
        stage->prepare (stageSpec);

    // With zero prepared channels, the work buffers and filters still get one channel, and
    // startBlock then processes one channel.
    const int workChannels = juce::jmax (1, numChannels);
    const auto rate = (double) sampleRate;

    for (auto* buffer : { &dryBuffer, &midBuffer, &sideBuffer, &bandBuffer })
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

    applyAmountsAndGains();
    saturationStageA.setCascadeMode (SaturationStage::clipCascade);
    saturationStageB.setCascadeMode (SaturationStage::clipCascade);
    // Together with applyDIFilter and applyHighBands above, this returns the drifted values to
    // their settings until the drift is next applied.
    diStage.setAmount (diStageAmount);
    diStage.setCascadeMode (SaturationStage::stageCascade);

    // Flags raised before prepare are dropped, because the filters were just set from the current
    // settings.
    pendingChanges = 0;
    prepared = true;
}

void ColourModule::reset()
{
    bandLimitFilter.reset();
    for (auto* filter : { &diHighpassFilter, &highShelfFilter, &secondShelfFilter })
        filter->reset();
}

//==============================================================================
void ColourModule::setSettings (const Settings& newSettings)
{
    // The old settings are kept only for the field-by-field comparison, so unchanged values cost
    // nothing and leave running gain ramps alone.
    const auto old = std::exchange (settings, newSettings);

    // filters change at the start of the next block, never under a running one
    if (settings.diLowpass != old.diLowpass || settings.diHighpass != old.diHighpass
        || settings.diLowpassOn != old.diLowpassOn || settings.diHighpassOn != old.diHighpassOn)
        pendingChanges |= pendingDIFilter;

    if (settings.highBandFrequency != old.highBandFrequency || settings.secondBandFrequency != old.secondBandFrequency)
        pendingChanges |= pendingHighBands;

    if (settings.saturation != old.saturation)
        applyStageAmounts (settings.saturation);

    if (settings.mix != old.mix)
        applyMixer();

    // Only a changed gain gets a new target; the others keep their current ramp.
    for (const auto& [value, gain] : gains)
        if (settings.*value != old.*value)
            (this->*gain).setTargetGain (settings.*value);
}

void ColourModule::applyPendingChanges()
{
    // The flags are cleared before applying, so each flagged change is applied once even if this
    // runs again before the next setSettings.
    const auto pending = std::exchange (pendingChanges, 0u);

    if ((pending & pendingDIFilter) != 0)
        applyDIFilter();
    if ((pending & pendingHighBands) != 0)
        applyHighBands();
}

void ColourModule::applyStageAmounts (float amount)
{
    // stage A carries the first half of the range, stage B the part above 1
    saturationStageA.setAmount (juce::jmin (amount, 1.0f));
    // The default saturation of 1.5 gives stage A 1.0 and stage B 0.5, and 0.6 gives 0.6 and 0.
    saturationStageB.setAmount (amount > 1.0f ? amount - 1.0f : 0.0f);
}

void ColourModule::applyAmountsAndGains()
{
    applyStageAmounts (settings.saturation);
    // Both the current and the target gain are set here, whereas setSettings moves only the
    // target.
    for (const auto& [value, gain] : gains)
        (this->*gain).setCurrentAndTargetGain (settings.*value);
}

void ColourModule::applyDIFilter()
{
    // The undrifted settings replace whatever applyDrift left in the band limit, until the drift
    // is next applied.
    bandLimitFilter.lowpass = settings.diLowpass;
    bandLimitFilter.highpass = settings.diHighpass;
    bandLimitFilter.lowpassBypassed = ! settings.diLowpassOn;
    bandLimitFilter.highpassBypassed = ! settings.diHighpassOn;
    bandLimitFilter.updateCoefficients ((double) sampleRate);
    // The state-variable high-pass follows the same diHighpass setting, for the reversed-filter
    // route.
    setCutoff (diHighpassFilter, settings.diHighpass, sampleRate);
}

void ColourModule::applyHighBands()
{
    setCutoff (highShelfFilter, settings.highBandFrequency, sampleRate);
    setCutoff (secondShelfFilter, settings.secondBandFrequency, sampleRate);
}

void ColourModule::applyMixer()
{
    // mix is the dry share: the default 0.18 gives a wet proportion of 0.82, and values outside 0
    // … 1 are clamped.
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, 1.0f - settings.mix));
}

//==============================================================================
juce::AudioBuffer<float>& ColourModule::processedComponent() noexcept
{
    // Only sideOnly selects the side buffer. Both midOnly and stereo select the mid buffer, though
    // in stereo nothing is split.
    return settings.midSide == MidSide::sideOnly ? sideBuffer : midBuffer;
}

void ColourModule::encode (const juce::AudioBuffer<float>& source)
{
    const auto n = source.getNumSamples();
    const auto* left = source.getReadPointer (0);
    const auto* right = source.getReadPointer (1);
    // Needs two channels in the source and in both component buffers. The component is computed
    // once into channel 0.
    encodeInLanes (left, right, midBuffer.getWritePointer (0), sideBuffer.getWritePointer (0), n);

    // Channel 1 gets a copy of channel 0, so the stateful filters see the same component on both
    // channels.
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
    const auto mode = settings.midSide;
    const bool isolate = settings.isolate;

    // An isolated side decodes as left = side and right = -side, dropping the mid. An isolated mid
    // puts the mid on both channels and drops the side.
    if (mode == MidSide::sideOnly && isolate)
    {
        for (int i = 0; i < n; ++i)
        {
            left[i] = s[i];
            right[i] = -s[i];
        }
    }
    else if (mode == MidSide::midOnly && isolate)
    {
        for (int i = 0; i < n; ++i)
            left[i] = right[i] = m[i];
    }
    else
        decodeInLanes (m, s, left, right, n);
}

void ColourModule::processInputGains (juce::AudioBuffer<float>& buffer)
{
    const bool splitsStereo = isStereo (buffer) && splitsMidSide();

    // Unless both routing switches are on, the trim applies to the whole buffer and the mid/side
    // input gain to the processed component alone.
    if (! settings.inputSatLogic || ! settings.compatibility)
    {
        trimGain.process (buffer);
        if (splitsStereo)
        {
            encode (buffer);
            inMidSideGain.process (processedComponent());
            mixMidAndSide (midBuffer, sideBuffer, buffer);
        }
        return;
    }

    // with both routing switches the trim works on the processed component alone
    if (! splitsStereo)
    {
        trimGain.process (buffer);
        return;
    }

    encode (buffer);
    trimGain.process (processedComponent());
    mixMidAndSide (midBuffer, sideBuffer, buffer);
}

void ColourModule::processOutputGains (juce::AudioBuffer<float>& buffer)
{
    // The mid/side output gain acts on the processed component before the overall output gain acts
    // on both channels.
    if (isStereo (buffer) && splitsMidSide())
    {
        encode (buffer);
        outMidSideGain.process (processedComponent());
        mixMidAndSide (midBuffer, sideBuffer, buffer);
    }

    outputGain.process (buffer);
}

//==============================================================================
void ColourModule::processSaturator (juce::AudioBuffer<float>& buffer)
{
    if (isStereo (buffer) && splitsMidSide())
    {
        // the decode takes channel 0 of the component alone, and the clip stages keep no state
        encode (buffer);
        StageRendering::stateless ({ &saturationStageA, &saturationStageB }, juce::dsp::AudioBlock<float> (processedComponent()).getSingleChannelBlock (0));
        mixMidAndSide (midBuffer, sideBuffer, buffer);
        return;
    }

    // An unsplit block is saturated on every channel of the buffer.
    StageRendering::stateless ({ &saturationStageA, &saturationStageB }, juce::dsp::AudioBlock<float> (buffer));
}

//==============================================================================
void ColourModule::applyDrift()
{
    drift = driftSource.nextDrift();
    // An unchanged draw applies nothing and does not restart the interval.
    if (drift == previousDrift)
        return;

    const juce::uint64 now = driftSource.nowMs();
    // For example, with the last update at 0 ms and drift 0.01, the next one is allowed once now
    // reaches about 1040 ms.
    if ((double) (now - lastDriftUpdateMs) < (1.0 + driftIntervalSpread * drift) * driftIntervalMs)
        return;

    diStage.setAmount (diStageAmount + diStageDriftDepth * drift);

    const float k1 = 1.0f + lowpassDriftDepth * drift;
    // Each drifted value is scaled from the settings, never from the previous drifted value, so
    // the drift does not accumulate: a 20000 Hz low-pass at d = 0.01 becomes 20020 Hz.
    bandLimitFilter.lowpass = settings.diLowpass * k1;
    setCutoff (highShelfFilter, settings.highBandFrequency * k1, sampleRate);
    // The first high band's gain target moves by the same factor as its cutoff.
    highShelfGain.setTargetGain (settings.highBandGain * k1);

    const float k2 = 1.0f + highpassDriftDepth * drift;
    bandLimitFilter.highpass = settings.diHighpass * k2;
    setCutoff (diHighpassFilter, settings.diHighpass * (1.0f + diHighpassFilterDriftDepth * drift), sampleRate);

    // The new band-limit frequencies take effect only through this recompute.
    bandLimitFilter.updateCoefficients ((double) sampleRate);
    // previousDrift and the timestamp change only when a drift was actually applied.
    previousDrift = drift;
    lastDriftUpdateMs = now;
}

void ColourModule::startDIEngine (juce::AudioBuffer<float>& buffer)
{
    applyDrift();

    auto& units = diEngine.units;
    // The units are rebuilt every block, so a switch turned off since the last block drops its
    // unit.
    units = {};
    diEngine.buffer = &buffer;
    // In the normal order the band limit runs here at once on the whole buffer, and the engine
    // gets no high-pass unit. Reversed, only the state-variable high-pass goes to the engine, and
    // only while diHighpassOn is set.
    if (! settings.reversedDIFilter)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        bandLimitFilter.process (block);
    }
    else if (settings.diHighpassOn)
    {
        units.highpass = &diHighpassFilter;
    }

    // the two high bands run in series: each adds a gained, high-passed copy of what reaches it
    for (const auto& [on, filter, gain] : { std::make_tuple (settings.highBandOn, &highShelfFilter, &highShelfGain),
                                            std::make_tuple (settings.secondBandOn, &secondShelfFilter, &secondShelfGain) })
    {
        if (on)
        {
            units.bandFilters[units.numBands] = filter;
            units.bandGains[units.numBands++] = gain;
        }
    }
    // The saturation stage is handed to the engine on every block, whatever the switches.
    units.stage = &diStage;
}

void ColourModule::runDIEngine()
{
    juce::ScopedNoDenormals noDenormals;
    auto& buffer = *diEngine.buffer;
    const auto& units = diEngine.units;

    if (DIEngineLoop::takes (buffer, units))
    {
        DIEngineLoop::process (buffer, units);
        return;
    }

    // more channels than the loop takes: unit after unit over the block
    juce::dsp::AudioBlock<float> block (buffer);
    if (units.highpass != nullptr)
        units.highpass->process (juce::dsp::ProcessContextReplacing<float> (block));

    // The band buffer is resized without reallocating when it already fits, and its contents are
    // overwritten for each band.
    bandBuffer.setSize (buffer.getNumChannels(), buffer.getNumSamples(), false, false, true);
    for (int b = 0; b < units.numBands; ++b)
    {
        copyBuffer (bandBuffer, buffer);
        juce::dsp::AudioBlock<float> bandBlock (bandBuffer);
        units.bandFilters[b]->process (juce::dsp::ProcessContextReplacing<float> (bandBlock));
        units.bandGains[b]->process (bandBuffer);
        addBuffer (buffer, bandBuffer);
    }

    // one DC blocker serves every channel, so the channels are visited interleaved
    diStage.renderInterleaved (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

//==============================================================================
bool ColourModule::startBlock (juce::AudioBuffer<float>& buffer)
{
    if (! prepared)
        return false;

    juce::ScopedNoDenormals noDenormals;
    applyPendingChanges();

    // Channels of the caller's buffer beyond the prepared count pass through untouched, and fewer
    // channels are processed as given.
    const int channels = juce::jmin (buffer.getNumChannels(), juce::jmax (1, numChannels));
    const int n = buffer.getNumSamples();
    if (n == 0 || channels == 0)
        return false;

    // work on the prepared channels only: the filters hold state for those
    io.setDataToReferTo (buffer.getArrayOfWritePointers(), channels, n);

    // These are only resized; a block larger than the prepared size reallocates here.
    for (auto* work : { &dryBuffer, &midBuffer, &sideBuffer, &bandBuffer })
        work->setSize (channels, n, false, false, true);

    if (settings.invertPolarity)
        OutputGain::applyGain (io, -1.0f);

    // The dry copy is taken after the polarity flip but before the trim, so the mixer blends
    // against an untrimmed, unsaturated signal.
    copyBuffer (dryBuffer, io);

    processInputGains (io);

    // The saturator order and the split are latched for this block, so finishBlock undoes exactly
    // what startBlock did even if setSettings runs in between.
    blockSaturatorFirst = settings.saturatorFirst;
    if (blockSaturatorFirst)
        processSaturator (io);

    blockSplitsStereo = isStereo (io) && splitsMidSide();
    if (blockSplitsStereo)
        encode (io);
    // When the block is split, the engine works on the processed component alone, and finishBlock
    // decodes it back into io.
    startDIEngine (blockSplitsStereo ? processedComponent() : io);
    return true;
}

void ColourModule::finishBlock()
{
    juce::ScopedNoDenormals noDenormals;
    if (blockSplitsStereo)
        mixMidAndSide (midBuffer, sideBuffer, io);

    // When the saturator runs last, it saturates the block here, after the DI engine.
    if (! blockSaturatorFirst)
        processSaturator (io);

    processOutputGains (io);

    if (settings.mixMidSide && settings.isolate && blockSplitsStereo)
    {
        // the dry copy carries the same isolated component as the wet signal
        encode (dryBuffer);
        mixMidAndSide (midBuffer, sideBuffer, dryBuffer);
    }

    // io refers to the caller's buffer, so the blended result lands there.
    mixer.mixIntoWet (dryBuffer, io);
}

void ColourModule::process (juce::AudioBuffer<float>& buffer)
{
    // Runs the three-step route with the module's own DI engine in the middle.
    if (! startBlock (buffer))
        return;

    runDIEngine();
    finishBlock();
}
