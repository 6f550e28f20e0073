/*
 * Owns every filter of the section and keeps them in step with the settings and the smoothed
 * frequencies. prepare designs everything for the rate and marks lastApplied with -1 so the first
 * applyFrequencies redesigns each filter; update reacts only to changed resonances, slopes,
 * switches, band curves and Mu. applyFrequencies steps each smoother once per block and redesigns
 * just the filters whose frequency moved. process runs the low cut's resonance peak when the low
 * cut is at 18 dB, then the bank with the 12 and 24 dB slope filters as neighbours, then the high
 * cut's peak, and finally mixes in a saturated resonance copy and trims.
 */
#include "FilterSection.h"

#include "DerivedSettings.h"
#include "../DSP/StageRendering.h"
#include "../DSP/MixAndTrim.h"

using namespace DerivedSettings;

namespace
{
// the resonance branch's level and the section's trim (worked out once, not per block)
const float resonanceBranchGain = decibelsToGainOrZero (-30.0);
// About 0.032 for the branch and 0.923 for the trim.
const float sectionTrimGain = decibelsToGainOrZero (-0.7);
} // namespace

FilterSection::FilterSection()
{
    highPassA.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highPassB.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lowPassA.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    lowPassB.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    // The branch starts at full amount; setResonanceBranchDrift later scales it by the drift
    // factor.
    resonanceBranch.setAmount (1.0f);

    // the bank starts with the bypass flags of the default slopes
    updateBypass (EngineSettings {});
    // Prepared at 44.1 kHz mono so the bank works before prepare; prepare repeats this with the
    // real rate and channel count.
    filterBank.prepare ({ 44100.0, 1024, 1 });
}

void FilterSection::prepare (int rate, int blockSize, int slopeChannels, int bankChannels, const EngineSettings& s, const FilterFrequencies& frequencies, float highCutStart, float upperLimit)
{
    sampleRate = rate;
    // Cached so updateHighCutPeak can clamp without the upper limit.
    highCutTop = highCutCeiling (upperLimit, rate);
    // The resonance stages take the larger of the slope and bank channel counts, at least 1, since
    // they process a copy of the whole buffer.
    for (auto* stage : { &resonanceBranch, &resonanceSaturation })
        stage->prepare ({ (double) rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, slopeChannels, bankChannels) });

    const juce::dsp::ProcessSpec slopeSpec { (double) rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, slopeChannels) };
    for (auto* f : { &highPassA, &highPassB, &lowPassA, &lowPassB })
    {
        // Reset before prepare so no filter state carries over from a previous rate.
        f->reset();
        f->prepare (slopeSpec);
    }
    highPassA.setResonance (s.lowCut.resonance);
    highPassB.setResonance (s.lowCut.resonance);
    lowPassA.setResonance (s.highCut.resonance);
    lowPassB.setResonance (s.highCut.resonance);

    // The bank may have 0 channels when the main input has none.
    filterBank.prepare ({ (double) rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, bankChannels) });
    applyLowCut (s.lowCut.frequency, s);
    applyHighCut (highCutStart, s, upperLimit);
    // Both bands start with a Q of 5 and the stored curve; designBandCurve below redesigns them
    // with the Q for the settings.
    filterBank.updateNotchPeakFilter1 (s.bandOne.frequency, (FilterBank::Balance) bandOneCurve.load(), 5.0f, s.bandOne.bell, s.mu);
    filterBank.updateNotchPeakFilter2 (s.bandTwo.frequency, (FilterBank::Balance) bandTwoCurve.load(), 5.0f, s.bandTwo.bell, s.mu);

    for (auto* peak : { &lowCutPeak, &highCutPeak })
    {
        const auto highCut = peak == &highCutPeak;
        // The low cut peak is clamped as applyLowCut does; the high cut uses its start as given,
        // and updateHighCutPeak below clamps it to highCutTop.
        peak->setFrequency (highCut ? highCutStart : juce::jlimit (lowCutMinimum, lowCutCeiling (rate), s.lowCut.frequency));
        peak->prepare ({ (double) rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, bankChannels) });
        peak->setQ (3.0f);
        peak->setPeakSettings (ResonancePeak::settingsForResonance (highCut ? s.highCut.resonance : s.lowCut.resonance));
        peak->updateCoefficients ((double) rate);
    }

    // the band curves follow the slopes; the 18 dB peaks sit at the controls' frequencies
    designBandCurve (1, s);
    designBandCurve (2, s);
    // The peaks are placed at the bases, which can differ from the start frequencies passed in.
    updateLowCutPeak (frequencies.getBase (FilterFrequencies::lowCut), s);
    updateHighCutPeak (frequencies.getBase (FilterFrequencies::highCut), s);
    updateBypass (s);
    followResonanceSaturation (s);

    // The copy matches the resonance stages' channel count so it can hold the whole buffer.
    resonanceCopy.setSize (juce::jmax (1, slopeChannels, bankChannels), blockSize, false, true, false);

    // the first block applies every frequency again
    lastApplied.fill (-1.0f);
}

