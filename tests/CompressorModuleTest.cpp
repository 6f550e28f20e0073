#include "DSP/CompressorModule.h"
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vessin::test;

namespace
{
/** The settings the processor gives the module, for a drive value x. */
void applySystemSettings (CompressorModule& module, float drive)
{
    module.parameterChanged (CompressorModule::paramLinkUnlinkButton, 1.0f);
    module.parameterChanged (CompressorModule::paramReleaseTime, 0.000989f * drive + 0.000011f);
    module.parameterChanged (CompressorModule::paramAttackTime, 0.001083f - (0.001539f * drive + 0.000361f));
    module.parameterChanged (CompressorModule::paramKnee, 13.3f - 13.3f * drive);
    module.parameterChanged (CompressorModule::paramRatio, 20.0f);
    module.parameterChanged (CompressorModule::paramThreshold, -50.0f);
    module.parameterChanged (CompressorModule::paramInputGain, std::pow (10.0f, 0.6f));
    module.parameterChanged (CompressorModule::paramInClassSlider, 2.0f);
    module.parameterChanged (CompressorModule::paramOutputGain, std::pow (10.0f, 0.82f));
    module.parameterChanged (CompressorModule::paramOutClassSlider, 1.0f);
    module.parameterChanged (CompressorModule::paramMasterGain, std::pow (10.0f, -0.385f));
    module.parameterChanged (CompressorModule::paramClipperSlider, 0.0f);
    module.parameterChanged (CompressorModule::paramMix, 0.0f);
}

/** A module whose random draws and clock the test owns. */
struct TestModule
{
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

float gainDb (float gain) { return juce::Decibels::gainToDecibels (gain, -200.0f); }
} // namespace

//==============================================================================
TEST (CompressorModule, ParameterChangesAreStoredCountedAndUnknownIdsIgnored)
{
    CompressorModule module;
    const std::pair<const juce::String*, std::atomic<float> CompressorModule::*> table[] = {
        { &CompressorModule::paramHighpass, &CompressorModule::highpass },
        { &CompressorModule::paramOutputGain, &CompressorModule::outputGainValue },
        { &CompressorModule::paramInputGain, &CompressorModule::inputGainValue },
        { &CompressorModule::paramMix, &CompressorModule::mix },
        { &CompressorModule::paramPresetMenuIndexStorer, &CompressorModule::presetMenuIndexStorer },
        { &CompressorModule::paramThreshold, &CompressorModule::threshold },
        { &CompressorModule::paramRatio, &CompressorModule::ratio },
        { &CompressorModule::paramAttackTime, &CompressorModule::attackTime },
        { &CompressorModule::paramReleaseTime, &CompressorModule::releaseTime },
        { &CompressorModule::paramGainReductionLimeter, &CompressorModule::gainReductionLimit },
        { &CompressorModule::paramKnee, &CompressorModule::knee },
        { &CompressorModule::paramInLowpassShelfingGainSlider, &CompressorModule::inLowpassShelfingGain },
        { &CompressorModule::paramInternalSCButton, &CompressorModule::internalSCButton },
        { &CompressorModule::paramCompColourStateSlider, &CompressorModule::compColourState },
        { &CompressorModule::paramClipperReleaseSlider, &CompressorModule::clipperRelease },
        { &CompressorModule::paramModernVintageButton, &CompressorModule::modernVintageButton },
        { &CompressorModule::paramInLowpassShelfingFrequencySlider, &CompressorModule::inLowpassShelfingFrequency },
        { &CompressorModule::paramInHighpassShelfingGainSlider, &CompressorModule::inHighpassShelfingGain },
        { &CompressorModule::paramInHighpassShelfingFrequencySlider, &CompressorModule::inHighpassShelfingFrequency },
        { &CompressorModule::paramShelfingFilterSwitch, &CompressorModule::shelfingFilterSwitch },
        { &CompressorModule::paramAutoReleaseButton, &CompressorModule::autoReleaseButton },
        { &CompressorModule::paramAutoAttackButton, &CompressorModule::autoAttackButton },
        { &CompressorModule::paramMasterGain, &CompressorModule::masterGainValue },
        { &CompressorModule::paramInClassSlider, &CompressorModule::inClass },
        { &CompressorModule::paramOutClassSlider, &CompressorModule::outClass },
        { &CompressorModule::paramLookAheadButton, &CompressorModule::lookAheadButton },
        { &CompressorModule::paramLinkUnlinkButton, &CompressorModule::linkUnlinkButton },
        { &CompressorModule::paramGuiSwitchButton, &CompressorModule::guiSwitchButton },
        { &CompressorModule::paramScLowpassShelfingFrequencySlider, &CompressorModule::scLowpassShelfingFrequency },
        { &CompressorModule::paramScHighpassShelfingFrequencySlider, &CompressorModule::scHighpassShelfingFrequency },
        { &CompressorModule::paramScLowpassShelfingGainSlider, &CompressorModule::scLowpassShelfingGain },
        { &CompressorModule::paramScHighpassShelfingGainSlider, &CompressorModule::scHighpassShelfingGain },
        { &CompressorModule::paramInBandpassOneFreq, &CompressorModule::inBandpassOneFreq },
        { &CompressorModule::paramInBandpassTwoFreq, &CompressorModule::inBandpassTwoFreq },
        { &CompressorModule::paramScBandpassOneFreq, &CompressorModule::scBandpassOneFreq },
        { &CompressorModule::paramScBandpassTwoFreq, &CompressorModule::scBandpassTwoFreq },
        { &CompressorModule::paramInBandpassOneGain, &CompressorModule::inBandpassOneGain },
        { &CompressorModule::paramInBandpassTwoGain, &CompressorModule::inBandpassTwoGain },
        { &CompressorModule::paramScBandpassOneGain, &CompressorModule::scBandpassOneGain },
        { &CompressorModule::paramScBandpassTwoGain, &CompressorModule::scBandpassTwoGain },
        { &CompressorModule::paramInBandpassOneSwitch, &CompressorModule::inBandpassOneSwitch },
        { &CompressorModule::paramInBandpassTwoSwitch, &CompressorModule::inBandpassTwoSwitch },
        { &CompressorModule::paramScBandpassOneSwitch, &CompressorModule::scBandpassOneSwitch },
        { &CompressorModule::paramScBandpassTwoSwitch, &CompressorModule::scBandpassTwoSwitch },
        { &CompressorModule::paramInLowpassBandpassOnOffButton, &CompressorModule::inLowpassBandpassOnOff },
        { &CompressorModule::paramInHighpassBandpassOnOffButton, &CompressorModule::inHighpassBandpassOnOff },
        { &CompressorModule::paramScLowpassBandpassOnOffButton, &CompressorModule::scLowpassBandpassOnOff },
        { &CompressorModule::paramScHighpassBandpassOnOffButton, &CompressorModule::scHighpassBandpassOnOff },
        { &CompressorModule::paramClipperSlider, &CompressorModule::clipper },
    };

    const auto snapshot = [&]
    {
        std::vector<float> values;
        for (const auto& entry : table)
            values.push_back ((module.*entry.second).load());
        return values;
    };

    const auto before = snapshot();
    module.parameterChanged ("nosuchid", 0.37f);
    module.parameterChanged ("RATIO", 0.37f);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (module.getChangeCount(), 0);

    for (const auto& entry : table)
    {
        module.parameterChanged (*entry.first, 0.37f);
        EXPECT_EQ ((module.*entry.second).load(), 0.37f) << entry.first->toStdString();
    }
    EXPECT_EQ (module.getChangeCount(), (int) std::size (table));

    module.parameterChanged (CompressorModule::paramBypassButton, 1.0f);
    EXPECT_EQ (module.bypassButton.load(), 1.0f);
    EXPECT_EQ (module.getChangeCount(), 0);
}

TEST (CompressorModule, GainsSetTheirClassStagePairs)
{
    CompressorModule module;

    // the input gain drives the pair of the output class step
    module.parameterChanged (CompressorModule::paramInputGain, std::pow (10.0f, 0.6f));
    EXPECT_NEAR (module.getClassStageIn1().getAmount(), 0.6f, 1.0e-6f);
    EXPECT_NEAR (module.getClassStageIn2().getAmount(), 0.078798f, 1.0e-5f);

    // and the output gain the pair of the input class step
    module.parameterChanged (CompressorModule::paramOutputGain, std::pow (10.0f, 0.82f));
    EXPECT_NEAR (module.getClassStageOut1().getAmount(), 0.226559f, 1.0e-5f);
    EXPECT_NEAR (module.getClassStageOut2().getAmount(), 0.020441f, 1.0e-5f);

    // an output gain of 1 or less leaves its pair alone
    module.parameterChanged (CompressorModule::paramOutputGain, 0.5f);
    EXPECT_NEAR (module.getClassStageOut1().getAmount(), 0.226559f, 1.0e-5f);

    // an input gain of 1 switches its pair off: the second stage's offset cancels at t = 0
    module.parameterChanged (CompressorModule::paramInputGain, 1.0f);
    EXPECT_EQ (module.getClassStageIn1().getRender(), &SaturationStage::cleanRender);
    EXPECT_EQ (module.getClassStageIn2().getRender(), &SaturationStage::cleanRender);
}

TEST (CompressorModule, MixSetsTheWetProportion)
{
    CompressorModule module;
    const std::pair<float, float> cases[] = { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 0.25f, 0.75f }, { 1.5f, 0.0f }, { -1.0f, 1.0f } };
    for (const auto& [mix, wet] : cases)
    {
        module.parameterChanged (CompressorModule::paramMix, mix);
        EXPECT_FLOAT_EQ (module.getWetMixProportion(), wet) << mix;
    }
}

