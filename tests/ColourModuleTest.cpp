#include "DSP/ColourModule.h"
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vessin::test;

namespace
{
// the module gains of the four drive modules follow v + (w - v)·k/10
float moduleGain (float k)
{
    const float v = std::pow (10.0f, -0.95f);
    const float w = std::pow (10.0f, 0.3f);
    return v + (w - v) * k / 10.0f;
}

/** The fixed settings the processor gives its four modules T0 ... T3. */
void applyDriveModuleSettings (ColourModule& module, int index, float drive, float mix)
{
    const bool first = index == 0;
    const float classAB[] = { 0.8f * drive + 0.7f, 0.978f, 0.723f, 1.5f };
    const float trim[] = { std::pow (10.0f, 0.6f), std::pow (10.0f, 0.6f), std::pow (10.0f, 0.2855f), std::pow (10.0f, 0.296f) };
    const float secondGain[] = { moduleGain (0.0f), moduleGain (10.0f), moduleGain (6.2f), moduleGain (10.0f) };

    module.parameterChanged (ColourModule::paramInputSatLogic, 1.0f);
    module.parameterChanged (ColourModule::paramPhaseFlipButton, index % 2 == 0 ? 1.0f : 0.0f);
    module.parameterChanged (ColourModule::paramRevButton, 1.0f);
    module.parameterChanged (ColourModule::paramSatOrderButton, first ? 1.0f : 0.0f);
    module.parameterChanged (ColourModule::paramLpButton, 0.0f);
    module.parameterChanged (ColourModule::paramHpButton, first ? 1.0f : 0.0f);
    module.parameterChanged (ColourModule::paramDIHighpassSlider, 71.0f);
    module.parameterChanged (ColourModule::paramHighShelfButton, 1.0f);
    module.parameterChanged (ColourModule::paramLowShelfButton, 0.0f);
    module.parameterChanged (ColourModule::paramHighpassShelfingFreq, first ? 361.0f : 150.0f);
    module.parameterChanged (ColourModule::paramHighpassShelfingGain, first ? moduleGain (0.74f) : moduleGain (9.05f));
    module.parameterChanged (ColourModule::paramSecondShelfingFilterButton, 1.0f);
    module.parameterChanged (ColourModule::paramSecondShelfingFilterFreq, 5000.0f);
    module.parameterChanged (ColourModule::paramSecondShelfingFilterGain, secondGain[index]);
    module.parameterChanged (ColourModule::paramSaturation, classAB[index]);
    module.parameterChanged (ColourModule::paramTrimSlider, trim[index]);
    module.parameterChanged (ColourModule::paramOutputGain, first ? std::pow (10.0f, -0.934f) : std::pow (10.0f, -1.2f));
    module.parameterChanged (ColourModule::paramMixKnob, mix);
    module.parameterChanged (ColourModule::paramMidSideSlider, index == 3 ? 2.0f : 0.0f);
}

/** A module whose drift draws and clock the test owns. */
struct TestModule
{
    // the channel count is given to prepare
    explicit TestModule (int, juce::int64 seed = 1)
        : random (seed)
    {
        module.getDriftSource().setRandom (random);
        module.getDriftSource().setClock (clock.function());
    }

    void prepare (double sampleRate, int blockSize, int channels) { module.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels }); }

    ColourModule module;
    juce::Random random;
    ManualClock clock;
};

std::vector<float> copyChannel (const juce::AudioBuffer<float>& buffer, int channel)
{
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}
} // namespace

