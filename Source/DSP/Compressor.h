#pragma once

#include "GainLawPower.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <vector>

/**
    A feed-forward compressor: a ballistics detector (peak or RMS, one smoothed
    level per channel) followed by a hard-knee gain law.

    Settings may be written from another thread while the audio thread processes:
    every setting and derived value is an atomic, read once per processed block (once
    per sample by the per-sample calls), so a change is heard from the next block.
    The detector levels are touched only by the audio thread and by prepare/reset.

    With a ratio of 1 the gain is exactly 1 for every sample.
*/
template <typename SampleType>
class Compressor
{
public:
    /** Peak (absolute value) or RMS (square, smooth, square root) detection. */
    using LevelCalculationType = juce::dsp::BallisticsFilterLevelCalculationType;

    Compressor() { update(); }

    //==============================================================================
    /** Sets the threshold in dB; at or below -200 dB the linear threshold is 0. */
    void setThreshold (SampleType newThresholdDb) noexcept { setAndUpdate (thresholddB, newThresholdDb); }

    /** Sets the ratio (input dB over output dB above the threshold), 1 or more. */
    void setRatio (SampleType newRatio) noexcept { setAndUpdate (ratio, newRatio); }

    /** Sets the attack time in ms; below 0.001 ms the detector rises instantly. */
    void setAttack (SampleType newAttackMs) noexcept { setAndUpdate (attackTime, newAttackMs); }

    /** Sets the release time in ms; below 0.001 ms the detector falls instantly. */
    void setRelease (SampleType newReleaseMs) noexcept { setAndUpdate (releaseTime, newReleaseMs); }

    /** Chooses peak or RMS detection. Set it before processing starts. */
    void setLevelCalculationType (LevelCalculationType newType) noexcept { levelType.store (newType, relaxed); }

    /** Returns the threshold in dB. */
    SampleType getThresholdDb() const noexcept { return thresholddB.load (relaxed); }
    /** Returns the linear threshold. */
    SampleType getThresholdLinear() const noexcept { return threshold.load (relaxed); }
    /** Returns 1 / linear threshold. */
    SampleType getThresholdInverse() const noexcept { return thresholdInverse.load (relaxed); }
    /** Returns the ratio. */
    SampleType getRatio() const noexcept { return ratio.load (relaxed); }
    /** Returns 1 / ratio. */
    SampleType getRatioInverse() const noexcept { return ratioInverse.load (relaxed); }
    /** Returns the attack time in ms. */
    SampleType getAttack() const noexcept { return attackTime.load (relaxed); }
    /** Returns the release time in ms. */
    SampleType getRelease() const noexcept { return releaseTime.load (relaxed); }
    /** Returns the detector's attack coefficient (0 means instant). */
    SampleType getAttackCoefficient() const noexcept { return cteAT.load (relaxed); }
    /** Returns the detector's release coefficient (0 means instant). */
    SampleType getReleaseCoefficient() const noexcept { return cteRL.load (relaxed); }
    /** Returns the detection mode. */
    LevelCalculationType getLevelCalculationType() const noexcept { return levelType.load (relaxed); }
    /** Returns the sample rate given to prepare (44100 before). */
    double getSampleRate() const noexcept { return sampleRate.load (relaxed); }
    /** Returns the number of channels the detector holds a level for. */
    int getNumChannels() const noexcept { return (int) yold.size(); }

    //==============================================================================
    /** Takes the sample rate, sizes the detector for its channel count and clears it. */
    void prepare (const juce::dsp::ProcessSpec& processSpec)
    {
        jassert (processSpec.sampleRate > 0);

        sampleRate.store (processSpec.sampleRate, relaxed);
        expFactor.store (-2.0 * juce::MathConstants<double>::pi * 1000.0 / processSpec.sampleRate, relaxed);
        yold.resize ((size_t) processSpec.numChannels);
        update();
        reset();
    }

    /** Clears the detector levels. */
    void reset() noexcept { std::fill (yold.begin(), yold.end(), SampleType (0)); }

