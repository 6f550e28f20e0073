#include "DSP/ColourModule.h"
#include "Engine/DriveSection.h"
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vessin::test;

namespace
{
/** The settings the processor gives its four drive modules T0 ... T3. */
ColourModule::Settings driveModuleSettings (int index, float drive, float mix)
{
    return DriveSection::colourModuleSettings (index, drive, mix);
}

/** The default settings with one change. */
template <typename Change>
ColourModule::Settings changed (Change&& change)
{
    ColourModule::Settings s;
    change (s);
    return s;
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
TEST (ColourModule, SaturationAmountSplitsAcrossTheTwoStages)
{
    struct Case
    {
        float saturation, stageA, stageB;
    };
    const Case cases[] = { { 0.5f, 0.5f, 0.0f }, { 1.0f, 1.0f, 0.0f }, { 1.5f, 1.0f, 0.5f }, { 2.0f, 1.0f, 1.0f }, { 0.0f, 0.0f, 0.0f } };

    // a fresh module already holds the default amount; the same module then follows each change
    ColourModule fresh;
    EXPECT_FLOAT_EQ (fresh.getSaturationStageA().getAmount(), 1.0f);
    EXPECT_FLOAT_EQ (fresh.getSaturationStageB().getAmount(), 0.5f);

    ColourModule module;
    for (const auto& c : cases)
    {
        module.setSettings (changed ([&] (auto& s)
                                     { s.saturation = c.saturation; }));
        EXPECT_FLOAT_EQ (module.getSaturationStageA().getAmount(), c.stageA) << c.saturation;
        EXPECT_FLOAT_EQ (module.getSaturationStageB().getAmount(), c.stageB) << c.saturation;
        EXPECT_EQ (module.getSaturationStageB().getRender() == &SaturationStage::satRender, c.stageB > 0.0f) << c.saturation;
    }
}

TEST (ColourModule, PrepareSetsTheStagesAndTheDIFilterFromTheSettings)
{
    ColourModule module;
    module.setSettings (changed ([] (auto& s)
                                 {
        s.diLowpass = 12000.0f;
        s.diHighpass = 90.0f; }));
    module.prepare ({ 48000.0, 256, 2 });

    EXPECT_EQ (module.getBandLimitFilter().lowpass, 12000.0f);
    EXPECT_EQ (module.getBandLimitFilter().highpass, 90.0f);
    EXPECT_TRUE (module.getBandLimitFilter().lowpassBypassed); // the DI low-pass is off by default
    EXPECT_FALSE (module.getBandLimitFilter().highpassBypassed);
    EXPECT_FLOAT_EQ (module.getDIStage().getAmount(), 0.04f);
    EXPECT_EQ (module.getDIStage().getCascadeMode(), 1);
    EXPECT_EQ (module.getSaturationStageA().getCascadeMode(), 0);
    EXPECT_FLOAT_EQ (module.getSaturationStageA().getAmount(), 1.0f);
    EXPECT_FLOAT_EQ (module.getSaturationStageB().getAmount(), 0.5f);
}

TEST (ColourModule, DIFilterSettingsAreTakenOverAtTheStartOfTheNextBlock)
{
    struct Case
    {
        float lowpass, highpass;
        bool lowpassOn, highpassOn;
    };
    const Case cases[] = { { 2000.0f, 71.0f, true, true }, { 20000.0f, 400.0f, false, true }, { 20000.0f, 71.0f, false, false }, { 5000.0f, 300.0f, true, false } };

    for (const auto& c : cases)
    {
        TestModule t (2);
        t.prepare (44100.0, 64, 2);
        t.module.setSettings (changed ([&] (auto& s)
                                       {
            s.diLowpass = c.lowpass;
            s.diHighpass = c.highpass;
            s.diLowpassOn = c.lowpassOn;
            s.diHighpassOn = c.highpassOn; }));

        // the band limit holds the prepared (default) settings until a block starts
        const auto& filter = t.module.getBandLimitFilter();
        EXPECT_EQ (filter.lowpass, 20000.0f);
        EXPECT_EQ (filter.highpass, 71.0f);
        EXPECT_TRUE (filter.lowpassBypassed);
        EXPECT_FALSE (filter.highpassBypassed);

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        t.module.process (buffer);
        EXPECT_EQ (filter.lowpass, c.lowpass);
        EXPECT_EQ (filter.highpass, c.highpass);
        EXPECT_EQ (filter.lowpassBypassed, ! c.lowpassOn) << c.lowpass;
        EXPECT_EQ (filter.highpassBypassed, ! c.highpassOn) << c.highpass;
    }
}

TEST (ColourModule, SettingsChangedAfterPrepareSoundAsIfSetBefore)
{
    // settings that are taken over at a block start or apply at once (gains and the mix glide instead)
    struct Case
    {
        const char* name;
        void (*change) (ColourModule::Settings&);
    };
    const Case cases[] = {
        { "DI low-pass", [] (auto& s)
          { s.diLowpassOn = true; s.diLowpass = 1500.0f; } },
        { "DI high-pass", [] (auto& s)
          { s.diHighpass = 600.0f; } },
        { "reversed DI filter", [] (auto& s)
          { s.reversedDIFilter = true; s.diHighpass = 600.0f; } },
        { "first high band", [] (auto& s)
          { s.highBandFrequency = 2500.0f; } },
        { "second high band", [] (auto& s)
          { s.secondBandFrequency = 900.0f; } },
        { "saturation", [] (auto& s)
          { s.saturation = 0.3f; } },
        { "saturator first, polarity", [] (auto& s)
          { s.saturatorFirst = true; s.invertPolarity = false; } },
        { "side only, isolated", [] (auto& s)
          { s.midSide = ColourModule::MidSide::sideOnly; s.isolate = true; s.mixMidSide = true; } },
        { "mid only, compatibility routing", [] (auto& s)
          { s.midSide = ColourModule::MidSide::midOnly; s.compatibility = true; } },
    };

    const auto run = [] (const ColourModule::Settings& settings, bool setBeforePrepare)
    {
        TestModule t (2);
        return renderWithSettings (t.module, settings, setBeforePrepare);
    };

    const auto defaults = run ({}, true);
    for (const auto& c : cases)
    {
        const auto before = run (changed (c.change), true);
        EXPECT_NE (before, defaults) << c.name; // the change is heard at all
        EXPECT_EQ (run (changed (c.change), false), before) << c.name;
    }
}

//==============================================================================
TEST (ColourModule, FullyDryMixReturnsThePolarityFlippedInput)
{
    // the dry copy is taken after the polarity flip
    for (const int channels : { 1, 2 })
    {
        TestModule t (channels);
        t.module.setSettings (changed ([] (auto& s)
                                       { s.mix = 1.0f; }));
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
            t.module.setSettings (driveModuleSettings (index, 0.5f, 0.0f));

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
                t.module.setSettings (driveModuleSettings (index, drive, 0.0f));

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
        t.module.setSettings (driveModuleSettings (index, 0.5f, 0.0f));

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
        ColourModule::MidSide midSide;
        float rightSign; // right channel = rightSign · left channel
    };
    const Case cases[] = { { ColourModule::MidSide::sideOnly, -1.0f }, { ColourModule::MidSide::midOnly, 1.0f } };

    for (const auto& c : cases)
    {
        TestModule t (2);
        t.module.setSettings (changed ([&] (auto& s)
                                       {
            s.midSide = c.midSide;
            s.isolate = true;
            s.mix = 0.0f; }));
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
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), c.rightSign * buffer.getSample (0, i)) << "mid/side mode " << (int) c.midSide;
    }
}