//==============================================================================
TEST (BandLimitFilter, ButterworthSectionsAreThreeDecibelsDownAtTheirCorner)
{
    constexpr double sampleRate = 44100.0;
    struct Case
    {
        float lowpass, highpass;
        bool lowpassOn, highpassOn;
        double frequency, expectedDb;
    };
    // 4410 samples hold a whole number of cycles of each test tone
    const Case cases[] = {
        { 1000.0f, 50.0f, true, false, 1000.0, -3.0103 },
        { 20000.0f, 1000.0f, false, true, 1000.0, -3.0103 },
        { 1000.0f, 1000.0f, false, false, 1000.0, 0.0 },
        { 20000.0f, 71.0f, true, true, 5000.0, -0.0016 }, // far from both corners
    };

    for (const auto& c : cases)
    {
        BandLimitFilter filter;
        filter.lowpass = c.lowpass;
        filter.highpass = c.highpass;
        filter.lowpassBypassed = ! c.lowpassOn;
        filter.highpassBypassed = ! c.highpassOn;
        filter.prepare ({ sampleRate, 4410, 1 });

        juce::AudioBuffer<float> buffer (1, 4410);
        for (int block = 0; block < 3; ++block) // the last block is measured after the transient
        {
            fillSine (buffer, c.frequency, sampleRate, 1.0f, block * 4410);
            juce::dsp::AudioBlock<float> audio (buffer);
            filter.process (audio);
        }

        // float biquads at these corners are accurate to well under 0.01 dB
        EXPECT_NEAR (rmsDb (buffer, 0) - juce::Decibels::gainToDecibels (std::sqrt (0.5f)), c.expectedDb, 0.01)
            << "lowpass " << c.lowpass << " highpass " << c.highpass << " at " << c.frequency;
    }
}

//==============================================================================
TEST (ColourModule, ParameterChangesAreStoredAndUnknownIdsIgnored)
{
    ColourModule module;
    const std::pair<const juce::String*, std::atomic<float> ColourModule::*> table[] = {
        { &ColourModule::paramGuiSwitchButton, &ColourModule::guiSwitchButton },
        { &ColourModule::paramDILowpassSlider, &ColourModule::diLowpass },
        { &ColourModule::paramDIHighpassSlider, &ColourModule::diHighpass },
        { &ColourModule::paramSaturation, &ColourModule::saturation },
        { &ColourModule::paramOutputGain, &ColourModule::outputGainValue },
        { &ColourModule::paramLowpassShelfingGain, &ColourModule::lowpassShelfingGain },
        { &ColourModule::paramLowpassShelfingFreq, &ColourModule::lowpassShelfingFreq },
        { &ColourModule::paramHighpassShelfingGain, &ColourModule::highpassShelfingGain },
        { &ColourModule::paramHighpassShelfingFreq, &ColourModule::highpassShelfingFreq },
        { &ColourModule::paramMidSideSlider, &ColourModule::midSide },
        { &ColourModule::paramLowShelfButton, &ColourModule::lowShelfButton },
        { &ColourModule::paramHighShelfButton, &ColourModule::highShelfButton },
        { &ColourModule::paramSecondShelfingFilterButton, &ColourModule::secondShelfingFilterButton },
        { &ColourModule::paramSecondShelfingFilterFreq, &ColourModule::secondShelfingFilterFreq },
        { &ColourModule::paramSecondShelfingFilterGain, &ColourModule::secondShelfingFilterGain },
        { &ColourModule::paramMixKnob, &ColourModule::mixKnob },
        { &ColourModule::paramPhaseFlipButton, &ColourModule::phaseFlipButton },
        { &ColourModule::paramIsolateButton, &ColourModule::isolateButton },
        { &ColourModule::paramTrimSlider, &ColourModule::trim },
        { &ColourModule::paramRevButton, &ColourModule::revButton },
        { &ColourModule::paramSatOrderButton, &ColourModule::satOrderButton },
        { &ColourModule::paramLpButton, &ColourModule::lpButton },
        { &ColourModule::paramHpButton, &ColourModule::hpButton },
        { &ColourModule::paramInputSatLogic, &ColourModule::inputSatLogic },
        { &ColourModule::paramApplyGCCToOutButton, &ColourModule::applyGCCToOutButton },
        { &ColourModule::paramRmsPeakSwitchOfMeter, &ColourModule::rmsPeakSwitchOfMeter },
        { &ColourModule::paramInVolMSKnob, &ColourModule::inVolMS },
        { &ColourModule::paramOutVolMSKnob, &ColourModule::outVolMS },
        { &ColourModule::paramInVolMSButton, &ColourModule::inVolMSButton },
        { &ColourModule::paramOutVolMSButton, &ColourModule::outVolMSButton },
        { &ColourModule::paramMixMSButton, &ColourModule::mixMSButton },
        { &ColourModule::paramCompatibilityButton, &ColourModule::compatibilityButton },
        { &ColourModule::paramGlobalResetButton, &ColourModule::globalResetButton },
    };

    const auto snapshot = [&]
    {
        std::vector<float> values;
        for (const auto& entry : table)
            values.push_back ((module.*entry.second).load());
        return values;
    };

    const auto before = snapshot();
    for (const auto* ignored : { &ColourModule::paramOverSamplingSlider, &ColourModule::paramFilterRandButton, &ColourModule::paramHardoverButton, &ColourModule::paramTempPresetAButton, &ColourModule::paramTempPresetBButton, &ColourModule::paramArrowButton })
        module.parameterChanged (*ignored, 0.37f);
    module.parameterChanged ("nosuchid", 0.37f);
    module.parameterChanged ("", 0.37f);
    EXPECT_EQ (snapshot(), before);

    for (const auto& entry : table)
    {
        module.parameterChanged (*entry.first, 0.37f);
        EXPECT_EQ ((module.*entry.second).load(), 0.37f) << entry.first->toStdString();
    }
}

