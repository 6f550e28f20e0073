/*
 * Tests DravikModule through its public parameter ids, which are stored in atomic fields and
 * counted. The tests drive processBlock after prepare and check gains, the compressor's gain law
 * and release time, the side chain routing, the look-ahead delay and the limiter's drifting
 * threshold. applySystemSettings feeds the module the values the processor sends for a drive
 * amount, using the same drive expressions checked in DerivedSettingsTest. TestModule gives the
 * module and its drift source one seed and a ManualClock, so each random draw and each drift
 * moment repeats from run to run. Parameters are set before prepare and before processing, and the
 * per-case fields are read back through getters.
 */
#include "DSP/DravikModule.h"
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vessin::test;

namespace
{
/** The settings the processor gives the module, for a drive value x. */
void applySystemSettings (DravikModule& module, float drive)
{
    // Release, attack and knee below use the same expressions DerivedSettingsTest checks for
    // compressorModuleDrive. At drive 1 the release is 0.001 and the knee is 0.
    module.parameterChanged (DravikModule::paramLinkUnlinkButton, 1.0f);
    module.parameterChanged (DravikModule::paramReleaseTime, 0.000989f * drive + 0.000011f);
    module.parameterChanged (DravikModule::paramAttackTime, 0.001083f - (0.001539f * drive + 0.000361f));
    module.parameterChanged (DravikModule::paramKnee, 13.3f - 13.3f * drive);
    module.parameterChanged (DravikModule::paramRatio, 20.0f);
    module.parameterChanged (DravikModule::paramThreshold, -50.0f);
    // 10^0.6 sets the first stage of the input gain's class pair to 0.6, as
    // GainsSetTheirClassStagePairs shows.
    module.parameterChanged (DravikModule::paramInputGain, std::pow (10.0f, 0.6f));
    module.parameterChanged (DravikModule::paramInClassSlider, 2.0f);
    module.parameterChanged (DravikModule::paramOutputGain, std::pow (10.0f, 0.82f));
    module.parameterChanged (DravikModule::paramOutClassSlider, 1.0f);
    module.parameterChanged (DravikModule::paramMasterGain, std::pow (10.0f, -0.385f));
    module.parameterChanged (DravikModule::paramClipperSlider, 0.0f);
    // A mix of 0 gives a wet proportion of 1, so only the wet chain reaches the output.
    module.parameterChanged (DravikModule::paramMix, 0.0f);
}

/** A module whose random draws and clock the test owns. */
struct TestModule
{
    // The same seed reaches the module's own draws and the Random handed to the drift source. The
    // drift source reads the test's clock, so only changes to clock.now make time pass for it.
    explicit TestModule (juce::int64 seed = 1)
        : random (seed)
    {
        module.setRandomSeed (seed);
        module.getDriftSource().setRandom (random);
        module.getDriftSource().setClock (clock.function());
    }

    DravikModule module;
    juce::Random random;
    ManualClock clock;
};

// A −200 dB floor keeps a zero gain finite when it is compared in dB.
float gainDb (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }
} // namespace