TEST (ColourModule, SideOnlyProcessingLeavesTheMidUntouched)
{
    TestModule t (2);
    t.module.setSettings (changed ([] (auto& s)
                                   {
        s.midSide = ColourModule::MidSide::sideOnly;
        s.invertPolarity = false;
        s.outputGain = 1.0f;
        s.mix = 0.0f; }));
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
    // the reversed topology with the high-pass off and the band limit with both sections off
    // both leave the DI filter out
    const auto run = [] (bool reversed, bool lowpassOn, bool highpassOn)
    {
        TestModule t (2, 21);
        t.module.setSettings (changed ([&] (auto& s)
                                       {
            s.reversedDIFilter = reversed;
            s.diLowpassOn = lowpassOn;
            s.diHighpassOn = highpassOn;
            s.diLowpass = 2000.0f; }));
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

    const auto reversedOff = run (true, true, false);
    EXPECT_EQ (reversedOff, run (false, false, false));
    EXPECT_NE (reversedOff, run (false, true, false)); // the 2 kHz low-pass does change the sound
    EXPECT_NE (reversedOff, run (true, false, true));
}

//==============================================================================
TEST (ColourModule, DriftIsAppliedAfterItsIntervalAndOnlyWhenItChanges)
{
    constexpr juce::int64 seed = 77;
    const int draw = juce::Random (seed).nextInt (200);
    ASSERT_NE (draw, 100); // a zero drift would leave the filters where they are
    const float drift = (float) (draw - 100) / 100.0f / 100.0f;

    TestModule t (2, seed);
    t.module.setSettings (changed ([] (auto& s)
                                   { s.diLowpass = 10000.0f; }));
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

    // settings that leave the filters alone keep the drifted ones
    auto settings = t.module.getSettings();
    settings.saturation = 0.9f;
    settings.highBandGain = 0.5f;
    t.module.setSettings (settings);
    t.random.setSeed (seed);
    t.clock.now = 6000;
    t.module.process (buffer);
    EXPECT_FLOAT_EQ (t.module.getBandLimitFilter().lowpass, 10000.0f * (1.0f + 0.1f * drift));
    EXPECT_FLOAT_EQ (t.module.getBandLimitFilter().highpass, 71.0f * (1.0f + 0.05f * drift));

    // a new low-pass setting, then a drift equal to the previous one: not applied, however late
    settings.diLowpass = 12000.0f;
    t.module.setSettings (settings);
    t.random.setSeed (seed);
    t.clock.now = 500000;
    t.module.process (buffer);
    EXPECT_EQ (t.module.getBandLimitFilter().lowpass, 12000.0f);
}

TEST (ColourModule, ParallelDriveModulesWithOneLoopSoundAsEachOnItsOwn)
{
    // the drive section's modules 1 to 3 (the third on the side signal alone), through their steps
    // with the DI engines in one loop, against process; band gains ramp and the drift moves
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (testing::Message() << channels << " channels");
        std::vector<std::unique_ptr<TestModule>> stepwise, alone;
        for (int index = 1; index <= 3; ++index)
            for (auto* modules : { &stepwise, &alone })
            {
                modules->push_back (std::make_unique<TestModule> (channels, 40 + index));
                modules->back()->prepare (48000.0, 512, channels);
                modules->back()->module.setSettings (driveModuleSettings (index, 0.5f, 0.1f));
            }

        juce::Random noise (9);
        const int lengths[] = { 512, 3, 100, 64, 1, 512 };
        for (int block = 0; block < (int) std::size (lengths); ++block)
        {
            const int length = lengths[block];
            juce::AudioBuffer<float> input (channels, length);
            fillNoise (input, noise, 0.5f);

            std::vector<juce::AudioBuffer<float>> together (3, input), expected (3, input);
            std::vector<DIEngineLoop::Engine> engines;
            for (int k = 0; k < 3; ++k)
                for (auto* t : { stepwise[(size_t) k].get(), alone[(size_t) k].get() })
                {
                    t->clock.now += 1500;
                    auto settings = t->module.getSettings();
                    settings.highBandGain *= block % 2 == 0 ? 1.5f : 0.75f;
                    settings.secondBandGain = block == 3 ? 0.0f : settings.secondBandGain + 0.1f;
                    t->module.setSettings (settings);
                }

            for (int k = 0; k < 3; ++k)
            {
                ASSERT_TRUE (stepwise[(size_t) k]->module.startBlock (together[(size_t) k]));
                engines.push_back (stepwise[(size_t) k]->module.getDIEngine());
            }
            ASSERT_TRUE (DIEngineLoop::processTogether (engines.data(), 3));
            for (int k = 0; k < 3; ++k)
                stepwise[(size_t) k]->module.finishBlock();

            for (int k = 0; k < 3; ++k)
            {
                alone[(size_t) k]->module.process (expected[(size_t) k]);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (bitsOf (together[(size_t) k].getSample (ch, i)), bitsOf (expected[(size_t) k].getSample (ch, i)))
                            << "module " << k + 1 << ", block " << block << ", channel " << ch << ", sample " << i;
            }
            EXPECT_EQ (stepwise[2]->module.getPreviousDrift(), alone[2]->module.getPreviousDrift());
        }
        EXPECT_NE (alone[0]->module.getPreviousDrift(), -1.0f);
    }
}
