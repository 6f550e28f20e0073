#pragma once

#include "../DSP/ResonancePeak.h"
#include "../DSP/SaturationStage.h"
#include "../DSP/StateVariableFilter.h"
#include "../DSP/FilterBank.h"
#include "EngineSettings.h"
#include "FilterFrequencies.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/**
    The filters that give the product its name, in signal order: the low cut's slope filters, the
    filter bank (the 18 dB Butterworth sections of both cuts and the two bands), the high cut's
    slope filters, and the resonance branch, a saturated copy of the result added 30 dB down.

    The slope selector is ordered 12, 24, 18 dB: 12 dB is one state-variable filter, 24 dB two in
    series, 18 dB the bank's Butterworth sections with a resonance peak filter at the cut-off.
*/
class FilterSection
{
public:
    FilterSection();

    /** Prepares every filter for the rate and designs them from the settings.
        @param slopeChannels   channels of the slope filters (the main output)
        @param bankChannels    channels of the bank and the peak filters (the main input) */
    void prepare (int sampleRate, int maximumBlockSize, int slopeChannels, int bankChannels, const EngineSettings& settings, const FilterFrequencies& frequencies, float highCutStart, float highCutUpperLimit);

    /** Follows changed slopes, resonances, band curves and switches. */
    void update (const EngineSettings& previous, const EngineSettings& current, const FilterFrequencies& frequencies, float highCutUpperLimit);

    /** Steps the four frequency smoothers once and redesigns the filters whose frequency moved. */
    void applyFrequencies (const EngineSettings& settings, FilterFrequencies& frequencies, float highCutUpperLimit);

    /** Moves every high-cut filter to a drifted frequency (already limited). */
    void driftHighCut (float frequency, const EngineSettings& settings);

    /** Sets the resonance branch's blend for a drift factor (1 without drift). */
    void setResonanceBranchDrift (float factor) { resonanceBranch.setAmount (1.0f * factor); }

    /** Filters a block in place. */
    void process (const EngineSettings& settings, juce::AudioBuffer<float>& buffer);

    // read-outs for tests and the LED rings
    FilterBank& getFilterBank() noexcept { return filterBank; }
    float getLastApplied (FilterFrequencies::Index i) const noexcept { return lastApplied[(size_t) i]; }
    float getBandQ (int band) const noexcept { return (band == 1 ? bandOneQ : bandTwoQ).load (std::memory_order_relaxed); }
    const ResonancePeak& getResonancePeak (bool highCut) const noexcept { return highCut ? highCutPeak : lowCutPeak; }
    const SaturationStage& getResonanceSaturation() const noexcept { return resonanceSaturation; }

private:
    void applyLowCut (float frequency, const EngineSettings& s);
    void applyHighCut (float frequency, const EngineSettings& s, float highCutUpperLimit);
    void applyHighCutFilters (float frequency, const EngineSettings& s);
    void applyBand (int band, float frequency, const EngineSettings& s);
    void designBandCurve (int band, const EngineSettings& s);
    void updateLowCutPeak (float frequency, const EngineSettings& s);
    void updateHighCutPeak (float frequency, const EngineSettings& s);
    void updateBypass (const EngineSettings& s);
    void followResonanceSaturation (const EngineSettings& s);
    // the filters of a cut's slope of 12 or 24 dB into filters (returns how many; -1 for the
    // resonance peak of 18 dB, 0 when the cut is off)
    int slopeFilters (const EngineSettings::CutFilter& cut, bool highCut, StateVariableFilter** filters);
    void processResonancePeak (juce::AudioBuffer<float>& buffer, bool highCut);

    int sampleRate = 44100;
    float highCutTop = 24000.0f;

    FilterBank filterBank;
    StateVariableFilter highPassA, highPassB, lowPassA, lowPassB;
    ResonancePeak lowCutPeak, highCutPeak;
    std::atomic<int> bandOneCurve { 0 }, bandTwoCurve { 0 };
    std::atomic<float> bandOneQ { 1.0f }, bandTwoQ { 1.0f };
    std::array<float, FilterFrequencies::numFrequencies> lastApplied { -1.0f, -1.0f, -1.0f, -1.0f };

    // the resonance branch; its saturation follows whichever resonance control changed last
    SaturationStage resonanceBranch, resonanceSaturation;
    float seenLowCutResonance = 0.707f, seenHighCutResonance = 0.707f;
    juce::AudioBuffer<float> resonanceCopy;
};