TEST (ColourModule, SaturationAmountSplitsAcrossTheTwoStages)
{
    struct Case
    {
        float classAB, stageA, stageB;
    };
    const Case cases[] = { { 0.5f, 0.5f, 0.0f }, { 1.0f, 1.0f, 0.0f }, { 1.5f, 1.0f, 0.5f }, { 2.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f } };

    ColourModule module;
    for (const auto& c : cases)
    {
        module.parameterChanged (ColourModule::paramSaturation, c.classAB);
        EXPECT_FLOAT_EQ (module.getSaturationStageA().getAmount(), c.stageA) << c.classAB;
        EXPECT_FLOAT_EQ (module.getSaturationStageB().getAmount(), c.stageB) << c.classAB;
        EXPECT_EQ (module.getSaturationStageB().getRender() == &SaturationStage::satRender, c.stageB > 0.0f) << c.classAB;
    }
}

TEST (ColourModule, PrepareSetsTheStagesAndTheDIFilterFromTheParameters)
{
    ColourModule module;
    module.parameterChanged (ColourModule::paramDILowpassSlider, 12000.0f);
    module.parameterChanged (ColourModule::paramDIHighpassSlider, 90.0f);
    module.prepare ({ 48000.0, 256, 2 });

    EXPECT_EQ (module.getBandLimitFilter().lowpass, 12000.0f);
    EXPECT_EQ (module.getBandLimitFilter().highpass, 90.0f);
    EXPECT_TRUE (module.getBandLimitFilter().lowpassBypassed); // lpbtn defaults to 0
    EXPECT_FALSE (module.getBandLimitFilter().highpassBypassed);
    EXPECT_FLOAT_EQ (module.getDIStage().getAmount(), 0.04f);
    EXPECT_EQ (module.getDIStage().getCascadeMode(), 1);
    EXPECT_EQ (module.getSaturationStageA().getCascadeMode(), 0);
    EXPECT_FLOAT_EQ (module.getSaturationStageA().getAmount(), 1.0f);
    EXPECT_FLOAT_EQ (module.getSaturationStageB().getAmount(), 0.5f);
}

//==============================================================================
TEST (ColourModule, FullyDryMixReturnsThePolarityFlippedInput)
{
    // the dry copy is taken after the polarity flip
    for (const int channels : { 1, 2 })
    {
        TestModule t (channels);
        t.module.parameterChanged (ColourModule::paramMixKnob, 1.0f);
        t.prepare (44100.0, 256, channels);

        juce::AudioBuffer<float> buffer (channels, 256);
        juce::Random noise (7);
        fillNoise (buffer, noise, 0.5f);
        juce::AudioBuffer<float> input (buffer);
        t.module.process (buffer);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_FLOAT_EQ (buffer.getSample (ch, i), -input.getSample (ch, i));
    }
}

