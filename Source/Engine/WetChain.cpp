/*
 * Prepares, updates and runs the wet path's sections in a fixed order. prepare sizes each section
 * for the layout and sets it from the settings. update hands every section the previous and
 * current settings. process first runs the envelopes and one drift step, then the drive (before or
 * after the filters), input colour, filters, output colour, limiter, delay, gain, crosstalk and
 * mojo. It then delays the dry copy by both oversampled sections' latencies and mixes it in.
 */
#include "WetChain.h"

#include "DerivedSettings.h"

using namespace DerivedSettings;

WetChain::WetChain (int numOversampledChannels)
    : inputColour (numOversampledChannels)
    , outputColour (numOversampledChannels)
{
    // Without a source the drift gets a null random and an empty clock, and the drive is handed
    // the drift's own random and clock.
    setDriftSource (nullptr, nullptr);
}

void WetChain::prepare (const Layout& l, const EngineSettings& s, float upperLimit)
{
    sampleRate = l.sampleRate;
    // The upper limit is atomic because getHighCutUpperLimit may be read away from the thread that
    // prepares.
    highCutUpperLimit.store (upperLimit, std::memory_order_relaxed);
    const auto rate = (double) l.sampleRate;
    const auto blockSize = l.maximumBlockSize;
    const auto inputs = l.inputChannels;

    drive.prepare (rate, blockSize, inputs, l.outputChannels, s);

    // the high cut never designs above sampleRate / 2.205 (20 kHz at 44.1 kHz)
    const auto highCutStart = juce::jmin (juce::jmin (s.highCut.frequency, (float) (rate / 2.205)), upperLimit);
    frequencies.prepare (l.sampleRate, s, highCutStart);
    mix.prepare (rate, blockSize, inputs, s);
    filters.prepare (l.sampleRate, blockSize, l.outputChannels, inputs, s, frequencies, highCutStart, upperLimit);

    // the detector may be the side-chain, so it holds as many channels as either bus
    envelopes.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, inputs, l.sideChainChannels) }, s);

    const juce::dsp::ProcessSpec wetSpec { rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, inputs) };
    outputLimiter.prepare (wetSpec);
    inputColour.prepare (rate, blockSize, inputs, l.outputChannels);
    outputColour.prepare (rate, blockSize, inputs, l.outputChannels);
    // The dry delays are set here from the settings, and afterwards only when update sees
    // oversampling change.
    inputColour.oversampler.updateDryDelay (s);
    outputColour.oversampler.updateDryDelay (s);

    wetDelay.prepare (l.sampleRate, inputs, s);
    mojo.prepare (l.sampleRate, blockSize, juce::jmax (inputs, l.outputChannels), s);
    outputGain.setCurrentAndTargetGain (decibelsToGainOrZero (s.outputDb));
    crosstalk.prepare (l.sampleRate, blockSize, inputs);
    abDip.prepare (rate);
}

void WetChain::update (const EngineSettings& previous, const EngineSettings& s)
{
    frequencies.update (previous, s);
    filters.update (previous, s, frequencies, getHighCutUpperLimit());
    envelopes.update (previous, s);
    drive.update (previous, s);
    mojo.update (previous, s);
    mix.update (previous, s);
    wetDelay.update (previous, s);

    if (s.outputDb != previous.outputDb)
        outputGain.setTargetGain (decibelsToGainOrZero (s.outputDb));

    // Only switching oversampling on or off, or changing its selector, alters the sections'
    // latency.
    if (s.oversampling != previous.oversampling || s.oversamplingSelector != previous.oversamplingSelector)
    {
        inputColour.oversampler.updateDryDelay (s);
        outputColour.oversampler.updateDryDelay (s);
    }
}

void WetChain::applyFrequencies (const EngineSettings& s) { filters.applyFrequencies (s, frequencies, getHighCutUpperLimit()); }

void WetChain::process (const EngineSettings& s, juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& sideChain)
{
    // The detector reads the side-chain when it is on, otherwise the dry copy before that copy is
    // delayed at the end.
    envelopes.process (s, s.sideChain ? sideChain : dry, wet.getNumSamples(), frequencies, getHighCutUpperLimit());
    applyDrift (s);

    if (! s.driveAfterFilters)
        drive.process (s, wet);

    inputColour.process (s, wet);
    filters.process (s, wet);
    outputColour.process (s, wet);
    outputLimiter.process (wet, dry);
    // With the delay routed to the dry path, the dry copy is delayed instead, after the limiter
    // has used it.
    wetDelay.process (s.delayOnDryPath ? dry : wet);

    if (s.driveAfterFilters)
        drive.process (s, wet);

    outputGain.process (wet);
    crosstalk.process (s, wet);
    mojo.process (wet);

    // The dry copy passes through both sections' delays in turn, matching the sum getLatency
    // reports.
    inputColour.oversampler.alignDry (dry);
    outputColour.oversampler.alignDry (dry);
    mix.process (s, wet, dry);

    abDip.process (wet, swapWillBeAnswered.load());
}

void WetChain::applyDrift (const EngineSettings& s)
{
    const auto step = drift.next();
    // Without a step, the filters, colours, drive and mojo keep their current drift.
    if (! step.has_value())
        return;

    // the high cut moves from where it is now: followed, or at its control
    const auto f = s.followerTwo.on ? frequencies.smoother (FilterFrequencies::highCut).getCurrentValue() : frequencies.getBase (FilterFrequencies::highCut);
    const auto top = highCutCeiling (getHighCutUpperLimit(), sampleRate);
    // The drifted high cut is clamped between highCutMinimum and the ceiling for the current limit
    // and rate.
    filters.driftHighCut (juce::jlimit (highCutMinimum, top, Drift::driftedHighCut (f, *step, s.highCut.resonance)), s);

    const auto factor = step->factor();
    outputColour.applyDrift (factor);
    filters.setResonanceBranchDrift (factor);
    drive.applyDrift (factor, s.drive);
    mojo.applyDrift (step->draw, s.drive);
}

int WetChain::getLatency (bool oversampling, float type) const noexcept
{
    if (! oversampling)
        return 0;
    // Each section's latency is truncated on its own before the sum, as updateDryDelay does for
    // each delay.
    return (int) inputColour.oversampler.getLatency (type) + (int) outputColour.oversampler.getLatency (type);
}

void WetChain::setDriftSource (juce::Random* random, std::function<juce::uint32()> clock)
{
    drift.setSource (random, std::move (clock));
    drive.setDriftSource (drift.getRandom(), drift.getClock());
}
