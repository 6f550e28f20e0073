/*
 * Turns each block of a source signal into two envelope values in dB and uses them to move filter
 * smoother targets. prepare must run first: it gives both Mu compressors a fixed curve, sets up
 * the followers and sizes the two double-precision detector buffers, and update then re-applies
 * times or signs only when those settings change. process copies the source into both detectors,
 * applies each follower's level trim, optionally runs the Mu compressors, and runs the followers'
 * detectors over the channels that carry signal. It averages the resulting gain reduction,
 * publishes it in the atomics and, scaled to a 0..1 share of 10 dB, steers the low cut or band 1
 * and the high cut or band 2.
 */
#include "EnvelopeModulation.h"

#include <utility>

#include "DerivedSettings.h"
#include "../DSP/GainLawDecibels.h"

using namespace DerivedSettings;

void EnvelopeModulation::prepare (const juce::dsp::ProcessSpec& spec, const EngineSettings& s)
{
    muCompressorOne.prepare (spec);
    muCompressorTwo.prepare (spec);
    // Both Mu compressors get the same fixed curve, a ratio of 80 above -30 dB with attack and
    // release of 1, so they squash the detector signal hard before the followers see it.
    for (auto* mu : { &muCompressorOne, &muCompressorTwo })
    {
        mu->setThreshold (-30.0);
        mu->setRatio (80.0);
        mu->setAttack (1.0);
        mu->setRelease (1.0);
    }

    // the followers compress so hard that only their gain reduction matters
    followerOne.prepare (spec);
    followerOne.setRatio (5000.0);
    followerTwo.prepare (spec);
    followerTwo.setRatio (5000.0);
    // Both setters must run here because update calls them only when a setting differs from the
    // previous one, so without this the followers would start without threshold, sign or times.
    setAmounts (s);
    setTimes (s);

    // Sized for the largest block; process later shrinks the size per block with avoidReallocating
    // set, so the audio thread reuses this memory.
    detectorOne.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    detectorTwo.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

void EnvelopeModulation::update (const EngineSettings& previous, const EngineSettings& s)
{
    const auto& a1 = previous.followerOne;
    const auto& a2 = previous.followerTwo;
    // A change in any of the four time controls re-applies all four times; amounts go through
    // setAmounts separately.
    if (a1.attack != s.followerOne.attack || a1.release != s.followerOne.release || a2.attack != s.followerTwo.attack || a2.release != s.followerTwo.release)
        setTimes (s);
    if (a1.amount != s.followerOne.amount || a2.amount != s.followerTwo.amount)
        setAmounts (s);
}

void EnvelopeModulation::setTimes (const EngineSettings& s)
{
    // Only the attack is mapped through a per-follower curve; the release control's value goes to
    // the follower unchanged.
    followerOne.setAttack (followerOneAttackMs (s.followerOne.attack));
    followerOne.setRelease (s.followerOne.release);
    followerTwo.setAttack (followerTwoAttackMs (s.followerTwo.attack));
    followerTwo.setRelease (s.followerTwo.release);
}

void EnvelopeModulation::setAmounts (const EngineSettings& s)
{
    // A zero amount counts as negative, so the sign is -1 for 0 or below, matching the atomics'
    // initial -1; the threshold is -50 dB whatever the amount.
    signOne = s.followerOne.amount > 0.0f ? 1 : -1;
    signTwo = s.followerTwo.amount > 0.0f ? 1 : -1;
    followerOne.setThreshold (-50.0);
    followerTwo.setThreshold (-50.0);
}

void EnvelopeModulation::process (const EngineSettings& s, const juce::AudioBuffer<float>& source, int n, FilterFrequencies& frequencies, float top)
{
    // the detectors: the source in double precision with each follower's level trim
    const auto channels = juce::jmin (source.getNumChannels(), detectorOne.getNumChannels());
    // Source channels beyond the prepared detector count are ignored, so a stereo source with a
    // mono detector is followed on channel 0 only.
    for (auto* detector : { &detectorOne, &detectorTwo })
    {
        // avoidReallocating keeps the prepared memory as long as n does not exceed the prepared
        // block size.
        detector->setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* dst = detector->getWritePointer (ch);
            auto* src = source.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                dst[i] = (double) src[i];
        }
    }

    // each follower's level trim, worked out again when its level moves
    const auto trim = [] (juce::AudioBuffer<double>& detector, float dB, Trim& t)
    {
        // The dB-to-gain conversion runs only when the level moves; for example -6 dB gives
        // 10^(-6/20), about 0.501, and any level at or below -100 dB becomes an exact 0.
        if (dB != t.decibels)
        {
            t.gain = dB <= -100.0f ? 0.0 : std::pow (10.0, (double) dB / 20.0);
            t.decibels = dB;
        }
        // A zero gain clears the buffer instead of scaling it, which sets its cleared flag so
        // activeChannels skips that follower entirely; unity gain skips the multiply.
        if (t.gain == 0.0)
            detector.clear();
        else if (t.gain != 1.0)
            detector.applyGain (t.gain);
    };
    trim (detectorOne, s.followerOne.levelDb, trimOne);
    trim (detectorTwo, s.followerTwo.levelDb, trimTwo);

    if (s.mu)
    {
        // both compressors' channels side by side where they fit in one loop
        using Run = Compressor<double>::DetectorRun;
        // The joint call needs one run per channel of each compressor, so stereo needs 4 slots; if
        // that does not fit, each compressor processes its own block below.
        if (2 * channels <= Compressor<double>::maxRunsTogether)
        {
            Run runs[Compressor<double>::maxRunsTogether];
            int numRuns = 0;
            // Runs are filled compressor one's channels first, then compressor two's.
            for (auto [compressor, detector] : { std::pair { &muCompressorOne, &detectorOne }, { &muCompressorTwo, &detectorTwo } })
                for (int ch = 0; ch < channels; ++ch)
                    runs[numRuns++] = { compressor, ch, detector->getWritePointer (ch) };
            Compressor<double>::compressRuns (runs, numRuns, n);
        }
        else
        {
            juce::dsp::AudioBlock<double> one (detectorOne), two (detectorTwo);
            muCompressorOne.process (juce::dsp::ProcessContextReplacing<double> (one));
            muCompressorTwo.process (juce::dsp::ProcessContextReplacing<double> (two));
        }
    }

    // both followers' detectors over their active channels, the recursions side by side where
    // they fit in one loop; the levels replace the detector signals, which are not used again
    using DetectorRun = Compressor<double>::DetectorRun;
    // Room for maxActiveChannels runs per follower: follower one's runs fill the front, follower
    // two's start at index numOne.
    DetectorRun runs[2 * maxActiveChannels];
    const auto numOne = activeChannels (followerOne, detectorOne, n, runs);
    const auto numTwo = activeChannels (followerTwo, detectorTwo, n, runs + numOne);
    // The joint call only when both followers' runs fit in one loop; otherwise each follower
    // processes its own slice of the same array.
    if (numOne + numTwo <= Compressor<double>::maxRunsTogether)
        Compressor<double>::processDetectors (runs, numOne + numTwo, n);
    else
    {
        followerOne.processDetector (runs, numOne, n);
        followerTwo.processDetector (runs + numOne, numTwo, n);
    }

    // The runs now hold the levels the detectors reached, which the average turns into a gain
    // reduction in dB reported as a positive number.
    const auto valueOne = averageGainReductionDb (followerOne, runs, numOne, n, capOne);
    const auto valueTwo = averageGainReductionDb (followerTwo, runs + numOne, numTwo, n, capTwo);
    envelopeOne = valueOne;
    envelopeTwo = valueTwo;

    // the envelopes as a share of their 10 dB range move the followed filters
    moveFollowerOneTarget (s, juce::jmin (valueOne, 10.0f) / 10.0f, n, frequencies);
    // Each envelope is capped at 10 dB and divided by 10, so 4 dB moves its filter by a share of
    // 0.4 and anything at or above 10 dB by 1.
    moveFollowerTwoTarget (s, juce::jmin (valueTwo, 10.0f) / 10.0f, n, frequencies, top);
}