TEST (ColourModule, DriveModulesTurnSilenceIntoSilence)
{
    // the DI stage's DC blocker starts at the shaper's zero-input level, so no step appears
    for (const int channels : { 1, 2 })
        for (int index = 0; index < 4; ++index)
        {
            TestModule t (channels);
            t.prepare (44100.0, 512, channels);
            applyDriveModuleSettings (t.module, index, 0.5f, 0.0f);

            juce::AudioBuffer<float> buffer (channels, 512);
            for (int block = 0; block < 20; ++block)
            {
                t.clock.now += 12;
                buffer.clear();
                t.module.process (buffer);
                for (int ch = 0; ch < channels; ++ch)
                    ASSERT_LT (buffer.getMagnitude (ch, 0, 512), 1.0e-6f) << "T" << index << " channels " << channels;
            }
        }
}

TEST (ColourModule, DriveModulesStayBoundedOnLoudNoise)
{
    // the modules see at most +-5.5 (the wet chain clips there before them). T0's saturator passes
    // 30 % of the trimmed input linearly at drive 0, so its output grows with the input: about
    // 5.5 · 3.98 · 0.3 plus the high bands and the DI stage, times 0.116, stays below 2.5
    for (const int channels : { 1, 2 })
        for (const float drive : { 0.0f, 0.5f, 1.0f })
            for (int index = 0; index < 4; ++index)
            {
                TestModule t (channels, 3);
                t.prepare (44100.0, 480, channels);
                applyDriveModuleSettings (t.module, index, drive, 0.0f);

                juce::Random noise (11);
                juce::AudioBuffer<float> buffer (channels, 480);
                for (int block = 0; block < 50; ++block)
                {
                    t.clock.now += 11;
                    fillNoise (buffer, noise, 5.5f);
                    t.module.process (buffer);
                    expectFiniteAndBounded (buffer, 2.5f);
                }
            }
}

TEST (ColourModule, DriveModulesGiveAnAudibleColouredTone)
{
    // a -20 dBFS 1 kHz tone comes out of every module at a sane level (between -50 and 0 dBFS);
    // T3 works on the side alone, so the centred tone passes it with its trim and output gains only
    constexpr double sampleRate = 44100.0;
    for (int index = 0; index < 4; ++index)
    {
        TestModule t (2);
        t.prepare (sampleRate, 441, 2);
        applyDriveModuleSettings (t.module, index, 0.5f, 0.0f);

        juce::AudioBuffer<float> buffer (2, 441);
        for (int block = 0; block < 40; ++block)
        {
            t.clock.now += 10;
            fillSine (buffer, 1000.0, sampleRate, 0.1f, block * 441);
            t.module.process (buffer);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto level = rmsDb (buffer, ch);
            EXPECT_GT (level, -50.0f) << "T" << index;
            EXPECT_LT (level, 0.0f) << "T" << index;
        }
    }
}

//==============================================================================
TEST (ColourModule, MidSideIsolationOutputsTheProcessedComponentAlone)
{
    struct Case
    {
        float midSide;
        float rightSign; // right channel = rightSign · left channel
    };
    const Case cases[] = { { 2.0f, -1.0f }, { 1.0f, 1.0f } };

    for (const auto& c : cases)
    {
        TestModule t (2);
        t.module.parameterChanged (ColourModule::paramMidSideSlider, c.midSide);
        t.module.parameterChanged (ColourModule::paramIsolateButton, 1.0f);
        t.module.parameterChanged (ColourModule::paramMixKnob, 0.0f);
        t.prepare (44100.0, 256, 2);

        juce::Random noise (5);
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; block < 4; ++block)
        {
            fillNoise (buffer, noise, 0.5f);
            t.module.process (buffer);
        }

        EXPECT_GT (buffer.getMagnitude (0, 0, 256), 1.0e-3f);
        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), c.rightSign * buffer.getSample (0, i)) << "midside " << c.midSide;
    }
}

