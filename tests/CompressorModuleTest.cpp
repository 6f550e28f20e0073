/*
 * Checks CompressorModule from its settings through to its audio. The tests cover defaults already
 * in place, settings that sound the same whether set before or after prepare, the class stage
 * amounts, the mix, the static gain law, the release doubling rule traced sample by sample against
 * a reference Compressor, and the bounds and levels under the settings DriveSection gives it. They
 * also cover the internal side-chain routing, the look-ahead delay of the dry path, and drift of
 * the limiter threshold. TestModule fixes the random seed and owns the clock, so the drift draws
 * and their timing are repeatable.
 */
#include "DSP/CompressorModule.h"
#include "DSP/DecibelWindow.h"
#include "Engine/DriveSection.h"
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vessin::test;

namespace
{
/** The settings the processor gives the module, for a drive value. */
CompressorModule::Settings systemSettings (float drive)
{
    return DriveSection::compressorModuleSettings (drive);
}

/** The default settings with one change. */
template <typename Change>
CompressorModule::Settings changed (Change&& change)
{
    // Starts from default-constructed settings and applies one lambda, so each case states only
    // what it changes.
    CompressorModule::Settings s;
    change (s);
    return s;
}

/** A module whose random draws and clock the test owns. */
struct TestModule
{
    // The same seed feeds the module's own generator and the drift source's Random. The drift
    // source reads the test's ManualClock, so moving clock.now decides when a drift is drawn.
    explicit TestModule (juce::int64 seed = 1)
        : random (seed)
    {
        module.setRandomSeed (seed);
        module.getDriftSource().setRandom (random);
        module.getDriftSource().setClock (clock.function());
    }

    CompressorModule module;
    juce::Random random;
    ManualClock clock;
};

// The -200 dB floor keeps a zero gain finite, so EXPECT_NEAR can still compare it.
float gainDb (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }
} // namespace

//==============================================================================
TEST (CompressorModule, AFreshModuleRunsWithItsDefaultSettings)
{
    // setSettings changes only what differs, so the defaults must already be in place
    const CompressorModule module;
    const CompressorModule::Settings defaults;
    const auto& compressor = module.getCompressor();
    EXPECT_EQ (compressor.getThresholdDb(), defaults.thresholdDb);
    EXPECT_EQ (compressor.getRatio(), defaults.ratio);
    // The settings hold times in seconds and the compressor reports them in milliseconds, so 0.01
    // s would read as 10.
    EXPECT_EQ (compressor.getAttack(), defaults.attackSeconds * 1000.0f);
    EXPECT_EQ (compressor.getRelease(), defaults.releaseSeconds * 1000.0f);
    EXPECT_EQ (compressor.getAutoAttack(), defaults.autoAttack);
    EXPECT_EQ (compressor.getAutoRelease(), defaults.autoRelease);
    EXPECT_EQ (module.getLimiter().getThreshold(), defaults.clipperDb);
    EXPECT_EQ (module.getLimiter().getRelease(), defaults.clipperReleaseMs);
    // The wet proportion is one minus the mix, so the default mix must already be folded in.
    EXPECT_FLOAT_EQ (module.getWetMixProportion(), 1.0f - defaults.mix);
}