//==============================================================================
TEST (DravikModule, ParameterChangesAreStoredCountedAndUnknownIdsIgnored)
{
    DravikModule module;
    // Each entry pairs a parameter id with the atomic field it should write, so one loop can set
    // and read back every field.
    const std::pair<const juce::String*, std::atomic<float> DravikModule::*> table[] = {
        { &DravikModule::paramHighpass, &DravikModule::highpass },
        { &DravikModule::paramOutputGain, &DravikModule::outputGainValue },
        { &DravikModule::paramInputGain, &DravikModule::inputGainValue },
        { &DravikModule::paramMix, &DravikModule::mix },
        { &DravikModule::paramPresetMenuIndexStorer, &DravikModule::presetMenuIndexStorer },
        { &DravikModule::paramThreshold, &DravikModule::threshold },
        { &DravikModule::paramRatio, &DravikModule::ratio },
        { &DravikModule::paramAttackTime, &DravikModule::attackTime },
        { &DravikModule::paramReleaseTime, &DravikModule::releaseTime },
        { &DravikModule::paramGainReductionLimeter, &DravikModule::gainReductionLimit },
        { &DravikModule::paramKnee, &DravikModule::knee },
        { &DravikModule::paramInLowpassShelfingGainSlider, &DravikModule::inLowpassShelfingGain },
        { &DravikModule::paramInternalSCButton, &DravikModule::internalSCButton },
        { &DravikModule::paramCompColourStateSlider, &DravikModule::compColourState },
        { &DravikModule::paramClipperReleaseSlider, &DravikModule::clipperRelease },
        { &DravikModule::paramModernVintageButton, &DravikModule::modernVintageButton },
        { &DravikModule::paramInLowpassShelfingFrequencySlider, &DravikModule::inLowpassShelfingFrequency },
        { &DravikModule::paramInHighpassShelfingGainSlider, &DravikModule::inHighpassShelfingGain },
        { &DravikModule::paramInHighpassShelfingFrequencySlider, &DravikModule::inHighpassShelfingFrequency },
        { &DravikModule::paramShelfingFilterSwitch, &DravikModule::shelfingFilterSwitch },
        { &DravikModule::paramAutoReleaseButton, &DravikModule::autoReleaseButton },
        { &DravikModule::paramAutoAttackButton, &DravikModule::autoAttackButton },
        { &DravikModule::paramMasterGain, &DravikModule::masterGainValue },
        { &DravikModule::paramInClassSlider, &DravikModule::inClass },
        { &DravikModule::paramOutClassSlider, &DravikModule::outClass },
        { &DravikModule::paramLookAheadButton, &DravikModule::lookAheadButton },
        { &DravikModule::paramLinkUnlinkButton, &DravikModule::linkUnlinkButton },
        { &DravikModule::paramGuiSwitchButton, &DravikModule::guiSwitchButton },
        { &DravikModule::paramScLowpassShelfingFrequencySlider, &DravikModule::scLowpassShelfingFrequency },
        { &DravikModule::paramScHighpassShelfingFrequencySlider, &DravikModule::scHighpassShelfingFrequency },
        { &DravikModule::paramScLowpassShelfingGainSlider, &DravikModule::scLowpassShelfingGain },
        { &DravikModule::paramScHighpassShelfingGainSlider, &DravikModule::scHighpassShelfingGain },
        { &DravikModule::paramInBandpassOneFreq, &DravikModule::inBandpassOneFreq },
        { &DravikModule::paramInBandpassTwoFreq, &DravikModule::inBandpassTwoFreq },
        { &DravikModule::paramScBandpassOneFreq, &DravikModule::scBandpassOneFreq },
        { &DravikModule::paramScBandpassTwoFreq, &DravikModule::scBandpassTwoFreq },
        { &DravikModule::paramInBandpassOneGain, &DravikModule::inBandpassOneGain },
        { &DravikModule::paramInBandpassTwoGain, &DravikModule::inBandpassTwoGain },
        { &DravikModule::paramScBandpassOneGain, &DravikModule::scBandpassOneGain },
        { &DravikModule::paramScBandpassTwoGain, &DravikModule::scBandpassTwoGain },
        { &DravikModule::paramInBandpassOneSwitch, &DravikModule::inBandpassOneSwitch },
        { &DravikModule::paramInBandpassTwoSwitch, &DravikModule::inBandpassTwoSwitch },
        { &DravikModule::paramScBandpassOneSwitch, &DravikModule::scBandpassOneSwitch },
        { &DravikModule::paramScBandpassTwoSwitch, &DravikModule::scBandpassTwoSwitch },
        { &DravikModule::paramInLowpassBandpassOnOffButton, &DravikModule::inLowpassBandpassOnOff },
        { &DravikModule::paramInHighpassBandpassOnOffButton, &DravikModule::inHighpassBandpassOnOff },
        { &DravikModule::paramScLowpassBandpassOnOffButton, &DravikModule::scLowpassBandpassOnOff },
        { &DravikModule::paramScHighpassBandpassOnOffButton, &DravikModule::scHighpassBandpassOnOff },
        { &DravikModule::paramClipperSlider, &DravikModule::clipper },
    };

    // Reads every listed field in table order, so two snapshots compare field by field.
    const auto snapshot = [&]
    {
        std::vector<float> values;
        for (const auto& entry : table)
            values.push_back ((module.*entry.second).load());
        return values;
    };

    const auto before = snapshot();
    // An unknown id and the upper-case "RATIO" both match nothing: no field changes and the count
    // stays 0.
    module.parameterChanged ("nosuchid", 0.37f);
    module.parameterChanged ("RATIO", 0.37f);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (module.getChangeCount(), 0);

    for (const auto& entry : table)
    {
        module.parameterChanged (*entry.first, 0.37f);
        EXPECT_EQ ((module.*entry.second).load(), 0.37f) << entry.first->toStdString();
    }
    // Each known id adds one to the count, so after the loop it equals the number of entries.
    EXPECT_EQ (module.getChangeCount(), (int) std::size (table));

    // The bypass id stores its value, yet the count reads 0 afterwards.
    module.parameterChanged (DravikModule::paramBypassButton, 1.0f);
    EXPECT_EQ (module.bypassButton.load(), 1.0f);
    EXPECT_EQ (module.getChangeCount(), 0);
}