TEST (ColourModule, SideOnlyProcessingLeavesTheMidUntouched)
{
    TestModule t (2);
    t.module.parameterChanged (ColourModule::paramMidSideSlider, 2.0f);
    t.module.parameterChanged (ColourModule::paramPhaseFlipButton, 0.0f);
    t.module.parameterChanged (ColourModule::paramOutputGain, 1.0f);
    t.module.parameterChanged (ColourModule::paramMixKnob, 0.0f);
    t.prepare (44100.0, 256, 2);

    juce::Random noise (9);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int block = 0; block < 4; ++block)
    {
        fillNoise (buffer, noise, 0.5f);
        juce::AudioBuffer<float> input (buffer);
        t.module.process (buffer);

        // encode and decode cost a few float roundings
        for (int i = 0; i < 256; ++i)
            ASSERT_NEAR (buffer.getSample (0, i) + buffer.getSample (1, i), input.getSample (0, i) + input.getSample (1, i), 1.0e-6f);
    }
}

TEST (ColourModule, DIFilterTopologiesWithoutActiveSectionsAgree)
{
    // revbtn 1 with the high-pass off and revbtn 0 with both sections off both leave the DI filter out
    const auto run = [] (float rev, float lp, float hp)
    {
        TestModule t (2, 21);
        t.module.parameterChanged (ColourModule::paramRevButton, rev);
        t.module.parameterChanged (ColourModule::paramLpButton, lp);
        t.module.parameterChanged (ColourModule::paramHpButton, hp);
        t.module.parameterChanged (ColourModule::paramDILowpassSlider, 2000.0f);
        t.prepare (44100.0, 512, 2);

        juce::Random noise (4);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 3; ++block)
        {
            t.clock.now += 2000;
            fillNoise (buffer, noise, 0.3f);
            t.module.process (buffer);
        }
        return copyChannel (buffer, 0);
    };

    const auto reversedOff = run (1.0f, 1.0f, 0.0f);
    EXPECT_EQ (reversedOff, run (0.0f, 0.0f, 0.0f));
    EXPECT_NE (reversedOff, run (0.0f, 1.0f, 0.0f)); // the 2 kHz low-pass does change the sound
    EXPECT_NE (reversedOff, run (1.0f, 0.0f, 1.0f));
}

//==============================================================================
TEST (ColourModule, DriftIsAppliedAfterItsIntervalAndOnlyWhenItChanges)
{
    constexpr juce::int64 seed = 77;
    const int draw = juce::Random (seed).nextInt (200);
    ASSERT_NE (draw, 100); // a zero drift would leave the filters where they are
    const float drift = (float) (draw - 100) / 100.0f / 100.0f;

    TestModule t (2, seed);
    t.module.parameterChanged (ColourModule::paramDILowpassSlider, 10000.0f);
    t.prepare (44100.0, 64, 2);
    juce::AudioBuffer<float> buffer (2, 64);

    // first draw: too early, the interval (1 + 3·drift)·1010 ms has not passed since time 0
    t.clock.now = 500;
    buffer.clear();
    t.module.process (buffer);
    EXPECT_EQ (t.module.getPreviousDrift(), -1.0f);
    EXPECT_FLOAT_EQ (t.module.getDIStage().getAmount(), 0.04f);

    // the same value drawn again later is applied
    t.random.setSeed (seed);
    t.clock.now = 5000;
    t.module.process (buffer);
    EXPECT_EQ (t.module.getPreviousDrift(), drift);
    EXPECT_FLOAT_EQ (t.module.getDIStage().getAmount(), 0.04f + 0.8f * drift);
    EXPECT_FLOAT_EQ (t.module.getBandLimitFilter().lowpass, 10000.0f * (1.0f + 0.1f * drift));
    EXPECT_FLOAT_EQ (t.module.getBandLimitFilter().highpass, 71.0f * (1.0f + 0.05f * drift));

    // a new low-pass setting, then a drift equal to the previous one: not applied, however late
    t.module.parameterChanged (ColourModule::paramDILowpassSlider, 12000.0f);
    t.random.setSeed (seed);
    t.clock.now = 500000;
    t.module.process (buffer);
    EXPECT_EQ (t.module.getBandLimitFilter().lowpass, 12000.0f);
}