//==============================================================================
TEST (CompressorModule, GainLawFollowsKneeAndCeiling)
{
    struct Case
    {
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
        module.parameterChanged (CompressorModule::paramThreshold, c.thresholdDb);
        module.parameterChanged (CompressorModule::paramRatio, c.ratio);
        module.parameterChanged (CompressorModule::paramKnee, c.kneeDb);
        module.parameterChanged (CompressorModule::paramAttackTime, 0.0f); // the detector follows the level at once
        module.parameterChanged (CompressorModule::paramReleaseTime, 0.0f);
        module.prepare ({ 44100.0, 64, 1 });

        juce::AudioBuffer<float> buffer (1, 64);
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
    module.parameterChanged (CompressorModule::paramThreshold, -20.0f);
    module.parameterChanged (CompressorModule::paramRatio, 4.0f);
    module.parameterChanged (CompressorModule::paramAttackTime, 0.0f);
    module.parameterChanged (CompressorModule::paramReleaseTime, 0.1f);
    module.prepare ({ 44100.0, 1, 1 });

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
        module.process (buffer);
        EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), step.expectedReleaseMs) << step.input;
    }

    // the wet chain's jitter sets the time directly; the next release change restores the plain value
    module.setCompressorReleaseTime (130.0f);
    EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), 130.0f);
    module.parameterChanged (CompressorModule::paramReleaseTime, 0.1f);
    EXPECT_FLOAT_EQ (module.getCompressor().getRelease(), 100.0f);
}

