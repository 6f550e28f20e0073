#pragma once

#include "DSP/StateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

/**
    The filter bank: a fixed chain of six IIR stages run in this order

        0  low-cut first-order high-pass section
        1  low-cut second-order high-pass section (Q 1)
        2  band 1
        3  band 2
        4  high-cut first-order low-pass section
        5  high-cut second-order low-pass section (Q 1)

    Each stage is one coefficient set shared by one filter state per channel. A design copies its
    values into that set, so the channels pick them up on their next sample and keep their state.
    A bypassed stage passes its input through but keeps filtering into its state, so switching it
    back in never starts from silence.
*/
class FilterBank
{
public:
    /** The six band curves, in the order of the curve selector. */
    enum Balance : int
    {
        notch3 = 0,
        notch2,
        notch1,
        peak1,
        peak2,
        peak3
    };

    static constexpr int numStages = 6;

    enum Stage : int
    {
        lowCutFirstOrder = 0,
        lowCutSecondOrder,
        bandOne,
        bandTwo,
        highCutFirstOrder,
        highCutSecondOrder
    };

    FilterBank() = default;

    /** Prepares every stage for this many channels and clears the filter states; coefficients and
        bypass flags are kept. */
    void prepare (const juce::dsp::ProcessSpec& processSpec);

    /** Clears every filter state. */
    void reset();

    /** Third-order Butterworth high-pass at the given frequency, into stages 0 and 1. */
    void updateLowCutoffFilter (float frequency);

    /** Third-order Butterworth low-pass at the given frequency, into stages 4 and 5. */
    void updateHighCutoffFilter (float frequency);

    /** Band 1: stores the frequency and curve; designs stage 2 unless the curve is beyond Peak-3.
        A peak curve is a bell when bellPeak is set, a unity band-pass otherwise; halveQ (the Mu
        switch) halves the q of a peak curve. Neither plays a part in a notch. */
    void updateNotchPeakFilter1 (float frequency, Balance curve, float q, bool bellPeak, bool halveQ);

    /** Band 2: as band 1, into stage 3. */
    void updateNotchPeakFilter2 (float frequency, Balance curve, float q, bool bellPeak, bool halveQ);

    /** Runs the six stages in order over the buffer, in place. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** What runs just before the bank and just after it: the slopes of the cut filters. */
    struct Neighbours
    {
        StateVariableFilter* before[2] {};
        int numBefore = 0;
        StateVariableFilter* after[2] {};
        int numAfter = 0;
    };

    /** The filters before, process, then the filters after, with the same samples as running
        them block after block; each sample goes through all of them in turn, and two channels go
        side by side, so that all their recursions overlap. The filters must be prepared for the
        buffer's channels (otherwise everything runs block after block). */
    void process (juce::AudioBuffer<float>& buffer, const Neighbours& neighbours) noexcept;

    /** The frequency last passed to a band's update. */
    float getBandOneFrequency() const noexcept { return bandOneFrequency.load (std::memory_order_relaxed); }
    float getBandTwoFrequency() const noexcept { return bandTwoFrequency.load (std::memory_order_relaxed); }

    /** The curve of whichever band was updated last. */
    Balance getLastCurve() const noexcept { return (Balance) lastCurve.load (std::memory_order_relaxed); }

    /** Normalised coefficients of a stage: b0, b1, b2, a1, a2 (a first-order stage has b2 = a2 = 0). */
    std::array<float, 5> getCoefficients (int stage) const noexcept;

    /** Magnitude of the whole chain's response at a frequency, honouring the bypass flags. */
    double getMagnitudeForFrequency (double frequency) const noexcept;

    double getSampleRate() const noexcept { return spec.sampleRate; }
    int getNumChannels() const noexcept { return numChannels.load (std::memory_order_relaxed); }

    /** Bypass flag per stage, all off at construction; set by the parameter dispatch. */
    std::array<std::atomic<bool>, numStages> bypass {};

    /** One IIR stage: the normalised coefficients a0 = 1 and the per-channel states. */
    struct Section
    {
        void set (float b0, float b1, float b2, float a1, float a2) noexcept;
        void process (float* const* channels, int numChannelsToProcess, int numSamples, bool bypassed) noexcept;

        std::array<std::atomic<float>, 5> coefficients {}; // b0, b1, b2, a1, a2; five zeros until the first design
        std::vector<std::array<float, 2>> state; // transposed direct form II, one per channel
    };

    /** The band design: a notch for curves 0 to 2, a bell (+6.02 dB) or unity band-pass for 3 to 5. */
    static std::array<float, 5> designBand (float frequency, float sampleRate, Balance curve, float q, bool bellPeak, bool halveQ);

    /** The bell's gain factor at its centre (2, +6.02 dB), as its square root. */
    static constexpr float bellGainRoot = 1.4142135f;

    /** The bell is designed at this frequency at least, Hz. */
    static constexpr float minimumBellFrequency = 2.0f;

private:
    void updateBand (Section& section, float frequency, Balance curve, float q, bool bellPeak, bool halveQ);

    juce::dsp::ProcessSpec spec { 44100.0, 1024, 1 };
    std::atomic<int> numChannels { 1 };
    std::array<Section, numStages> sections;
    std::atomic<float> bandOneFrequency { 500.0f }, bandTwoFrequency { 500.0f };
    std::atomic<int> lastCurve { notch3 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterBank)
};