void FilterSection::update (const EngineSettings& previous, const EngineSettings& s, const FilterFrequencies& frequencies, float upperLimit)
{
    // Recomputed on every update because the upper limit is passed in each time.
    highCutTop = highCutCeiling (upperLimit, sampleRate);

    if (s.lowCut.resonance != previous.lowCut.resonance)
    {
        highPassA.setResonance (s.lowCut.resonance);
        highPassB.setResonance (s.lowCut.resonance);
        // The peak is redesigned too because its peak settings follow the resonance.
        updateLowCutPeak (frequencies.getBase (FilterFrequencies::lowCut), s);
    }
    if (s.highCut.resonance != previous.highCut.resonance)
    {
        lowPassA.setResonance (s.highCut.resonance);
        lowPassB.setResonance (s.highCut.resonance);
        updateHighCutPeak (frequencies.getBase (FilterFrequencies::highCut), s);
    }
    // Called on every update; it changes the saturation only when a resonance moved.
    followResonanceSaturation (s);

    const auto lowCutSlopeChanged = s.lowCut.slopeSelector != previous.lowCut.slopeSelector || s.lowCut.on != previous.lowCut.on;
    const auto highCutSlopeChanged = s.highCut.slopeSelector != previous.highCut.slopeSelector || s.highCut.on != previous.highCut.on;

    // A high cut slope change re-places both peaks; a low cut slope change alone does not.
    if (highCutSlopeChanged)
    {
        updateLowCutPeak (frequencies.getBase (FilterFrequencies::lowCut), s);
        updateHighCutPeak (frequencies.getBase (FilterFrequencies::highCut), s);
    }
    if (lowCutSlopeChanged || highCutSlopeChanged || s.bandOne.on != previous.bandOne.on || s.bandTwo.on != previous.bandTwo.on)
        updateBypass (s);

    // a band's Q depends on its curve, its peak type, the neighbouring cut's slope and Mu
    if (lowCutSlopeChanged || s.bandOne.curve != previous.bandOne.curve || s.bandOne.bell != previous.bandOne.bell || s.mu != previous.mu)
        designBandCurve (1, s);
    // Band 2's Q follows the high cut's slope as band 1's follows the low cut's.
    if (highCutSlopeChanged || s.bandTwo.curve != previous.bandTwo.curve || s.bandTwo.bell != previous.bandTwo.bell || s.mu != previous.mu)
        designBandCurve (2, s);
}

void FilterSection::followResonanceSaturation (const EngineSettings& s)
{
    // the top tenth of either resonance control saturates the branch; the last change decides
    if (s.lowCut.resonance != seenLowCutResonance)
        resonanceSaturation.setAmount (resonanceSaturationAmount (s.lowCut.resonance));
    // When both resonances change in the same update, the high cut's amount is set last and wins.
    // The seen values start at 0.707, so a first resonance other than that counts as a change.
    if (s.highCut.resonance != seenHighCutResonance)
        resonanceSaturation.setAmount (resonanceSaturationAmount (s.highCut.resonance));
    // Recorded every call so the next call sees only new changes.
    seenLowCutResonance = s.lowCut.resonance;
    seenHighCutResonance = s.highCut.resonance;
}