namespace
{
// a band rises with the envelope while its follower attacks
float bandTarget (float base, bool releasing, float e, float amount, bool on)
{
    // While attacking, the band rises by e * amount * 10000 Hz, for example e = 0.5 and amount 0.2
    // give +1000 Hz; while releasing the target is the base, so the smoother glides back.
    const auto t = base + (! releasing ? e * amount * 10000.0f : 0.0f);
    // With the follower off, the base is returned without the band clamp.
    return on ? juce::jlimit (bandMinimum, bandMaximum, t) : base;
}
} // namespace

void EnvelopeModulation::moveFollowerOneTarget (const EngineSettings& s, float e1, int n, FilterFrequencies& frequencies)
{
    const auto amountOne = s.followerOne.amount;

    // With followsAlternative set, follower one drives band 1 instead of the low cut.
    if (s.followerOne.followsAlternative)
    {
        frequencies.smoother (FilterFrequencies::bandOne).setTargetValue (bandTarget (frequencies.getBase (FilterFrequencies::bandOne), followerOne.isReleasing(), e1, amountOne, s.followerOne.on));
        return;
    }

    auto& smoother = frequencies.smoother (FilterFrequencies::lowCut);
    const auto b = frequencies.getBase (FilterFrequencies::lowCut);
    auto t = b;
    if (followerOne.isReleasing())
        t = b;
    else if (signOne.load (std::memory_order_relaxed) < 0)
    {
        // A negative sign means the amount is 0 or below, so the target falls by e1 * 10000 *
        // |amount|; the smoother also skips ahead, for example base 100 Hz, amount -0.5 and n =
        // 512 give 3.75 + 0.512, so 4 steps.
        t = b + e1 * 10000.0f * amountOne;
        smoother.skip (juce::jmax (0, (int) ((-7500.0f / b) * amountOne * 0.1f + (float) n * 0.001f)));
    }
    else
    {
        // The envelope is clamped to 0..1 and raised to 0.95; for example e1 = 1 and amount 0.4
        // give +2000 Hz, with no steps skipped.
        t = b + 5000.0f * amountOne * std::pow (juce::jlimit (0.0f, 1.0f, e1), 0.95f);
    }

    // The low cut range applies only with the follower on; off, the target stays at the base, and
    // stepped mode then snaps the target to a step.
    t = s.followerOne.on ? juce::jlimit (lowCutMinimum, lowCutMaximum, t) : b;
    if (s.stepped)
        t = steppedLowCut (t);
    smoother.setTargetValue (t);
}