//==============================================================================
TEST (CompressorModule, SystemSettingsTurnSilenceIntoSilence)
{
    for (const int channels : { 1, 2 })
        for (const float drive : { 0.0f, 0.5f, 1.0f })
        {
            TestModule t;
            t.module.prepare ({ 44100.0, 256, (juce::uint32) channels });
            applySystemSettings (t.module, drive);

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
                applySystemSettings (t.module, drive);
                t.module.parameterChanged (CompressorModule::paramModernVintageButton, vintageWithLookAhead ? 1.0f : 0.0f);
                t.module.parameterChanged (CompressorModule::paramLookAheadButton, vintageWithLookAhead ? 1.0f : 0.0f);

                juce::Random noise (17);
                juce::AudioBuffer<float> buffer (channels, 333);
                for (int block = 0; block < 40; ++block)
                {
                    t.clock.now += 8;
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
        applySystemSettings (t.module, drive);

        juce::AudioBuffer<float> buffer (2, 480);
        for (int block = 0; block < 50; ++block)
        {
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
        float link;
        int sourceOfLeft;
    };
    // unlinked, the detector takes channel 1 for both channels
    const Case cases[] = { { 1.0f, 0 }, { 0.0f, 1 } };

    for (const auto& c : cases)
    {
        CompressorModule module;
        module.parameterChanged (CompressorModule::paramInternalSCButton, 1.0f);
        module.parameterChanged (CompressorModule::paramLinkUnlinkButton, c.link);
        module.parameterChanged (CompressorModule::paramMasterGain, 1.0f);
        module.prepare ({ 44100.0, 128, 2 });

        juce::Random noise (3);
        juce::AudioBuffer<float> buffer (2, 128);
        fillNoise (buffer, noise, 0.5f);
        const juce::AudioBuffer<float> input (buffer);
        module.process (buffer);

        for (int i = 0; i < 128; ++i)
        {
            ASSERT_FLOAT_EQ (buffer.getSample (0, i), input.getSample (c.sourceOfLeft, i)) << "link " << c.link;
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), input.getSample (1, i)) << "link " << c.link;
        }
    }
}

TEST (CompressorModule, LookAheadDelaysTheDrySignalWithTheMainPath)
{
    CompressorModule module;
    module.parameterChanged (CompressorModule::paramLookAheadButton, 1.0f);
    module.parameterChanged (CompressorModule::paramMix, 1.0f);
    module.parameterChanged (CompressorModule::paramMasterGain, 1.0f);
    module.prepare ({ 44100.0, 64, 1 });

    const int delay = (int) std::round (44100.0 * CompressorModule::lookAheadMs / 1000.0);
    juce::AudioBuffer<float> buffer (1, 64);
    std::vector<float> input, output;
    for (int block = 0; block < 4; ++block)
    {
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
    const float drift = (float) (draw - 100) / 100.0f / 100.0f;

    TestModule t (seed);
    t.module.parameterChanged (CompressorModule::paramClipperSlider, -6.0f);
    t.module.prepare ({ 44100.0, 64, 2 });
    EXPECT_EQ (t.module.getLimiter().getThreshold(), -6.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    t.clock.now = 10000;
    t.module.process (buffer);
    EXPECT_FLOAT_EQ (t.module.getLimiter().getThreshold(), (3.0f * drift + 1.0f) * -6.0f);

    // the same drift again is not applied, even after a new clipper setting and a long wait
    t.module.parameterChanged (CompressorModule::paramClipperSlider, -3.0f);
    t.random.setSeed (seed);
    t.clock.now = 1000000;
    t.module.process (buffer);
    EXPECT_EQ (t.module.getLimiter().getThreshold(), -3.0f);
}