TEST (CompressorModule, SettingsChangedAfterPrepareSoundAsIfSetBefore)
{
    // each change is heard against its set-up alone; settings that glide (gains, limiter
    // threshold, mix) are left out
    using Settings = CompressorModule::Settings;
    // setUp puts a section into a state where its frequency is audible, for example by giving a
    // shelf 6 dB of gain. change then moves only that frequency.
    struct Case
    {
        const char* name;
        void (*setUp) (Settings&);
        void (*change) (Settings&);
    };
    const Case cases[] = {
        { "detector high-pass", [] (Settings& s)
          { s.internalSideChain = true; },
          [] (Settings& s)
          { s.detectorHighpass = 1000.0f; } },
        { "main low shelf", [] (Settings& s)
          { s.mainSections.lowOn = true; s.mainSections.lowGainDb = 6.0f; },
          [] (Settings& s)
          { s.mainLowFrequency = 1000.0f; } },
        { "main band 1", [] (Settings& s)
          { s.mainSections.lowOn = s.mainSections.useBandOne = true; s.mainSections.bandOneGainDb = 6.0f; },
          [] (Settings& s)
          { s.mainBandOneFrequency = 2000.0f; } },
        { "main high shelf", [] (Settings& s)
          { s.mainSections.highOn = true; s.mainSections.highGainDb = 6.0f; },
          [] (Settings& s)
          { s.mainHighFrequency = 500.0f; } },
        { "main band 2", [] (Settings& s)
          { s.mainSections.highOn = s.mainSections.useBandTwo = true; s.mainSections.bandTwoGainDb = 6.0f; },
          [] (Settings& s)
          { s.mainBandTwoFrequency = 3000.0f; } },
        { "detector low shelf", [] (Settings& s)
          { s.internalSideChain = s.detectorSections.lowOn = true; s.detectorSections.lowGainDb = 6.0f; },
          [] (Settings& s)
          { s.detectorLowFrequency = 1000.0f; } },
        { "detector band 1", [] (Settings& s)
          { s.internalSideChain = s.detectorSections.lowOn = s.detectorSections.useBandOne = true; s.detectorSections.bandOneGainDb = 6.0f; },
          [] (Settings& s)
          { s.detectorBandOneFrequency = 2000.0f; } },
        { "detector high shelf", [] (Settings& s)
          { s.internalSideChain = s.detectorSections.highOn = true; s.detectorSections.highGainDb = 6.0f; },
          [] (Settings& s)
          { s.detectorHighFrequency = 500.0f; } },
        { "detector band 2", [] (Settings& s)
          { s.internalSideChain = s.detectorSections.highOn = s.detectorSections.useBandTwo = true; s.detectorSections.bandTwoGainDb = 6.0f; },
          [] (Settings& s)
          { s.detectorBandTwoFrequency = 3000.0f; } },
        { "threshold, ratio, knee and times", [] (Settings&) {}, [] (Settings& s)
          { s.thresholdDb = -30.0f; s.ratio = 4.0f; s.kneeDb = 6.0f; s.attackSeconds = 0.001f; s.releaseSeconds = 0.05f; } },
        { "automatic times", [] (Settings& s)
          { s.thresholdDb = -30.0f; s.ratio = 4.0f; },
          [] (Settings& s)
          { s.autoAttack = s.autoRelease = true; } },
    };

    const auto run = [] (const Settings& settings, bool setBeforePrepare)
    {
        TestModule t;
        return renderWithSettings (t.module, settings, setBeforePrepare);
    };

    for (const auto& c : cases)
    {
        Settings settings;
        c.setUp (settings);
        // The baseline is the set-up alone, so the first check proves that the change itself is
        // heard and not only the set-up.
        const auto setUpAlone = run (settings, true);
        c.change (settings);
        const auto before = run (settings, true);
        EXPECT_NE (before, setUpAlone) << c.name; // the change is heard at all
        // Setting the same values after prepare must give output identical to setting them before
        // it.
        EXPECT_EQ (run (settings, false), before) << c.name;
    }
}

TEST (CompressorModule, GainsSetTheirClassStagePairs)
{
    CompressorModule module;
    CompressorModule::Settings settings;

    // the input gain drives the pair of the output class step
    settings.inputGain = std::pow (10.0f, 0.6f);
    module.setSettings (settings);
    EXPECT_NEAR (module.getClassStageIn1().getAmount(), 0.6f, 1.0e-6f);
    EXPECT_NEAR (module.getClassStageIn2().getAmount(), 0.078798f, 1.0e-5f);

    // and the output gain the pair of the input class step
    settings.outputGain = std::pow (10.0f, 0.82f);
    module.setSettings (settings);
    EXPECT_NEAR (module.getClassStageOut1().getAmount(), 0.226559f, 1.0e-5f);
    EXPECT_NEAR (module.getClassStageOut2().getAmount(), 0.020441f, 1.0e-5f);

    // an output gain of 1 or less leaves its pair alone
    settings.outputGain = 0.5f;
    module.setSettings (settings);
    EXPECT_NEAR (module.getClassStageOut1().getAmount(), 0.226559f, 1.0e-5f);

    // an input gain of 1 switches its pair off: the second stage's offset cancels at t = 0
    settings.inputGain = 1.0f;
    module.setSettings (settings);
    EXPECT_EQ (module.getClassStageIn1().getRender(), &SaturationStage::cleanRender);
    EXPECT_EQ (module.getClassStageIn2().getRender(), &SaturationStage::cleanRender);
}

