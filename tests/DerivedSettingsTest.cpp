// The laws that turn parameter values and the sample rate into DSP settings, checked with tables.

#include "Engine/DerivedSettings.h"
#include "Engine/EngineSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace DerivedSettings;

TEST (DerivedSettings, HighCutTopFollowsTheSampleRate)
{
    const struct
    {
        double rate;
        float top, designCeiling;
    } cases[] = {
        { 22050.0, 20000.0f, 10000.0f }, { 44100.0, 20000.0f, 20000.0f }, { 48000.0, 22000.0f, 21768.707f },
        { 88200.0, 24000.0f, 40000.0f }, { 96000.0, 24000.0f, 43537.414f }, { 192000.0, 24000.0f, 87074.83f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (highCutUpperLimit (c.rate), c.top);
        // designCeiling takes an integer rate, so the table's double is cast. The 0.01 tolerance
        // covers the float rounding of values such as 87074.83.
        EXPECT_NEAR (designCeiling ((int) c.rate), c.designCeiling, 0.01f);
        // At 22.05 kHz the top of 20000 yields to the 10000 ceiling. At 96 kHz the top of 24000 is
        // below 43537.414 and wins.
        EXPECT_EQ (highCutCeiling (c.top, (int) c.rate), std::min (c.top, designCeiling ((int) c.rate)));
    }
    // 8000 × 20000 / 44100 = 3628.1179, which is far below the 24000 top passed in.
    EXPECT_FLOAT_EQ (highCutCeiling (24000.0f, 8000), 3628.1179f) << "the ceiling of a low rate";
    // At a 50 Hz rate the scaled ceiling would be about 22.7 Hz, yet the result is held at
    // highCutMinimum.
    EXPECT_EQ (highCutCeiling (24000.0f, 50), highCutMinimum) << "never below the control's bottom";

    // the low cut's top, 7.5 kHz, lies above the Nyquist frequency at 8 and 11.025 kHz
    EXPECT_EQ (lowCutCeiling (44100), lowCutMaximum);
    // 11025 × 20000 / 44100 = 5000, which is under lowCutMaximum, so the rate-scaled value is
    // used.
    EXPECT_FLOAT_EQ (lowCutCeiling (11025), 5000.0f);
    EXPECT_FLOAT_EQ (lowCutCeiling (8000), 3628.1179f);
}

// Each input is snapped through both stepped lists, and the two lists have different edges. The
// low cut moves from 20 to 70 at 45 and from 5000 to 7500 at 6250. The high cut moves from 250 to
// 500 exactly at 250, and from 15000 on it returns the top passed in, here 22000.
TEST (DerivedSettings, SteppedListsSnapAtTheirEdges)
{
    const struct
    {
        float in, lowCut, highCut;
    } cases[] = {
        { 20.0f, 20.0f, 250.0f }, { 44.9f, 20.0f, 250.0f }, { 45.0f, 70.0f, 250.0f }, { 124.99f, 100.0f, 250.0f },
        { 249.9f, 250.0f, 250.0f }, { 250.0f, 250.0f, 500.0f }, { 749.0f, 500.0f, 500.0f }, { 1499.0f, 1000.0f, 1000.0f },
        { 2499.0f, 2000.0f, 2000.0f }, { 3499.0f, 3000.0f, 3000.0f }, { 6249.0f, 5000.0f, 6000.0f }, { 6250.0f, 7500.0f, 6000.0f },
        { 8999.0f, 7500.0f, 8000.0f }, { 14999.0f, 7500.0f, 10000.0f }, { 15000.0f, 7500.0f, 22000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_EQ (steppedLowCut (c.in), c.lowCut);
        EXPECT_EQ (steppedHighCut (c.in, 22000.0f), c.highCut);
    }
    // The bottom and top of the low cut list map to the first and last indices.
    EXPECT_EQ (lowCutStepIndex (20.0f), 0);
    EXPECT_EQ (lowCutStepIndex (7500.0f), numLowCutSteps - 1);
    // The high cut index at 20000 is numHighCutSteps, one past its last step, which is the open
    // position.
    EXPECT_EQ (highCutStepIndex (20000.0f), numHighCutSteps) << "open";
}

TEST (DerivedSettings, BandQByCurveSlopeAndPeakType)
{
    // the slope selector is ordered 12, 24, 18 dB; the notches depend on the peak type, the peaks do not
    const struct
    {
        int curve;
        float slope;
        bool peakType;
        float q;
    } cases[] = {
        { 0, 0.0f, true, 2.871f }, { 0, 0.0f, false, 8.0f }, { 0, 1.0f, true, 4.783f }, { 0, 2.0f, false, 20.0f },
        { 1, 1.0f, false, 5.76f }, { 2, 2.0f, true, 0.889f }, { 3, 0.0f, false, 0.9f }, { 3, 1.0f, true, 1.8f },
        { 4, 2.0f, true, 5.0f }, { 5, 0.0f, true, 8.5f }, { 5, 1.0f, false, 15.0f }, { 5, 2.0f, false, 10.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "curve " << c.curve << " slope " << c.slope << " peak type " << c.peakType);
        // Asserting first stops the case before an empty optional would be dereferenced.
        ASSERT_TRUE (bandQ (c.curve, c.slope, c.peakType).has_value());
        EXPECT_EQ (*bandQ (c.curve, c.slope, c.peakType), c.q);
    }
    // Curves outside 0 … 5 give no Q.
    EXPECT_FALSE (bandQ (6, 0.0f, true).has_value());
    EXPECT_FALSE (bandQ (-1, 0.0f, true).has_value());
    // A slope between selector steps also gives no Q.
    EXPECT_FALSE (bandQ (2, 0.5f, true).has_value()) << "a slope between the selector's steps designs nothing";
}

// Checks which ramp length each filter smoother gets from the follower flags, Mu and the follower
// speeds.
TEST (DerivedSettings, SmootherRampsFollowTheFollowers)
{
    // The wrapper fixes the rate at 48 kHz so each case lists only the flags and speeds.
    const auto at48 = [] (bool oneOn, bool oneOnBand, bool twoOn, bool twoOnHighCut, bool mu, float speedOne, float speedTwo)
    { return smootherRamps (48000, oneOn, oneOnBand, twoOn, twoOnHighCut, mu, speedOne, speedTwo); };
    // floor(0.0001 × 48000) = floor(4.8) = 4 samples, the ramp of any filter no follower drives.
    const auto shortRamp = (int) std::floor (0.0001 * 48000.0);

    EXPECT_EQ (at48 (false, false, false, false, false, 0.0015f, 0.0015f), (SmootherRamps { shortRamp, shortRamp, shortRamp, shortRamp }));

    // without Mu: follower 1 on the low cut ramps over 2 ms minus its speed, follower 2 on the high cut over 1.8 ms
    const auto r = at48 (true, false, true, true, false, 0.0011f, 0.0013f);
    // 2 ms − 1.1 ms = 0.9 ms, about 43 samples at 48 kHz. Each expected value subtracts in float
    // and widens to double before flooring.
    EXPECT_EQ (r.lowCut, (int) std::floor ((double) (0.002f - 0.0011f) * 48000.0));
    EXPECT_EQ (r.highCut, (int) std::floor ((double) ((0.002f - 0.0002f) - 0.0013f) * 48000.0));
    EXPECT_EQ (r.bandOne, shortRamp);
    EXPECT_EQ (r.bandTwo, shortRamp);

    // With Mu on, both filters use 2.3 ms minus the speed, and the 0.2 ms the high cut loses
    // without Mu is not taken off. The low cut gets 1.2 ms, about 57 samples.
    const auto mu = at48 (true, false, true, true, true, 0.0011f, 0.0013f);
    EXPECT_EQ (mu.lowCut, (int) std::floor ((double) (0.0023f - 0.0011f) * 48000.0));
    EXPECT_EQ (mu.highCut, (int) std::floor ((double) (0.0023f - 0.0013f) * 48000.0));

    // Both followers are on the bands, so the low cut falls back to the short ramp. The two bands
    // share the same 0.5 ms ramp, about 24 samples.
    const auto bands = at48 (true, true, true, false, true, 0.0015f, 0.0015f);
    EXPECT_EQ (bands.bandOne, (int) std::floor ((double) (0.002f - 0.0015f) * 48000.0)) << "the bands ignore Mu";
    EXPECT_EQ (bands.bandTwo, bands.bandOne);
    EXPECT_EQ (bands.lowCut, shortRamp);
}

TEST (DerivedSettings, DriveLaws)
{
    for (const auto drive : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (drive);
        // each drive stage takes a tenth less of the drive than the one before
        for (int k = 0; k < numDriveStages; ++k)
            EXPECT_FLOAT_EQ (driveStageAmount (k, drive), (0.999f - 0.1f * (float) k) * drive + 0.001f);

        const auto mojo = mojoAmounts (drive);
        // The offset is 0 at drive 0 and 0.087413 at drive 1.
        const auto offset = std::pow ((double) drive, 0.35) * 0.087413;
        EXPECT_FLOAT_EQ (mojo.first, (float) (0.1922 + offset));
        EXPECT_FLOAT_EQ (mojo.second, (float) (0.0172 + offset));

        const auto module = compressorModuleDrive (drive);
        EXPECT_FLOAT_EQ (module.releaseSeconds, 0.000989f * drive + 0.000011f);
        EXPECT_FLOAT_EQ (module.attackSeconds, 0.001083f - (0.001539f * drive + 0.000361f));
        // The knee is 13.3 dB at drive 0 and closes to 0 dB at drive 1.
        EXPECT_FLOAT_EQ (module.kneeDb, 13.3f * (1.0f - drive));
        EXPECT_FLOAT_EQ (colourModuleSaturation (drive), 0.8f * drive + 0.7f);
        // The crosstalk goes from −100 dB at drive 0 to −55 dB at drive 1.
        EXPECT_DOUBLE_EQ (crosstalkLevelDb (drive), 45.0 * drive - 100.0);
    }
    EXPECT_EQ (mojoAmounts (2.0f).first, mojoAmounts (1.0f).first) << "the mojo's drive is limited to 0 … 1";
}

TEST (DerivedSettings, LevelsAndGains)
{
    // −100 dB, the floor, gives exactly 0, while a level just above it gives its true gain, so the
    // floor itself is included in the zero range.
    EXPECT_EQ (decibelsToGainOrZero (-100.0), 0.0f);
    EXPECT_EQ (decibelsToGainOrZero (-99.99), (float) std::pow (10.0, -99.99 / 20.0));
    EXPECT_FLOAT_EQ (decibelsToGainOrZero (6.0), 1.9952623f);
    // The second argument lowers the floor, so −150 dB is above a −200 dB floor and converts
    // normally.
    EXPECT_EQ (decibelsToGainOrZero (-150.0, -200.0), (float) std::pow (10.0, -7.5));
    // The two ends of the 0 … 10 control give gains of 10^−0.95 and 10^0.3.
    EXPECT_FLOAT_EQ (moduleGain (0.0), (float) std::pow (10.0, -0.95));
    EXPECT_FLOAT_EQ (moduleGain (10.0), (float) std::pow (10.0, 0.3));

    // the resonance saturation is on in the top tenth of the control only
    EXPECT_EQ (resonanceSaturationAmount (8.99f), 0.0f);
    // At 9 the amount starts at 0.01 and reaches 0.5 at the control's top of 10.
    EXPECT_FLOAT_EQ (resonanceSaturationAmount (9.0f), 0.01f);
    EXPECT_FLOAT_EQ (resonanceSaturationAmount (10.0f), 0.5f);
}

TEST (DerivedSettings, DelayAndOversamplingChoices)
{
    // The time is in milliseconds and the target is in samples × 10000. For example, 12 ms at 48
    // kHz is 576 samples, and 99 ms at 44.1 kHz is 4365.9, which is truncated to 4365.
    EXPECT_EQ (wetDelayTarget (48000, 0.0f), 0);
    EXPECT_EQ (wetDelayTarget (48000, 12.0f), 576 * 10000);
    EXPECT_EQ (wetDelayTarget (44100, 99.0f), 4365 * 10000);
    // 99 ms at 768 kHz would be 76032 samples, but the cap of 44100 applies.
    EXPECT_EQ (wetDelayTarget (768000, 99.0f), 44100 * 10000) << "at most a second at 44.1 kHz";

    // Type 0 gives −1, which is no oversampler. Type 1 gives index 0 at any rate. Type 2 gives 2
    // at 44.1 and 48 kHz, 1 at 88.2 and 96 kHz, and −1 at any other rate listed.
    const struct
    {
        float type;
        int rate, index;
    } cases[] = {
        { 0.0f, 48000, -1 }, { 1.0f, 48000, 0 }, { 1.0f, 192000, 0 }, { 2.0f, 44100, 2 }, { 2.0f, 48000, 2 },
        { 2.0f, 88200, 1 }, { 2.0f, 96000, 1 }, { 2.0f, 176400, -1 }, { 2.0f, 64000, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (frameworkOversamplerIndex (c.type, c.rate), c.index) << "type " << c.type << " at " << c.rate;
}

TEST (EngineSettings, ReadsEveryValueInItsOwnUnit)
{
    // Every parameter starts at its declared default clamped into its own range, and the lines
    // after that override only five of them.
    ParameterValues values {};
    for (const auto& info : ParameterTable::all())
        values[(size_t) info.param] = juce::jlimit (info.minimum, info.maximum, info.declaredDefault);
    values[(size_t) Param::highCutFrequency] = 24000.0f;
    // With the selector ordered 12, 24, 18 dB, step 2 reads as 18 dB.
    values[(size_t) Param::highCutSlope] = 2.0f;
    // The type reads as hd, yet the oversampling flag checked at the end is still false.
    values[(size_t) Param::oversamplingType] = 2.0f;
    values[(size_t) Param::drivePosition] = 1.0f;
    values[(size_t) Param::bandTwoCurve] = 5.0f;

    // The 22000 passed here is the high cut's top, so the 24000 set above is cut down to it.
    const auto s = EngineSettings::fromValues (values, 22000.0f);
    EXPECT_EQ (s.highCut.frequency, 22000.0f) << "the high cut stops at the control's top";
    EXPECT_EQ (s.highCut.slope(), Slope::eighteenDb);
    EXPECT_EQ (s.lowCut.slope(), Slope::twelveDb);
    // The sample-rate table is checked three ways per row: the high cut's top, the design ceiling
    // to within 0.01 Hz, and that highCutCeiling equals the smaller of the two. The design
    // ceilings in the table scale with the rate from 20000 Hz at 44.1 kHz, so 48 kHz gives 48000 ×
    // 20000 / 44100 = 21768.707.
    EXPECT_EQ (s.oversamplingType(), OversamplingType::hd);
    EXPECT_TRUE (s.driveAfterFilters);
    EXPECT_EQ (s.bandTwo.curve, 5);
    EXPECT_TRUE (s.effectOn);
    EXPECT_TRUE (s.followerOne.followsAlternative && s.followerTwo.followsAlternative);
    EXPECT_FALSE (s.oversampling);
}