void FilterSection::updateBypass (const EngineSettings& s)
{
    // the Butterworth sections make the 18 dB slope only
    const auto lowActive = s.lowCut.on && s.lowCut.slope() == Slope::eighteenDb;
    const auto highActive = s.highCut.on && s.highCut.slope() == Slope::eighteenDb;
    // The Butterworth sections are bypassed unless their cut is on at 18 dB.
    filterBank.bypass[FilterBank::lowCutFirstOrder] = ! lowActive;
    filterBank.bypass[FilterBank::lowCutSecondOrder] = ! lowActive;
    filterBank.bypass[FilterBank::highCutFirstOrder] = ! highActive;
    filterBank.bypass[FilterBank::highCutSecondOrder] = ! highActive;
    filterBank.bypass[FilterBank::bandOne] = ! s.bandOne.on;
    filterBank.bypass[FilterBank::bandTwo] = ! s.bandTwo.on;
}

void FilterSection::designBandCurve (int band, const EngineSettings& s)
{
    const auto& settings = band == 1 ? s.bandOne : s.bandTwo;
    // A curve outside 0..5 leaves curve, Q and filter untouched.
    if (settings.curve < 0 || settings.curve > 5)
        return;

    (band == 1 ? bandOneCurve : bandTwoCurve) = settings.curve;

    // bandQ may give no value; the curve has then already been stored while Q and filter keep
    // their old values.
    const auto q = bandQ (settings.curve, (band == 1 ? s.lowCut : s.highCut).slopeSelector, settings.bell);
    if (! q.has_value())
        return;
    (band == 1 ? bandOneQ : bandTwoQ) = *q;

    // The bank's current band frequency is reused so only curve, Q, bell and Mu change.
    if (band == 1)
        filterBank.updateNotchPeakFilter1 (filterBank.getBandOneFrequency(), (FilterBank::Balance) settings.curve, *q, settings.bell, s.mu);
    else
        filterBank.updateNotchPeakFilter2 (filterBank.getBandTwoFrequency(), (FilterBank::Balance) settings.curve, *q, settings.bell, s.mu);
}

//==============================================================================
void FilterSection::applyFrequencies (const EngineSettings& s, FilterFrequencies& frequencies, float upperLimit)
{
    // Every smoother steps each block so next always publishes; a filter is redesigned only when
    // its value differs from what was last applied.
    if (const auto f = frequencies.next (FilterFrequencies::lowCut); f != lastApplied[FilterFrequencies::lowCut])
        applyLowCut (f, s);
    if (const auto f = frequencies.next (FilterFrequencies::highCut); f != lastApplied[FilterFrequencies::highCut])
        applyHighCut (f, s, upperLimit);
    if (const auto f = frequencies.next (FilterFrequencies::bandOne); f != lastApplied[FilterFrequencies::bandOne])
        applyBand (1, f, s);
    if (const auto f = frequencies.next (FilterFrequencies::bandTwo); f != lastApplied[FilterFrequencies::bandTwo])
        applyBand (2, f, s);
}

void FilterSection::applyLowCut (float frequency, const EngineSettings& s)
{
    // The clamped value is what gets stored in lastApplied.
    const auto f = juce::jlimit (lowCutMinimum, lowCutCeiling (sampleRate), frequency);
    filterBank.updateLowCutoffFilter (f);
    highPassA.setCutoffFrequency (f);
    highPassB.setCutoffFrequency (f);
    updateLowCutPeak (f, s);
    lastApplied[FilterFrequencies::lowCut] = f;
}

void FilterSection::applyHighCut (float frequency, const EngineSettings& s, float upperLimit)
{
    // Clamped to the ceiling for this upper limit and rate before any high cut filter moves.
    const auto f = juce::jlimit (highCutMinimum, highCutCeiling (upperLimit, sampleRate), frequency);
    applyHighCutFilters (f, s);
    lastApplied[FilterFrequencies::highCut] = f;
}

// Leaves lastApplied alone, so the next control-driven high cut is still compared with the last
// applied value.
void FilterSection::driftHighCut (float frequency, const EngineSettings& s) { applyHighCutFilters (frequency, s); }

void FilterSection::applyHighCutFilters (float f, const EngineSettings& s)
{
    filterBank.updateHighCutoffFilter (f);
    lowPassA.setCutoffFrequency (f);
    lowPassB.setCutoffFrequency (f);
    updateHighCutPeak (f, s);
}

