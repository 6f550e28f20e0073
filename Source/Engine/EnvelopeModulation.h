#pragma once

#include "../DSP/Compressor.h"
#include "../DSP/GainLawDecibels.h"
#include "EngineSettings.h"
#include "FilterFrequencies.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/**
    The two envelope followers and what they move. Each block the detector signal (the dry input
    or the side-chain, trimmed by the follower's level control, through the Mu compressors when
    Mu is on) runs through both followers; their average gain reduction becomes the envelope, and
    the envelope moves the targets of the followed filters' smoothers: follower 1 the low cut or
    band 1, follower 2 the high cut or band 2.
*/
class EnvelopeModulation
{
public:
    /** Sizes the detectors for the larger of the main and side-chain buses and sets the followers
        from the settings. */
    void prepare (const juce::dsp::ProcessSpec& detectorSpec, const EngineSettings& settings);

    /** Follows changed times and amounts. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Measures one block of the source and moves the followed filters' targets. */
    void process (const EngineSettings& settings, const juce::AudioBuffer<float>& source, int numSamples, FilterFrequencies& frequencies, float highCutUpperLimit);

    /** The last envelope of a follower (1 or 2), for tests and the LED rings. */
    float getEnvelopeValue (int follower) const noexcept { return (follower == 1 ? envelopeOne : envelopeTwo).load (std::memory_order_relaxed); }

    /** The direction a follower moves its filter: 1 up, -1 down. */
    int getEnvelopeSign (int follower) const noexcept { return (follower == 1 ? signOne : signTwo).load (std::memory_order_relaxed); }

    const Compressor<double>& getFollower (int follower) const noexcept { return follower == 1 ? followerOne : followerTwo; }

private:
    void setTimes (const EngineSettings& settings);
    void setAmounts (const EngineSettings& settings);
    void moveFollowerOneTarget (const EngineSettings& settings, float envelope, int numSamples, FilterFrequencies& frequencies);
    void moveFollowerTwoTarget (const EngineSettings& settings, float envelope, int numSamples, FilterFrequencies& frequencies, float highCutUpperLimit);
    static constexpr int maxActiveChannels = 16;
    static int activeChannels (Compressor<double>& follower, juce::AudioBuffer<double>& detector, int numSamples, Compressor<double>::DetectorRun* runs);
    static float averageGainReductionDb (const Compressor<double>& follower, const Compressor<double>::DetectorRun* runs, int numActive, int numSamples, GainLawDecibels::Cap& cap);

    // the Mu compressors, then the followers, in their order of construction
    Compressor<double> muCompressorOne, muCompressorTwo, followerOne, followerTwo;
    juce::AudioBuffer<double> detectorOne, detectorTwo;
    GainLawDecibels::Cap capOne, capTwo; // the followers' laws' caps, worked out when a ratio changes

    struct Trim
    {
        float decibels = 0.0f;
        double gain = 1.0;
    };
    Trim trimOne, trimTwo; // the followers' level trims, worked out when a level changes
    std::atomic<float> envelopeOne { 0.0f }, envelopeTwo { 0.0f };
    std::atomic<int> signOne { -1 }, signTwo { -1 };
};