TEST (DravikModule, GainsSetTheirClassStagePairs)
{
    DravikModule module;

    // the input gain drives the pair of the output class step
    module.parameterChanged (DravikModule::paramInputGain, std::pow (10.0f, 0.6f));
    // The amount is log10 of the gain, 0.6 for 10^0.6, and the second stage gets 0.078798.
    EXPECT_NEAR (module.getClassStageIn1().getAmount(), 0.6f, 1.0e-6f);
    EXPECT_NEAR (module.getClassStageIn2().getAmount(), 0.078798f, 1.0e-5f);

    // and the output gain the pair of the input class step
    module.parameterChanged (DravikModule::paramOutputGain, std::pow (10.0f, 0.82f));
    EXPECT_NEAR (module.getClassStageOut1().getAmount(), 0.226559f, 1.0e-5f);
    EXPECT_NEAR (module.getClassStageOut2().getAmount(), 0.020441f, 1.0e-5f);

    // an output gain of 1 or less leaves its pair alone
    module.parameterChanged (DravikModule::paramOutputGain, 0.5f);
    EXPECT_NEAR (module.getClassStageOut1().getAmount(), 0.226559f, 1.0e-5f);

    // an input gain of 1 switches its pair off: the second stage's offset cancels at t = 0
    module.parameterChanged (DravikModule::paramInputGain, 1.0f);
    // The render is compared as a function pointer against Selk::cleanRender.
    EXPECT_EQ (module.getClassStageIn1().getRender(), &Selk::cleanRender);
    EXPECT_EQ (module.getClassStageIn2().getRender(), &Selk::cleanRender);
}

TEST (DravikModule, MixSetsTheWetProportion)
{
    DravikModule module;
    // The wet proportion is 1 − mix held to 0 … 1, so 0.25 gives 0.75, 1.5 gives 0, and −1 gives
    // 1.
    const std::pair<float, float> cases[] = { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 0.25f, 0.75f }, { 1.5f, 0.0f }, { -1.0f, 1.0f } };
    for (const auto& [mix, wet] : cases)
    {
        module.parameterChanged (DravikModule::paramMix, mix);
        EXPECT_FLOAT_EQ (module.getWetMixProportion(), wet) << mix;
    }
}

//==============================================================================
TEST (DravikModule, GainLawFollowsKneeAndCeiling)
{
    struct Case
    {
        // All fields are in dB except the ratio. The full slope is 1 − 1/ratio, which is 0.95 at
        // 20:1.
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

    // Each case builds a fresh module, so no detector level carries over from the case before.
    for (const auto& c : cases)
    {
        DravikModule module;
        module.parameterChanged (DravikModule::paramThreshold, c.thresholdDb);
        module.parameterChanged (DravikModule::paramRatio, c.ratio);
        module.parameterChanged (DravikModule::paramKnee, c.kneeDb);
        module.parameterChanged (DravikModule::paramAttackTime, 0.0f); // the detector follows the level at once
        module.parameterChanged (DravikModule::paramReleaseTime, 0.0f);
        // prepare follows the parameter changes, so the module starts with these values already in
        // place.
        module.prepare (44100.0, 64, 1);

        juce::AudioBuffer<float> buffer (1, 64);
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, juce::Decibels::decibelsToGain (c.levelDb));
        // With instant attack and release, the last gain after one constant block is the law's
        // gain for that level. For example, 10 dB over a hard knee gives −0.95 × 10 = −9.5 dB.
        module.processBlock (buffer);

        // a float log and power differ from the exact law by far less than 0.001 dB
        EXPECT_NEAR (gainDb (module.getCompressor().getLastGain()), c.expectedGainDb, 1.0e-3f)
            << "threshold " << c.thresholdDb << " ratio " << c.ratio << " knee " << c.kneeDb << " level " << c.levelDb;
    }
}