TEST (CompressorModule, MixSetsTheWetProportion)
{
    CompressorModule module;
    // The mix is clamped to 0 to 1 before the wet proportion is taken: 1.5 gives 0 and -1 gives 1.
    const std::pair<float, float> cases[] = { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 0.25f, 0.75f }, { 1.5f, 0.0f }, { -1.0f, 1.0f } };
    for (const auto& [mix, wet] : cases)
    {
        module.setSettings (changed ([mix = mix] (auto& s)
                                     { s.mix = mix; }));
        EXPECT_FLOAT_EQ (module.getWetMixProportion(), wet) << mix;
    }
}

//==============================================================================
TEST (CompressorModule, GainLawFollowsKneeAndCeiling)
{
    struct Case
    {
        // A ratio of 20 gives a slope of 1 - 1/20 = 0.95, so 10 dB over gives -9.5 dB. At the
        // threshold, 6.65 dB into the knee, the gain is -0.95 · 0.5 · 6.65 ≈ -3.16 dB. A ratio of
        // 1 never reduces the gain.
        float thresholdDb, ratio, kneeDb, levelDb, expectedGainDb;
    };
    // with threshold -50 dB and a 13.3 dB knee, levels from -56.65 to -43.35 dB get half the full slope
    const Case cases[] = {
        { -50.0f, 20.0f, 0.0f, -40.0f, -9.5f },
        { -50.0f, 20.0f, 0.0f, -55.0f, 0.0f },
        { -50.0f, 20.0f, 13.3f, -60.0f, 0.0f },
        { -50.0f, 20.0f, 13.3f, -50.0f, -0.95f * 0.5f * 6.65f },
        { -50.0f, 20.0f, 13.3f, -45.0f, -0.95f * 0.5f * 11.65f },
        { -50.0f, 20.0f, 13.3f, -40.0f, -9.5f },
        { -80.0f, 20.0f, 0.0f, 0.0f, -50.2f }, // 76 dB asked, the ceiling allows 50.2
        { -50.0f, 1.0f, 13.3f, -10.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        CompressorModule module;
        module.setSettings (changed ([&] (auto& s)
                                     {
            s.thresholdDb = c.thresholdDb;
            s.ratio = c.ratio;
            s.kneeDb = c.kneeDb;
            s.attackSeconds = 0.0f; // the detector follows the level at once
            s.releaseSeconds = 0.0f; }));
        module.prepare ({ 44100.0, 64, 1 });

        juce::AudioBuffer<float> buffer (1, 64);
        // A constant level over all 64 samples, with zero attack and release, leaves the detector
        // exactly at that level.
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, juce::Decibels::decibelsToGain (c.levelDb));
        module.process (buffer);

        // a float log and power differ from the exact law by far less than 0.001 dB
        EXPECT_NEAR (gainDb (module.getCompressor().getLastGain()), c.expectedGainDb, 1.0e-3f)
            << "threshold " << c.thresholdDb << " ratio " << c.ratio << " knee " << c.kneeDb << " level " << c.levelDb;
    }
}

TEST (CompressorModule, ReleaseDoublesJustOverTheThresholdUntilTheNextAttack)
{
    CompressorModule module;
    const auto settings = changed ([] (auto& s)
                                   {
        s.thresholdDb = -20.0f;
        s.ratio = 4.0f;
        s.attackSeconds = 0.0f;
        s.releaseSeconds = 0.1f; });
    module.setSettings (settings);
    // A one-sample block makes each process call one detector step, so the release time can be
    // read after every sample.
    module.prepare ({ 44100.0, 1, 1 });

    // This is -18 dB, 2 dB over the -20 dB threshold.
    const float twoDbOver = juce::Decibels::decibelsToGain (-18.0f);
    struct Step
    {
        float input, expectedReleaseMs;
    };
    // 0.99 and 0.98 of -18 dB fall and stay within 0 to 3 dB over, so those samples release inside
    // the window. 0.5 (-6 dB) is an attack. A following 0.0 releases from well above the window,
    // so the time stays plain.
    const Step steps[] = {
        { twoDbOver, 100.0f }, // attack
        { 0.99f * twoDbOver, 200.0f }, // release 2 dB over: extended
        { 0.98f * twoDbOver, 200.0f }, // stays extended, not doubled again
        { 0.5f, 100.0f }, // attack: back to the plain time
        { 0.0f, 100.0f }, // release 14 dB over: not extended
    };

    juce::AudioBuffer<float> buffer (1, 1);
    for (const auto& step : steps)
    {
        buffer.setSample (0, 0, step.input);
        module.process (buffer);
        EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), step.expectedReleaseMs) << step.input;
    }

    // the wet chain's jitter sets the time directly and holds it until the next settings, even
    // settings with the same release
    module.setCompressorReleaseTime (130.0f);
    EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), 130.0f);
    // Applying the same settings again puts the plain 100 ms back, which shows that the release is
    // reapplied even when it has not changed.
    module.setSettings (settings);
    EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), 100.0f);
}