void EnvelopeModulation::moveFollowerTwoTarget (const EngineSettings& s, float e2, int n, FilterFrequencies& frequencies, float top)
{
    const auto amountTwo = s.followerTwo.amount;

    // Follower two's routing is the reverse of follower one's: without followsAlternative it
    // drives band 2, with it the high cut.
    if (! s.followerTwo.followsAlternative)
    {
        frequencies.smoother (FilterFrequencies::bandTwo).setTargetValue (bandTarget (frequencies.getBase (FilterFrequencies::bandTwo), followerTwo.isReleasing(), e2, amountTwo, s.followerTwo.on));
        return;
    }

    auto& smoother = frequencies.smoother (FilterFrequencies::highCut);
    const auto b = frequencies.getBase (FilterFrequencies::highCut);
    // m is the ratio of the high cut's upper limit to its base, reshaped below per direction.
    auto m = top / b;
    auto t = b;
    if (followerTwo.isReleasing())
        t = b;
    else if (signTwo.load (std::memory_order_relaxed) < 0)
    {
        // m under 9 becomes 20/m + 9, above 20 it is capped at 20; for example top 20000 and base
        // 5000 give m = 4, then 14, and amount -0.5 with n = 512 skips (int)(0.35 + 0.512) = 0
        // steps.
        m = m < 9.0f ? 20.0f / m + 9.0f : (m > 20.0f ? 20.0f : m);
        t = b + e2 * m * 2000.0f * amountTwo;
        smoother.skip (juce::jmax (0, (int) (m * amountTwo * (-0.05f) + (float) n * 0.001f)));
    }
    else
    {
        // m above 9 becomes 9 - 20/m; for example m = 4, amount 0.5 and n = 512 skip (int)(0.8 +
        // 0.512) = 1 step while the target rises by e2 * 7500 Hz.
        m = m > 9.0f ? -20.0f / m + 9.0f : m;
        t = b + e2 * 15000.0f * amountTwo;
        smoother.skip (juce::jmax (0, (int) (m * amountTwo * 0.4f + (float) n * 0.001f)));
    }

    // jmax keeps the upper bound from dropping below highCutMinimum when top is small; off, the
    // target stays at the base.
    t = s.followerTwo.on ? juce::jlimit (highCutMinimum, juce::jmax (highCutMinimum, top), t) : b;
    if (s.stepped)
        t = steppedHighCut (t, top);
    smoother.setTargetValue (t);
}

int EnvelopeModulation::activeChannels (Compressor<double>& follower, juce::AudioBuffer<double>& detector, int n, Compressor<double>::DetectorRun* runs)
{
    // the channels that hear something; none when the trim cleared the detector signal
    if (detector.hasBeenCleared() || n <= 0)
        return 0;

    // a sample that is a number other than 0 answers at once (the magnitude is then above 0); a
    // channel without one is asked for its magnitude
    const auto hearsSomething = [&detector, n] (int ch)
    {
        const auto* x = detector.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
            if (x[i] != 0.0 && x[i] == x[i])
                return true;
        return detector.getMagnitude (ch, 0, n) != 0.0;
    };

    int numActive = 0;
    // At most maxActiveChannels runs per follower, the share of the runs array process gives each
    // follower.
    for (int ch = 0; ch < detector.getNumChannels() && numActive < maxActiveChannels; ++ch)
        if (hearsSomething (ch))
            runs[numActive++] = { &follower, ch, detector.getWritePointer (ch) };
    return numActive;
}

float EnvelopeModulation::averageGainReductionDb (const Compressor<double>& follower, const Compressor<double>::DetectorRun* runs, int numActive, int n, GainLawDecibels::Cap& cap)
{
    // the average gain reduction in dB over the active channels, from the levels the detector
    // reached there
    if (numActive == 0)
        return 0.0f;

    // the gain (level / threshold)^(1/ratio - 1) in dB, summed over every level of every active
    // channel
    const GainLawDecibels::Law law { follower.getThresholdLinear(), follower.getThresholdInverse(), follower.getRatioInverse() - 1.0 };
    const double* levels[maxActiveChannels];
    for (int k = 0; k < numActive; ++k)
        levels[k] = runs[k].data;
    const auto sum = GainLawDecibels::sumOverRuns (levels, numActive, n, law, cap);

    // The dB sum is negated and divided by numActive * n; for example 2 channels of 512 samples
    // summing to -3072 dB give 3 dB of gain reduction.
    return (float) (-sum / (double) (numActive * n));
}