TEST (DravikModule, ReleaseDoublesJustOverTheThresholdUntilTheNextAttack)
{
    DravikModule module;
    // The release parameter is in seconds, and the compressor reports milliseconds, so 0.1 is read
    // back as 100.
    module.parameterChanged (DravikModule::paramThreshold, -20.0f);
    module.parameterChanged (DravikModule::paramRatio, 4.0f);
    module.parameterChanged (DravikModule::paramAttackTime, 0.0f);
    module.parameterChanged (DravikModule::paramReleaseTime, 0.1f);
    // A block of one sample makes each step below exactly one detector update.
    module.prepare (44100.0, 1, 1);

    // −18 dB is 2 dB over the −20 dB threshold.
    const float twoDbOver = juce::Decibels::decibelsToGain (-18.0f);
    struct Step
    {
        float input, expectedReleaseMs;
    };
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
        module.processBlock (buffer);
        EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), step.expectedReleaseMs) << step.input;
    }

    // the wet chain's jitter sets the time directly; the next release change restores the plain value
    module.setCompressorReleaseTime (130.0f);
    EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), 130.0f);
    // Setting the release parameter again brings back the plain 100 ms, not the jittered 130.
    module.parameterChanged (DravikModule::paramReleaseTime, 0.1f);
    EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), 100.0f);
}

//==============================================================================
TEST (DravikModule, SystemSettingsTurnSilenceIntoSilence)
{
    // For each channel count and drive, ten blocks of zeros must come out as exact zeros. ASSERT
    // stops a case at the first non-zero block.
    for (const int channels : { 1, 2 })
        for (const float drive : { 0.0f, 0.5f, 1.0f })
        {
            TestModule t;
            t.module.prepare (44100.0, 256, channels, channels);
            applySystemSettings (t.module, drive);

            juce::AudioBuffer<float> buffer (channels, 256);
            for (int block = 0; block < 10; ++block)
            {
                buffer.clear();
                t.module.processBlock (buffer);
                for (int ch = 0; ch < channels; ++ch)
                    ASSERT_EQ (buffer.getMagnitude (ch, 0, 256), 0.0f);
            }
        }
}

TEST (DravikModule, StaysBoundedOnLoudNoise)
{
    // the 0 dB limiter holds the wet signal near full scale and the master gain is -7.7 dB
    for (const int channels : { 1, 2 })
        for (const float drive : { 0.0f, 0.5f, 1.0f })
            for (const bool vintageWithLookAhead : { false, true })
            {
                // Seed 5 fixes the module's draws, and the noise below has its own seed of 17, so
                // the two streams are independent.
                TestModule t (5);
                t.module.prepare (44100.0, 333, channels, channels);
                applySystemSettings (t.module, drive);
                // Vintage and look-ahead are switched together, so each loop tests the all-off and
                // all-on states.
                t.module.parameterChanged (DravikModule::paramModernVintageButton, vintageWithLookAhead ? 1.0f : 0.0f);
                t.module.parameterChanged (DravikModule::paramLookAheadButton, vintageWithLookAhead ? 1.0f : 0.0f);

                juce::Random noise (17);
                juce::AudioBuffer<float> buffer (channels, 333);
                for (int block = 0; block < 40; ++block)
                {
                    // Moving the clock on each block lets the drift source act during the run.
                    t.clock.now += 8;
                    // An amplitude of 10 is 20 dB over full scale.
                    fillNoise (buffer, noise, 10.0f);
                    t.module.processBlock (buffer);
                    expectFiniteAndBounded (buffer, 1.0f);
                }
            }
}

// A 440 Hz sine at 0.1, which is −20 dB, runs through fifty blocks with the system settings, and
// the last block's RMS must lie between −50 and 0 dB.
TEST (DravikModule, SystemSettingsGiveASaneLevel)
{
    constexpr double sampleRate = 48000.0;
    for (const float drive : { 0.0f, 0.5f, 1.0f })
    {
        TestModule t;
        t.module.prepare (sampleRate, 480, 2, 2);
        applySystemSettings (t.module, drive);

        juce::AudioBuffer<float> buffer (2, 480);
        for (int block = 0; block < 50; ++block)
        {
            // The start offset block × 480 continues the sine's phase across blocks.
            fillSine (buffer, 440.0, sampleRate, 0.1f, block * 480);
            t.module.processBlock (buffer);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (rmsDb (buffer, ch), -50.0f) << "drive " << drive;
            EXPECT_LT (rmsDb (buffer, ch), 0.0f) << "drive " << drive;
        }
    }
}