// Programmes that move in and out of the window 0 to 3 dB over the threshold, with attacks and
// levels at its edges: the block's levels are those of the detector sample after sample, channel
// after channel, the release doubled after each release sample in the window and plain again after
// each attack. The release one channel leaves is the one the next starts with, so the programmes
// also move one channel through the window while the other stays plainly above it or silent, and
// the blocks come whole and in pieces.
TEST (CompressorModule, DetectLevelsFollowsTheReleaseRuleSampleAfterSample)
{
    constexpr float thresholdDb = -20.0f, releaseMs = 100.0f;
    constexpr int n = 4096;

    // bursts whose peaks step through -25 to -14 dB, silence between them
    const auto bursts = [] (int ch, int i)
    {
        // The peaks step by 1 dB every 200 samples through 12 values from -25 to -14 dB. The
        // second channel is one step ahead.
        const auto peakDb = -25.0f + (float) ((i / 200 + ch) % 12);
        // 120 samples of sine are followed by 80 of silence in each 200, which gives alternating
        // attacks and releases.
        const auto burst = (i % 200) < 120 ? std::sin (0.07f * (float) i) : 0.0f;
        return juce::Decibels::decibelsToGain (peakDb) * burst;
    };
    // An amplitude of 0.5 is about -6 dB, 14 dB above the threshold, so this channel stays outside
    // the window.
    const auto plainlyAbove = [] (int, int i) { return 0.5f * std::sin (0.05f * (float) i); };
    const auto silent = [] (int, int) { return 0.0f; };
    struct Case
    {
        const char* name;
        std::function<float (int, int)> first, second;
        bool bothMoveTheRelease; // the rule changes the release more than 20 times each way
    };
    const Case cases[] = {
        { "both channels through the window", bursts, bursts, true },
        { "the second through it, the first plainly above", plainlyAbove, bursts, false },
        { "the first through it, the second silent", bursts, silent, false },
    };

    for (const auto& c : cases)
        for (const int blockSize : { n, 512, 100 })
        {
            SCOPED_TRACE (c.name);
            SCOPED_TRACE (blockSize);
            CompressorModule module;
            module.setSettings (changed ([] (auto& s)
                                         {
                s.thresholdDb = thresholdDb;
                s.ratio = 4.0f;
                s.attackSeconds = 0.001f;
                s.releaseSeconds = releaseMs / 1000.0f;
                s.autoAttack = false;
                s.autoRelease = false; }));
            // Prepared for the whole 4096 even when the blocks are 512 or 100.
            module.prepare ({ 48000.0, (juce::uint32) n, 2 });

            // some samples sit on the window's edges
            juce::AudioBuffer<float> detector (2, n);
            for (int i = 0; i < n; ++i)
            {
                detector.setSample (0, i, c.first (0, i));
                detector.setSample (1, i, c.second (1, i));
            }
            // The first channel gets samples exactly at the threshold, which is inside the window.
            // The second gets samples at 3 dB over, which is outside it because the upper bound is
            // exclusive.
            for (const int i : { 10, 411, 1203, 2600 })
            {
                detector.setSample (0, i, juce::Decibels::decibelsToGain (thresholdDb));
                detector.setSample (1, i + 1, juce::Decibels::decibelsToGain (thresholdDb + 3.0f));
            }

            // The reference compressor uses peak ballistics with the same 1 ms attack and 100 ms
            // release. The loop below applies the rule to it by hand.
            Compressor<float> reference;
            reference.setThreshold (thresholdDb);
            reference.setRatio (4.0f);
            reference.setAttack (1.0f);
            reference.setRelease (releaseMs);
            reference.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
            reference.prepare ({ 48000.0, (juce::uint32) n, 2 });

            juce::AudioBuffer<float> levels (2, n), expected (2, n);
            int extensions = 0, returns = 0;
            bool extended = false;
            // With a block size of 100, 4096 gives 40 full blocks and a final one of 96.
            for (int start = 0; start < n; start += blockSize)
            {
                const auto length = std::min (blockSize, n - start);
                // Both buffers point into the full-length buffers at this block's offset, so
                // detectLevels writes its levels straight into levels.
                juce::AudioBuffer<float> detectorBlock (detector.getArrayOfWritePointers(), 2, start, length);
                juce::AudioBuffer<float> levelBlock (levels.getArrayOfWritePointers(), 2, start, length);
                module.detectLevels (detectorBlock, levelBlock);

                // The reference walks each block channel 0 first and then channel 1, the same
                // order the module uses. Because the release carries from one channel to the next,
                // the block size changes this order and the expected levels.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = start; i < start + length; ++i)
                    {
                        const auto level = reference.processDetector (ch, detector.getSample (ch, i));
                        expected.setSample (ch, i, level);
                        const auto overDb = DecibelWindow::toDecibels (level) - thresholdDb;
                        // Doubles only on a release inside the window from 0 inclusive to 3
                        // exclusive, and only once until the next attack.
                        if (reference.isReleasing() && ! extended && overDb >= 0.0f && overDb < 3.0f)
                        {
                            extended = true;
                            reference.setRelease (2.0f * releaseMs);
                            ++extensions;
                        }
                        else if (! reference.isReleasing() && extended)
                        {
                            extended = false;
                            reference.setRelease (releaseMs);
                            ++returns;
                        }
                    }
            }

            // Requiring more than 20, or more than 2, switches each way shows that the rule really
            // fired in this case.
            EXPECT_GT (extensions, c.bothMoveTheRelease ? 20 : 2);
            EXPECT_GT (returns, c.bothMoveTheRelease ? 20 : 2);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (levels.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
            // The extended flag and the release time left at the end must match the reference too.
            EXPECT_EQ (module.getCompressor().isReleaseExtended(), extended);
            EXPECT_EQ (module.getCompressor().getRelease(), reference.getRelease());
        }
}

//==============================================================================
TEST (CompressorModule, SystemSettingsTurnSilenceIntoSilence)
{
    for (const int channels : { 1, 2 })
        for (const float drive : { 0.0f, 0.5f, 1.0f })
        {
            TestModule t;
            t.module.prepare ({ 44100.0, 256, (juce::uint32) channels });
            t.module.setSettings (systemSettings (drive));

            juce::AudioBuffer<float> buffer (channels, 256);
            for (int block = 0; block < 10; ++block)
            {
                buffer.clear();
                t.module.process (buffer);
                for (int ch = 0; ch < channels; ++ch)
                    ASSERT_EQ (buffer.getMagnitude (ch, 0, 256), 0.0f);
            }
        }
}

TEST (CompressorModule, StaysBoundedOnLoudNoise)
{
    // the 0 dB limiter holds the wet signal near full scale and the master gain is -7.7 dB
    for (const int channels : { 1, 2 })
        for (const float drive : { 0.0f, 0.5f, 1.0f })
            for (const bool vintageWithLookAhead : { false, true })
            {
                TestModule t (5);
                t.module.prepare ({ 44100.0, 333, (juce::uint32) channels });
                auto settings = systemSettings (drive);
                // Vintage and look-ahead are switched on together.
                settings.vintage = settings.lookAhead = vintageWithLookAhead;
                t.module.setSettings (settings);

                juce::Random noise (17);
                juce::AudioBuffer<float> buffer (channels, 333);
                for (int block = 0; block < 40; ++block)
                {
                    t.clock.now += 8;
                    // A noise amplitude of 10 is about 20 dB over full scale.
                    fillNoise (buffer, noise, 10.0f);
                    t.module.process (buffer);
                    expectFiniteAndBounded (buffer, 1.0f);
                }
            }
}

TEST (CompressorModule, SystemSettingsGiveASaneLevel)
{
    constexpr double sampleRate = 48000.0;
    for (const float drive : { 0.0f, 0.5f, 1.0f })
    {
        TestModule t;
        t.module.prepare ({ sampleRate, 480, 2 });
        t.module.setSettings (systemSettings (drive));

        juce::AudioBuffer<float> buffer (2, 480);
        for (int block = 0; block < 50; ++block)
        {
            // The sample offset keeps the sine's phase continuous across blocks. 0.1 is -20 dBFS.
            fillSine (buffer, 440.0, sampleRate, 0.1f, block * 480);
            t.module.process (buffer);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (rmsDb (buffer, ch), -50.0f) << "drive " << drive;
            EXPECT_LT (rmsDb (buffer, ch), 0.0f) << "drive " << drive;
        }
    }
}

//==============================================================================
TEST (CompressorModule, InternalSideChainSendsTheDetectorSignalAndLinkChoosesItsChannels)
{
    struct Case
    {
        bool linked;
        int sourceOfLeft;
    };
    // unlinked, the detector takes channel 1 for both channels
    const Case cases[] = { { true, 0 }, { false, 1 } };

    for (const auto& c : cases)
    {
        CompressorModule module;
        module.setSettings (changed ([&] (auto& s)
                                     {
            s.internalSideChain = true;
            s.linked = c.linked;
            // With unit master gain, the detector signal sent to the output can be compared sample
            // for sample with the input.
            s.masterGain = 1.0f; }));
        module.prepare ({ 44100.0, 128, 2 });

        juce::Random noise (3);
        juce::AudioBuffer<float> buffer (2, 128);
        fillNoise (buffer, noise, 0.5f);
        const juce::AudioBuffer<float> input (buffer);
        module.process (buffer);

        for (int i = 0; i < 128; ++i)
        {
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (c.sourceOfLeft, i)) << "linked " << c.linked;
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), input.getSample (1, i)) << "linked " << c.linked;
        }
    }
}