    /** Compresses every channel of the block in place; a bypassed context is left untouched.
        The settings are read once for the block; each sample takes the steps of processSample. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        if (context.isBypassed)
            return;

        auto& block = context.getOutputBlock();
        jassert (block.getNumChannels() <= yold.size());

        if constexpr (std::is_same_v<SampleType, double>)
        {
            // up to maxRunsTogether channels at a time, their detectors side by side
            DetectorRun runs[maxRunsTogether];
            for (size_t first = 0; first < block.getNumChannels(); first += maxRunsTogether)
            {
                const auto count = std::min ((size_t) maxRunsTogether, block.getNumChannels() - first);
                for (size_t j = 0; j < count; ++j)
                    runs[j] = { this, (int) (first + j), block.getChannelPointer (first + j) };
                compressRuns (runs, (int) count, (int) block.getNumSamples());
            }
        }
        else
        {
            auto run = startRun();
            for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            {
                auto* samples = block.getChannelPointer (channel);
                auto& y = yold[channel];
                for (size_t i = 0; i < block.getNumSamples(); ++i)
                    samples[i] = run.compress (samples[i], y);
            }
            finishRun (run, block.getNumChannels() * block.getNumSamples());
        }
    }

    /** first.process (context), then second.process (context), with the same samples, states and
        flags; each sample goes through both compressors at once, so their recursions overlap. */
    static void processInSeries (Compressor& first, Compressor& second, const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
    {
        if (context.isBypassed)
            return;

        auto& block = context.getOutputBlock();
        jassert (block.getNumChannels() <= first.yold.size() && block.getNumChannels() <= second.yold.size());

        auto one = first.startRun();
        auto two = second.startRun();
        if (one.detector.rms || two.detector.rms)
            compressInSeries<false> (first, second, one, two, block);
        else
            compressInSeries<true> (first, second, one, two, block);

        const auto count = block.getNumChannels() * block.getNumSamples();
        first.finishRun (one, count);
        second.finishRun (two, count);
    }

    /** One channel of a compressor whose detector runs alone over a run of samples. */
    struct DetectorRun
    {
        Compressor* compressor;
        int channel;
        SampleType* data; // the channel's samples, replaced by the levels the detector reaches
    };

    static constexpr int maxRunsTogether = 4;

    /** Runs the detectors alone over runs of samples of channels of one or more compressors,
        replacing each sample with the level its detector reaches there, as processDetector would
        sample after sample, run after run: each compressor's settings read once, its release flag
        left by its last run. Up to maxRunsTogether runs share one loop, so that their recursions
        overlap. */
    static void processDetectors (const DetectorRun* runs, int numRuns, int numSamples) noexcept
    {
        jassert (numRuns <= maxRunsTogether);
        DetectorSettings settings[maxRunsTogether];
        for (int k = 0; k < numRuns; ++k)
        {
            int earlier = 0;
            while (earlier < k && runs[earlier].compressor != runs[k].compressor)
                ++earlier;
            settings[k] = earlier < k ? settings[earlier] : runs[k].compressor->readSettings();
        }
        detectRuns (runs, settings, numRuns, numSamples);
    }

    /** processDetectors on any number of runs, all of channels of this compressor, with its
        settings read once; up to maxRunsTogether runs at a time share a loop. */
    void processDetector (const DetectorRun* runs, int numRuns, int numSamples) noexcept
    {
        const auto settings = readSettings();
        const DetectorSettings sameSettings[maxRunsTogether] { settings, settings, settings, settings };
        for (int k = 0; k < numRuns; k += maxRunsTogether)
        {
            jassert (runs[k].compressor == this);
            detectRuns (runs + k, sameSettings, std::min (maxRunsTogether, numRuns - k), numSamples);
        }
    }

    /** Compresses runs of samples of channels of one or more double compressors in place, as
        process would, run after run: each run with its compressor's settings, each compressor's
        last gain and release flag left by its last run. The runs' detectors step side by side over
        stretches of samples, then each stretch takes the gain law (in vector lanes where the
        library's pow is copied) and the products. At most maxRunsTogether runs. */
    static void compressRuns (const DetectorRun* runs, int numRuns, int numSamples) noexcept
    {
        static_assert (std::is_same_v<SampleType, double>);
        jassert (numRuns <= maxRunsTogether);
        if (numSamples <= 0)
            return;

        switch (numRuns)
        {
            case 1: compressTogether<1> (runs, numSamples); break;
            case 2: compressTogether<2> (runs, numSamples); break;
            case 3: compressTogether<3> (runs, numSamples); break;
            case 4: compressTogether<4> (runs, numSamples); break;
            default: jassertfalse; break;
        }
    }

    /** Compresses one sample of one channel; the same steps as process. */
    SampleType processSample (int channel, SampleType x) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, yold.size()));

        auto run = startRun();
        const auto y = run.compress (x, yold[(size_t) channel]);
        finishRun (run, 1);
        return y;
    }

    /** Runs the detector alone on one sample and returns the level it reaches.
        Also sets the release-phase flag. For owners with their own gain law. */
    SampleType processDetector (int channel, SampleType x) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, yold.size()));

        bool rising = false;
        const auto level = readSettings().detect (x, yold[(size_t) channel], rising);
        releasing.store (rising ? 0 : 1, relaxed);
        return level;
    }

    /** processDetector on input[i] for i from start on, each level written to levels[i], up to and
        including the first sample for which stop (level, releasing) is true, or to numSamples; the
        settings are read once, so an owner that changes them at such a sample goes on with another
        call. Returns the index after the last sample taken. */
    template <typename Stop>
    int detectUntil (int channel, const SampleType* input, SampleType* levels, int start, int numSamples, Stop&& stop) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, yold.size()));
        if (start >= numSamples)
            return start;

        const auto settings = readSettings();
        auto y = yold[(size_t) channel];
        bool rising = false;
        int i = start;
        while (i < numSamples)
        {
            const auto level = settings.detect (input[i], y, rising);
            levels[i++] = level;
            if (stop (level, ! rising))
                break;
        }
        yold[(size_t) channel] = y;
        releasing.store (rising ? 0 : 1, relaxed);
        return i;
    }

    /** The hard-knee gain law: 1 below the threshold, (level / threshold)^(1/ratio - 1) above. */
    SampleType computeGain (SampleType level) const noexcept
    {
        return gainFor (level, threshold.load (relaxed), thresholdInverse.load (relaxed), ratioInverse.load (relaxed) - SampleType (1));
    }

    //==============================================================================
    /** Gain applied to the most recent sample. */
    float getLastGain() const noexcept { return lastGain.load (relaxed); }
    /** Replaces the last gain, for owners that post-process the gain. */
    void setLastGain (float newGain) noexcept { lastGain.store (newGain, relaxed); }

    /** True when the most recent sample used the release coefficient (the level was not above the envelope). */
    bool isReleasing() const noexcept { return releasing.load (relaxed) != 0; }

    /** Program-dependent release mark kept for the compressor module; starts false. */
    bool isReleaseExtended() const noexcept { return releaseExtended.load (relaxed) != 0; }
    /** Sets the program-dependent release mark. */
    void setReleaseExtended (bool extended) noexcept { releaseExtended.store (extended ? 1 : 0, relaxed); }

    /** Automatic attack flag kept for the compressor module; starts false. */
    bool getAutoAttack() const noexcept { return autoAttack.load (relaxed); }
    /** Sets the automatic attack flag. */
    void setAutoAttack (bool shouldBeOn) noexcept { autoAttack.store (shouldBeOn, relaxed); }

    /** Automatic release flag kept for the compressor module; starts false. */
    bool getAutoRelease() const noexcept { return autoRelease.load (relaxed); }
    /** Sets the automatic release flag. */
    void setAutoRelease (bool shouldBeOn) noexcept { autoRelease.store (shouldBeOn, relaxed); }