void FilterSection::applyBand (int band, float frequency, const EngineSettings& s)
{
    // the bands reach 20 kHz, above the Nyquist frequency of the lowest sample rates
    const auto f = juce::jmin (frequency, designCeiling (sampleRate));
    if (band == 1)
        filterBank.updateNotchPeakFilter1 (f, (FilterBank::Balance) bandOneCurve.load(), bandOneQ.load(), s.bandOne.bell, s.mu);
    else
        filterBank.updateNotchPeakFilter2 (f, (FilterBank::Balance) bandTwoCurve.load(), bandTwoQ.load(), s.bandTwo.bell, s.mu);
    // The band stores the frequency before the ceiling, the one its smoother produced.
    lastApplied[band == 1 ? FilterFrequencies::bandOne : FilterFrequencies::bandTwo] = frequency;
}

void FilterSection::updateLowCutPeak (float frequency, const EngineSettings& s)
{
    lowCutPeak.setFrequency (juce::jlimit (lowCutMinimum, lowCutCeiling (sampleRate), frequency));
    lowCutPeak.setPeakSettings (ResonancePeak::settingsForResonance (s.lowCut.resonance));
    lowCutPeak.updateCoefficients ((double) sampleRate);
}

void FilterSection::updateHighCutPeak (float frequency, const EngineSettings& s)
{
    // Uses the cached highCutTop rather than the upper limit passed to applyHighCut.
    highCutPeak.setFrequency (juce::jlimit (highCutMinimum, highCutTop, frequency));
    highCutPeak.setPeakSettings (ResonancePeak::settingsForResonance (s.highCut.resonance));
    highCutPeak.updateCoefficients ((double) sampleRate);
}

//==============================================================================
void FilterSection::process (const EngineSettings& s, juce::AudioBuffer<float>& buffer)
{
    // the slopes of 12 and 24 dB run in the bank's loop, the resonance peak of 18 dB on its own
    FilterBank::Neighbours neighbours;
    // Each count is 0 when the cut is off, 1 or 2 for the 12 or 24 dB slope, and -1 for the 18 dB
    // resonance peak.
    neighbours.numBefore = slopeFilters (s.lowCut, false, neighbours.before);
    neighbours.numAfter = slopeFilters (s.highCut, true, neighbours.after);

    // The low cut's peak runs before the bank so it sits where the low cut's slope filters would.
    if (neighbours.numBefore < 0)
    {
        processResonancePeak (buffer, false);
        neighbours.numBefore = 0;
    }
    // The high cut's peak is remembered here and runs after the bank, in the high cut's place.
    const auto highCutPeakAfter = neighbours.numAfter < 0;
    neighbours.numAfter = juce::jmax (0, neighbours.numAfter);

    filterBank.process (buffer, neighbours);
    if (highCutPeakAfter)
        processResonancePeak (buffer, true);

    // the resonance branch: a saturated copy added 30 dB down, then a fixed trim
    resonanceCopy.makeCopyOf (buffer, true);
    // The branch and saturation stages render the copy in place, leaving the buffer untouched
    // until the mix.
    StageRendering::stateless ({ &resonanceBranch, &resonanceSaturation }, juce::dsp::AudioBlock<float> (resonanceCopy));
    // The copy is mixed at about 0.032 gain (-30 dB) and the section trimmed by about 0.923 (-0.7
    // dB).
    MixAndTrim::process (buffer, resonanceCopy, resonanceBranchGain, sectionTrimGain);
}

int FilterSection::slopeFilters (const EngineSettings::CutFilter& cut, bool highCut, StateVariableFilter** filters)
{
    if (! cut.on)
        return 0;

    switch ((int) cut.slopeSelector)
    {
        // The 18 dB slope uses the bank's Butterworth sections and a resonance peak, not these
        // filters.
        case (int) Slope::eighteenDb:
            return -1;
        case (int) Slope::twentyFourDb:
            filters[0] = highCut ? &lowPassA : &highPassA;
            filters[1] = highCut ? &lowPassB : &highPassB;
            return 2;
        case (int) Slope::twelveDb:
            filters[0] = highCut ? &lowPassA : &highPassA;
            return 1;
        // An unknown selector gives no slope filters.
        default:
            return 0;
    }
}

void FilterSection::processResonancePeak (juce::AudioBuffer<float>& buffer, bool highCut)
{
    juce::dsp::AudioBlock<float> block (buffer);
    (highCut ? highCutPeak : lowCutPeak).process (juce::dsp::ProcessContextReplacing<float> (block));
}
