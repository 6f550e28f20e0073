#pragma once

#include "../DSP/OutputGain.h"
#include "ABDip.h"
#include "Crosstalk.h"
#include "Drift.h"
#include "DriveSection.h"
#include "DryWetMix.h"
#include "EngineSettings.h"
#include "EnvelopeModulation.h"
#include "FilterFrequencies.h"
#include "FilterSection.h"
#include "InputColour.h"
#include "MojoColour.h"
#include "OutputColour.h"
#include "OutputLimiter.h"
#include "WetDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/**
    The effect: the ordered chain of sections that the wet path runs through, with the envelope
    followers that move its filters. The processor feeds it a block's settings, the wet signal, the
    dry copy and the side-chain; it owns no parameters and knows no host.

    Each section follows the settings it depends on: `update` compares a block's settings with the
    previous block's and recomputes only what changed.
*/
class WetChain
{
public:
    /** The buses and sizes the chain is prepared for. */
    struct Layout
    {
        int sampleRate = 44100;
        int maximumBlockSize = 512;
        int inputChannels = 2, outputChannels = 2, sideChainChannels = 2;
    };

    /** A chain sized for the default (stereo) layout. */
    explicit WetChain (int numOversampledChannels);

    /** Prepares every section for the layout and sets it from the settings (allocates). */
    void prepare (const Layout& layout, const EngineSettings& settings, float highCutUpperLimit);

    /** Follows the settings that changed since the previous block. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Steps the frequency smoothers once and moves the filters (at the top of each block). */
    void applyFrequencies (const EngineSettings& settings);

    /** Runs the wet path over a block in place. The dry copy is aligned and mixed in at the end. */
    void process (const EngineSettings& settings, juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& sideChain);

    /** The latency for a type of oversampling, in base-rate samples (0 with oversampling off). */
    int getLatency (bool oversampling, float typeSelector) const noexcept;

    /** The random draws and millisecond clock of every drift (the chain's and the colour modules'). */
    void setDriftSource (juce::Random* random, std::function<juce::uint32()> clock);

    float getHighCutUpperLimit() const noexcept { return highCutUpperLimit.load (std::memory_order_relaxed); }

    FilterFrequencies frequencies;
    EnvelopeModulation envelopes;
    FilterSection filters;
    DriveSection drive;
    InputColour inputColour;
    OutputColour outputColour;
    OutputLimiter outputLimiter;
    WetDelay wetDelay;
    OutputGain outputGain;
    Crosstalk crosstalk;
    MojoColour mojo;
    DryWetMix mix;
    ABDip abDip;

    /** Set by whoever answers the A/B dip's swap request (the editor). */
    std::atomic<bool> swapWillBeAnswered { false };

private:
    void applyDrift (const EngineSettings& settings);

    int sampleRate = 44100;
    std::atomic<float> highCutUpperLimit { 24000.0f };
    Drift drift;
};