//==============================================================================
TEST (DravikModule, InternalSideChainSendsTheDetectorSignalAndLinkChoosesItsChannels)
{
    struct Case
    {
        float link;
        int sourceOfLeft;
    };
    // unlinked, the detector takes channel 1 for both channels
    const Case cases[] = { { 1.0f, 0 }, { 0.0f, 1 } };

    for (const auto& c : cases)
    {
        // With the internal side chain on, the output carries the detector signal. Linked, each
        // channel takes its own input. Unlinked, both take channel 1.
        DravikModule module;
        module.parameterChanged (DravikModule::paramInternalSCButton, 1.0f);
        module.parameterChanged (DravikModule::paramLinkUnlinkButton, c.link);
        // A master gain of 1 leaves the routed samples unscaled, so they can be compared exactly
        // with the input.
        module.parameterChanged (DravikModule::paramMasterGain, 1.0f);
        module.prepare (44100.0, 128, 2);

        juce::Random noise (3);
        juce::AudioBuffer<float> buffer (2, 128);
        fillNoise (buffer, noise, 0.5f);
        // The input is copied before processing because processBlock overwrites the buffer in
        // place.
        const juce::AudioBuffer<float> input (buffer);
        module.processBlock (buffer);

        for (int i = 0; i < 128; ++i)
        {
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (c.sourceOfLeft, i)) << "link " << c.link;
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), input.getSample (1, i)) << "link " << c.link;
        }
    }
}

TEST (DravikModule, LookAheadDelaysTheDrySignalWithTheMainPath)
{
    DravikModule module;
    module.parameterChanged (DravikModule::paramLookAheadButton, 1.0f);
    // A mix of 1 gives a wet proportion of 0, so the output is the dry signal, and the test checks
    // that it is delayed like the main path.
    module.parameterChanged (DravikModule::paramMix, 1.0f);
    module.parameterChanged (DravikModule::paramMasterGain, 1.0f);
    module.prepare (44100.0, 64, 1);

    // The delay in samples is lookAheadMs at 44.1 kHz, rounded.
    const int delay = (int) std::round (44100.0 * DravikModule::lookAheadMs / 1000.0);
    juce::AudioBuffer<float> buffer (1, 64);
    std::vector<float> input, output;
    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 64; ++i)
            buffer.setSample (0, i, (float) (block * 64 + i + 1) / 256.0f);
        input.insert (input.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
        module.processBlock (buffer);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 64);
    }

    for (int i = 0; i < (int) output.size(); ++i)
        ASSERT_FLOAT_EQ (output[(size_t) i], i < delay ? 0.0f : input[(size_t) (i - delay)]) << i;
}

TEST (DravikModule, LimiterThresholdDriftsWithTheClipperSetting)
{
    constexpr juce::int64 seed = 12;
    // A fresh Random with the same seed predicts the module's first draw. nextInt(200) gives 0 …
    // 199.
    const int draw = juce::Random (seed).nextInt (200);
    ASSERT_NE (draw, 100); // a zero drift equals the starting value and would not be applied
    // drift = (draw − 100) / 10000. For example, a draw of 150 gives 0.005, and the threshold
    // becomes 1.015 × −6 = −6.09.
    const float drift = (float) (draw - 100) / 100.0f / 100.0f;

    TestModule t (seed);
    t.module.parameterChanged (DravikModule::paramClipperSlider, -6.0f);
    t.module.prepare (44100.0, 64, 2);
    // prepare sets the threshold to the plain clipper value with no drift yet.
    EXPECT_EQ (t.module.getLimiter().getThreshold(), -6.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // Setting the clock to 10000 lets a drift happen in the next block.
    t.clock.now = 10000;
    t.module.processBlock (buffer);
    EXPECT_FLOAT_EQ (t.module.getLimiter().getThreshold(), (3.0f * drift + 1.0f) * -6.0f);

    // the same drift again is not applied, even after a new clipper setting and a long wait
    t.module.parameterChanged (DravikModule::paramClipperSlider, -3.0f);
    // Reseeding makes the next draw repeat the drift just used, so it is skipped, and the
    // threshold shows the new −3 unchanged.
    t.random.setSeed (seed);
    t.clock.now = 1000000;
    t.module.processBlock (buffer);
    EXPECT_EQ (t.module.getLimiter().getThreshold(), -3.0f);
}