private:
    static constexpr auto relaxed = std::memory_order_relaxed;

    static SampleType gainFor (SampleType level, SampleType threshold, SampleType levelScale, SampleType exponent) noexcept
    {
        return level < threshold ? SampleType (1) : std::pow (level * levelScale, exponent);
    }

    // the detector's settings, read once for a run of samples
    struct DetectorSettings
    {
        bool rms;
        SampleType attack, release;

        // the steps of processDetector on one sample: updates the level y and the rising flag
        SampleType detect (SampleType x, SampleType& y, bool& rising) const noexcept
        {
            return rms ? detectWith<true> (x, y, rising) : detectWith<false> (x, y, rising);
        }

        // detect with the kind of level known, so that loops over many samples test it once. Both
        // steps of the level are worked out and one is kept (the arithmetic of choosing the
        // coefficient first): the loops that step several detectors side by side run faster so.
        template <bool squared>
        SampleType detectWith (SampleType x, SampleType& y, bool& rising) const noexcept
        {
            const auto r = squared ? x * x : std::abs (x);
            rising = r > y;
            const auto attacked = (y - r) * attack + r;
            const auto released = (y - r) * release + r;
            y = rising ? attacked : released;
            return squared ? std::sqrt (y) : y;
        }
    };

    DetectorSettings readSettings() const noexcept
    {
        return { levelType.load (relaxed) == LevelCalculationType::RMS, cteAT.load (relaxed), cteRL.load (relaxed) };
    }

    // up to maxRunsTogether runs through their detectors in one loop, each with its settings
    static void detectRuns (const DetectorRun* runs, const DetectorSettings* settings, int count, int numSamples) noexcept
    {
        if (numSamples <= 0)
            return;

        SampleType* data[maxRunsTogether];
        SampleType* levels[maxRunsTogether];
        bool rising[maxRunsTogether];
        for (int j = 0; j < count; ++j)
        {
            auto& compressor = *runs[j].compressor;
            jassert (juce::isPositiveAndBelow (runs[j].channel, compressor.yold.size()));
            data[j] = runs[j].data;
            levels[j] = &compressor.yold[(size_t) runs[j].channel];
            rising[j] = compressor.releasing.load (relaxed) == 0;
        }

        switch (count)
        {
            case 1: detectTogether<1> (settings, data, levels, rising, numSamples); break;
            case 2: detectTogether<2> (settings, data, levels, rising, numSamples); break;
            case 3: detectTogether<3> (settings, data, levels, rising, numSamples); break;
            case 4: detectTogether<4> (settings, data, levels, rising, numSamples); break;
            default: jassertfalse; return;
        }

        for (int j = 0; j < count; ++j)
            runs[j].compressor->releasing.store (rising[j] ? 0 : 1, relaxed);
    }

    // count detector recursions stepped together, sample after sample, each with its own
    // settings, level and rising flag, all held in registers
    template <size_t count>
    static void detectTogether (const DetectorSettings* runSettings, SampleType* const* runData, SampleType* const* runLevels, bool* runRising,
                                int numSamples) noexcept
    {
        DetectorSettings settings[count];
        SampleType* data[count];
        SampleType level[count];
        bool rising[count];
        for (size_t j = 0; j < count; ++j)
        {
            settings[j] = runSettings[j];
            data[j] = runData[j];
            level[j] = *runLevels[j];
            rising[j] = runRising[j];
        }

        // peak detectors, the usual kind, skip the test of the kind at every sample
        const auto detectAll = [&] (auto allPeak)
        {
            for (int i = 0; i < numSamples; ++i)
                for (size_t j = 0; j < count; ++j)
                {
                    if constexpr (decltype (allPeak)::value)
                        data[j][i] = settings[j].template detectWith<false> (data[j][i], level[j], rising[j]);
                    else
                        data[j][i] = settings[j].detect (data[j][i], level[j], rising[j]);
                }
        };
        if (std::any_of (settings, settings + count, [] (const auto& s) { return s.rms; }))
            detectAll (std::false_type {});
        else
            detectAll (std::true_type {});

        for (size_t j = 0; j < count; ++j)
        {
            *runLevels[j] = level[j];
            runRising[j] = rising[j];
        }
    }

    // the settings of a run of samples, read once, and the flags its last sample leaves
    struct Run
    {
        DetectorSettings detector;
        SampleType threshold, levelScale, exponent;
        bool rising;
        SampleType gain;

        // one sample through the detector (level y) and the gain law
        SampleType compress (SampleType x, SampleType& y) noexcept
        {
            gain = gainFor (detector.detect (x, y, rising), threshold, levelScale, exponent);
            return x * gain;
        }

        // compress with the kind of level known
        template <bool squared>
        SampleType compressWith (SampleType x, SampleType& y) noexcept
        {
            gain = gainFor (detector.template detectWith<squared> (x, y, rising), threshold, levelScale, exponent);
            return x * gain;
        }
    };

    // processInSeries' loop. A sample's flags and gain depend on nothing of the channel before it,
    // so two channels share one loop (the second one's steps last in each, as it comes last when
    // run in turn); the levels stay in registers for the block.
    template <bool bothPeak>
    static void compressInSeries (Compressor& first, Compressor& second, Run& one, Run& two, const juce::dsp::AudioBlock<SampleType>& wholeBlock) noexcept
    {
        auto block = wholeBlock;
        if constexpr (bothPeak)
        {
            const auto below = detectBelowThresholds (first, second, one, two, wholeBlock);
            if (below == wholeBlock.getNumSamples())
                return;
            block = wholeBlock.getSubBlock (below);
        }

        const auto compress = [] (Run& run, SampleType x, SampleType& y)
        {
            if constexpr (bothPeak)
                return run.template compressWith<false> (x, y);
            else
                return run.compress (x, y);
        };

        const auto numChannels = block.getNumChannels();
        const auto numSamples = block.getNumSamples();
        for (size_t channel = 0; channel < numChannels; channel += 2)
        {
            auto* samples = block.getChannelPointer (channel);
            auto yOne = first.yold[channel];
            auto yTwo = second.yold[channel];

            if (channel + 1 < numChannels)
            {
                auto* otherSamples = block.getChannelPointer (channel + 1);
                auto otherOne = first.yold[channel + 1];
                auto otherTwo = second.yold[channel + 1];
                for (size_t i = 0; i < numSamples; ++i)
                {
                    samples[i] = compress (two, compress (one, samples[i], yOne), yTwo);
                    otherSamples[i] = compress (two, compress (one, otherSamples[i], otherOne), otherTwo);
                }
                first.yold[channel + 1] = otherOne;
                second.yold[channel + 1] = otherTwo;
            }
            else
            {
                for (size_t i = 0; i < numSamples; ++i)
                    samples[i] = compress (two, compress (one, samples[i], yOne), yTwo);
            }
            first.yold[channel] = yOne;
            second.yold[channel] = yTwo;
        }
    }

    // processInSeries' loop while the levels stay below both thresholds, where every gain is 1:
    // the second compressor then hears the first one's input, so the four detectors (two
    // compressors, two channels) step side by side and the samples stay as they are. Stretch by
    // stretch; a stretch in which any level reaches its threshold (or is not a number) is left as
    // it was before it. Returns how many samples it took, for the loop that takes the gains to
    // run the rest.
    static size_t detectBelowThresholds (Compressor& first, Compressor& second, Run& one, Run& two, const juce::dsp::AudioBlock<SampleType>& block) noexcept
    {
        constexpr size_t stretch = 64;
        const auto numChannels = block.getNumChannels();
        const auto numSamples = block.getNumSamples();
        if (numChannels == 0 || numChannels > 2)
            return 0;

        const SampleType* samples[2] = { block.getChannelPointer (0), block.getChannelPointer (numChannels - 1) };
        SampleType levelOne[2] = { first.yold[0], first.yold[numChannels - 1] };
        SampleType levelTwo[2] = { second.yold[0], second.yold[numChannels - 1] };
        bool risingOne = one.rising, risingTwo = two.rising;
        const auto detect = [&] (size_t start, size_t end, auto numChannelsConstant)
        {
            bool reached = false;
            for (size_t i = start; i < end; ++i)
                for (size_t ch = 0; ch < decltype (numChannelsConstant)::value; ++ch)
                {
                    const auto x = samples[ch][i];
                    const auto a = one.detector.template detectWith<false> (x, levelOne[ch], risingOne);
                    const auto b = two.detector.template detectWith<false> (x, levelTwo[ch], risingTwo);
                    reached |= ! (a < one.threshold) | ! (b < two.threshold);
                }
            return reached;
        };

        size_t done = 0;
        while (done < numSamples)
        {
            const auto end = std::min (numSamples, done + stretch);
            const bool reached = numChannels == 2 ? detect (done, end, std::integral_constant<size_t, 2> {})
                                                  : detect (done, end, std::integral_constant<size_t, 1> {});
            if (reached)
                break;

            done = end;
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                first.yold[ch] = levelOne[ch];
                second.yold[ch] = levelTwo[ch];
            }
            one.rising = risingOne;
            two.rising = risingTwo;
            one.gain = two.gain = SampleType (1);
        }
        return done;
    }

    // count runs compressed together: the detectors' recursions over a stretch of samples side by
    // side, then for each run the gain law over the stretch and the products
    template <size_t count>
    static void compressTogether (const DetectorRun* runs, int numSamples) noexcept
    {
        constexpr int stretch = 256;
        Run run[count];
        GainLawPower::Law law[count];
        double* data[count];
        double level[count];
        for (size_t j = 0; j < count; ++j)
        {
            auto& compressor = *runs[j].compressor;
            jassert (juce::isPositiveAndBelow (runs[j].channel, compressor.yold.size()));
            run[j] = compressor.startRun();
            law[j] = { run[j].threshold, run[j].levelScale, run[j].exponent };
            data[j] = runs[j].data;
            level[j] = compressor.yold[(size_t) runs[j].channel];
        }

        for (int start = 0; start < numSamples; start += stretch)
        {
            const auto length = std::min (stretch, numSamples - start);
            double gains[count][stretch]; // the levels, then their gains
            for (int i = 0; i < length; ++i)
                for (size_t j = 0; j < count; ++j)
                    gains[j][i] = run[j].detector.detect (data[j][start + i], level[j], run[j].rising);

            for (size_t j = 0; j < count; ++j)
            {
                GainLawPower::fromLevels (gains[j], length, law[j]);
                for (int i = 0; i < length; ++i)
                    data[j][start + i] *= gains[j][i];
                run[j].gain = gains[j][length - 1];
            }
        }

        for (size_t j = 0; j < count; ++j)
        {
            auto& compressor = *runs[j].compressor;
            compressor.yold[(size_t) runs[j].channel] = level[j];
            compressor.finishRun (run[j], (size_t) numSamples);
        }
    }

    Run startRun() const noexcept
    {
        return { readSettings(), threshold.load (relaxed), thresholdInverse.load (relaxed), ratioInverse.load (relaxed) - SampleType (1),
                 releasing.load (relaxed) == 0, (SampleType) lastGain.load (relaxed) };
    }

    void finishRun (const Run& run, size_t numSamplesRun) noexcept
    {
        if (numSamplesRun == 0)
            return;
        lastGain.store ((float) run.gain, relaxed);
        releasing.store (run.rising ? 0 : 1, relaxed);
    }

    static_assert (std::atomic<SampleType>::is_always_lock_free, "settings must be lock-free atomics");

    // a one-pole smoother pole for a time constant of timeMs / 2pi; very short times are instant
    SampleType coefficientFor (SampleType timeMs) const noexcept
    {
        return timeMs < static_cast<SampleType> (1.0e-3) ? SampleType (0)
                                                         : static_cast<SampleType> (std::exp (expFactor.load (relaxed) / timeMs));
    }

    void setAndUpdate (std::atomic<SampleType>& setting, SampleType value) noexcept
    {
        setting.store (value, relaxed);
        update();
    }

    void update() noexcept
    {
        const auto newThreshold = juce::Decibels::decibelsToGain (thresholddB.load (relaxed), static_cast<SampleType> (-200.0));
        threshold.store (newThreshold, relaxed);
        thresholdInverse.store (SampleType (1) / newThreshold, relaxed);
        ratioInverse.store (SampleType (1) / ratio.load (relaxed), relaxed);
        cteAT.store (coefficientFor (attackTime.load (relaxed)), relaxed);
        cteRL.store (coefficientFor (releaseTime.load (relaxed)), relaxed);
    }

    // settings and derived values
    std::atomic<SampleType> thresholddB { 0 }, ratio { 1 }, attackTime { 1 }, releaseTime { 100 };
    std::atomic<SampleType> threshold { 1 }, thresholdInverse { 1 }, ratioInverse { 1 };
    std::atomic<SampleType> cteAT { 0 }, cteRL { 0 };
    std::atomic<double> sampleRate { 44100.0 }, expFactor { -0.142 };
    std::atomic<LevelCalculationType> levelType { LevelCalculationType::peak };

    // detector state, one smoothed level per channel
    std::vector<SampleType> yold;

    // state written by processing, read by owners
    std::atomic<float> lastGain { 1.0f };
    std::atomic<int> releasing { 0 }, releaseExtended { 0 };
    std::atomic<bool> autoAttack { false }, autoRelease { false };

    JUCE_LEAK_DETECTOR (Compressor)
};