TEST (CompressorModule, LookAheadDelaysTheDrySignalWithTheMainPath)
{
    CompressorModule module;
    module.setSettings (changed ([] (auto& s)
                                 {
        s.lookAhead = true;
        // A mix of 1 makes the wet proportion 0, so the output is the delayed dry signal alone.
        s.mix = 1.0f;
        s.masterGain = 1.0f; }));
    module.prepare ({ 44100.0, 64, 1 });

    // With a lookAheadMs of, say, 5, this would give round(220.5) = 221 samples.
    const int delay = (int) std::round (44100.0 * CompressorModule::lookAheadMs / 1000.0);
    juce::AudioBuffer<float> buffer (1, 64);
    std::vector<float> input, output;
    for (int block = 0; block < 4; ++block)
    {
        // The ramp runs from 1/256 to 1.0 with no zero and no repeats, so any shift in it, or any
        // output of zero, shows the delay.
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, (float) (block * 64 + i + 1) / 256.0f);
        input.insert (input.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
        module.process (buffer);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
    }

    for (int i = 0; i < (int) output.size(); ++i)
        ASSERT_FLOAT_EQ (output[(size_t) i], i < delay ? 0.0f : input[(size_t) (i - delay)]) << i;
}

TEST (CompressorModule, LimiterThresholdDriftsWithTheClipperSetting)
{
    constexpr juce::int64 seed = 12;
    const int draw = juce::Random (seed).nextInt (200);
    ASSERT_NE (draw, 100); // a zero drift equals the starting value and would not be applied
    // nextInt (200) gives 0 to 199, so the drift lies between -0.01 and 0.0099.
    const float drift = (float) (draw - 100) / 100.0f / 100.0f;

    TestModule t (seed);
    auto settings = t.module.getSettings();
    settings.clipperDb = -6.0f;
    t.module.setSettings (settings);
    t.module.prepare ({ 44100.0, 64, 2 });
    EXPECT_EQ (t.module.getLimiter().getThreshold(), -6.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // 10000 ms is well past the drift interval since time 0, so this block draws and applies the
    // drift.
    t.clock.now = 10000;
    t.module.process (buffer);
    // With a drift of 0.005, for example, this gives 1.015 · -6 = -6.09 dB.
    EXPECT_FLOAT_EQ (t.module.getLimiter().getThreshold(), (3.0f * drift + 1.0f) * -6.0f);

    // settings that leave the clipper alone keep the drifted threshold
    settings.ratio = 2.0f;
    settings.clipperReleaseMs = 50.0f;
    t.module.setSettings (settings);
    EXPECT_FLOAT_EQ (t.module.getLimiter().getThreshold(), (3.0f * drift + 1.0f) * -6.0f);

    // the same drift again is not applied, even after a new clipper setting and a long wait
    settings.clipperDb = -3.0f;
    t.module.setSettings (settings);
    // Reseeding repeats the draw that was already applied. Because it equals the previous drift it
    // is skipped, and the plain -3 dB stays.
    t.random.setSeed (seed);
    t.clock.now = 1000000;
    t.module.process (buffer);
    EXPECT_EQ (t.module.getLimiter().getThreshold(), -3.0f);
}
