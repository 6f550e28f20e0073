/*
 * Tests SaturationStage's per-sample behaviour and the Decimator. For the stage it covers
 * defaults, the amount threshold and clamp, the clip and stage cascades, the DC blocker, reset and
 * prepare. For the decimator it covers the FIR design (length padding, symmetry, response) and how
 * it runs: settling, impulse response, silence when uninitialised, and exact sums over runs of
 * varied length. renderOnce and magnitudeAt turn the in-place render and a tap vector into values
 * that tests can compare directly.
 */
#include "DSP/Decimator.h"
#include "DSP/SaturationStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793238;

float renderOnce (SaturationStage& stage, float x)
{
    // render works on its argument in place, so the changed copy is returned.
    stage.render (x);
    return x;
}

/** |H| of a set of taps at a normalised angular frequency. */
double magnitudeAt (const std::vector<float>& taps, double omega)
{
    std::complex<double> sum = 0.0;

    for (std::size_t k = 0; k < taps.size(); ++k)
        sum += static_cast<double> (taps[k]) * std::polar (1.0, -omega * static_cast<double> (k));

    return std::abs (sum);
}
} // namespace

//==============================================================================
TEST (SaturationStage, NewStageIsTransparent)
{
    SaturationStage stage;

    // Even 4.0, far above the clip level, passes unchanged through a new stage.
    for (float x : { 0.0f, 0.3f, -0.9f, 4.0f })
        EXPECT_EQ (renderOnce (stage, x), x);

    EXPECT_EQ (stage.getRender(), &SaturationStage::cleanRender);
    EXPECT_EQ (stage.getCascade(), &SaturationStage::satClipCascade);
    EXPECT_EQ (stage.getCascadeMode(), 0);
}

TEST (SaturationStage, AmountSwitchesTheStageOnAboveTheThreshold)
{
    struct Case
    {
        float requested;
        float stored;
        bool on;
    };

    const Case cases[] = {
        { 1.0e-4f, 0.0f, false }, // the test is strictly greater than 1e-4
        { 1.01e-4f, 1.01e-4f, true },
        { 0.04f, 0.04f, true },
        { 1.0f, 1.0f, true },
        { 2.0f, 1.0f, true },
        { -0.5f, 0.0f, false },
        { 0.0f, 0.0f, false },
    };

    SaturationStage stage;

    // One stage is reused across the cases, so each case also checks the switch from the previous
    // one, for example from on at 2.0 to off at -0.5.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        stage.setAmount (c.requested);
        EXPECT_EQ (stage.getAmount(), c.stored);
        // The render pointer switches to satRender only when the stored amount is on. For example,
        // 2.0 is stored as 1.0 and switches on, while -0.5 and exactly 1e-4 are stored as 0 and
        // stay clean.
        EXPECT_EQ (stage.getRender(), c.on ? &SaturationStage::satRender : &SaturationStage::cleanRender);

        if (! c.on)
        {
            EXPECT_EQ (renderOnce (stage, 0.7f), 0.7f);
        }
    }
}

TEST (SaturationStage, ClipCascadeAtFullAmount)
{
    // 0.63095737 is 10^-0.2, the -4 dB output of a sample clamped to 1. At full amount the output
    // is the cascade alone.
    const std::pair<float, float> cases[] = {
        { 1.0f, 0.63095737f },
        { -5.0f, -0.63095737f }, // clamped before shaping
        { 100.0f, 0.63095737f },
        { 0.0f, 0.0f },
    };

    SaturationStage stage;
    stage.setAmount (1.0f);

    for (const auto& [in, expected] : cases)
        EXPECT_FLOAT_EQ (renderOnce (stage, in), expected) << "input " << in;

    // small signals: three passes of slope 1.5 and -4 dB
    EXPECT_NEAR (renderOnce (stage, 1.0e-4f) / 1.0e-4f, 3.375 * 0.63095737, 1.0e-4);
}

TEST (SaturationStage, PartialAmountBlendsDryAndShaped)
{
    SaturationStage stage;
    stage.setAmount (0.25f);

    const float x = 0.8f;
    SaturationStage reference;
    // reference is a fresh default stage, used only for its clip cascade on the scaled input.
    const float shaped = reference.satClipCascade (0.25f * x);
    // For x = 0.8 this is 0.6 + satClipCascade(0.2): the dry part is scaled by 1 - amount and the
    // shaped part is fed amount·x.
    EXPECT_FLOAT_EQ (renderOnce (stage, x), 0.75f * x + shaped);
}

TEST (SaturationStage, ClipCascadeStaysWithinItsPeak)
{
    SaturationStage stage;

    // Float steps of 0.01 drift slightly; the 1e-7 slack allows for rounding at the peak.
    for (float v = -3.0f; v <= 3.0f; v += 0.01f)
        EXPECT_LE (std::abs (stage.satClipCascade (v)), 0.63095737f + 1.0e-7f);
}

TEST (SaturationStage, StageCascadeStartsWithoutDcStep)
{
    SaturationStage stage;
    // Mode 1 is the stage cascade, the one that runs through the DC blocker.
    stage.setCascadeMode (1);
    stage.setAmount (1.0f);

    for (int i = 0; i < 1000; ++i)
        ASSERT_LT (std::abs (renderOnce (stage, 0.0f)), 1.0e-6f) << "sample " << i;
}

TEST (SaturationStage, StageCascadeRemovesDc)
{
    SaturationStage stage;
    stage.setCascadeMode (1);
    stage.setAmount (1.0f);

    // 2 s of a 100 Hz sine at 0.8: the blocker (0.5 Hz) settles and the mean leaves the output
    const int n = 88200;
    double sum = 0.0;
    float peak = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const float y = renderOnce (stage, 0.8f * static_cast<float> (std::sin (2.0 * pi * 100.0 * i / 44100.0)));
        peak = std::max (peak, std::abs (y));

        // Only the last second (44100 samples) is averaged, after the blocker has settled.
        if (i >= n - 44100)
            sum += y;
    }

    EXPECT_LT (std::abs (sum / 44100.0), 0.01);
    // The bound is 2.25 × 10^0.2 ≈ 3.57.
    EXPECT_LT (peak, 1.9f * 1.5848932f + 0.35f * 1.5848932f);
    EXPECT_GT (peak, 0.1f);
}

TEST (SaturationStage, CascadeModeSelectsTheCurveOnce)
{
    SaturationStage stage;
    stage.setAmount (1.0f);

    stage.setCascadeMode (1);
    EXPECT_EQ (stage.getCascade(), &SaturationStage::satStageCascade);
    renderOnce (stage, 0.5f);
    const float state = stage.getDCBlocker().getState();

    // Selecting the mode that is already active must leave the DC blocker state as it was.
    stage.setCascadeMode (1);
    EXPECT_EQ (stage.getCascadeMode(), 1);
    EXPECT_EQ (stage.getDCBlocker().getState(), state);

    // An unknown mode is ignored, and the previous mode stays.
    stage.setCascadeMode (7); // not a curve
    EXPECT_EQ (stage.getCascadeMode(), 1);

    stage.setCascadeMode (0);
    EXPECT_EQ (stage.getCascade(), &SaturationStage::satClipCascade);
    // Back on the clip cascade, 1.0 gives 10^-0.2 again.
    EXPECT_FLOAT_EQ (renderOnce (stage, 1.0f), 0.63095737f);
}

TEST (SaturationStage, ResetRestartsTheDcBlockerAndKeepsTheSetting)
{
    SaturationStage stage;
    stage.setCascadeMode (1);
    stage.setAmount (0.3f);
    renderOnce (stage, 0.9f);
    ASSERT_NE (stage.getDCBlocker().getState(), SaturationStage::zeroInputLevel);

    // reset returns the DC blocker to zeroInputLevel but keeps the amount and the cascade mode.
    stage.reset();

    EXPECT_EQ (stage.getAmount(), 0.3f);
    EXPECT_EQ (stage.getCascadeMode(), 1);
    EXPECT_EQ (stage.getDCBlocker().getState(), SaturationStage::zeroInputLevel);
}

//==============================================================================
TEST (SaturationStage, DcBlockerPoleFollowsThePreparedRate)
{
    SaturationStage stage;

    EXPECT_EQ (stage.getSampleRate(), SaturationStage::defaultSampleRate);
    // The pole is exp(-2π·0.5/fs) = exp(-π/fs), a 0.5 Hz corner, and at 44100 Hz it is 0.99992876.
    EXPECT_FLOAT_EQ (stage.getDCBlocker().getCoefficient(), 0.99992876f);
    EXPECT_EQ (stage.getDCBlocker().getCoefficient(), static_cast<float> (std::exp (-pi / 44100.0)));
    EXPECT_EQ (stage.getDCBlocker().getState(), SaturationStage::zeroInputLevel);

    stage.setCascadeMode (1);
    stage.setAmount (0.5f);
    renderOnce (stage, 0.7f);
    const float state = stage.getDCBlocker().getState();

    stage.prepare ({ 96000.0, 512, 2 });
    EXPECT_EQ (stage.getDCBlocker().getCoefficient(), static_cast<float> (std::exp (-pi / 96000.0)));
    // prepare recomputes the pole for the new rate without clearing the state.
    EXPECT_EQ (stage.getDCBlocker().getState(), state); // preparing keeps the running state

    for (double ignored : { 0.0, -48000.0 })
    {
        // A zero or negative rate is ignored, so the rate and pole stay at 96000 Hz.
        stage.prepare ({ ignored, 512, 2 });
        EXPECT_EQ (stage.getSampleRate(), 96000.0);
        EXPECT_EQ (stage.getDCBlocker().getCoefficient(), static_cast<float> (std::exp (-pi / 96000.0)));
    }
}

TEST (DecimatorDesign, LengthIsAWholeNumberOfGroups)
{
    struct Case
    {
        unsigned order;
        unsigned ratio;
        std::size_t length;
        std::size_t leadingZeros;
    };

    // In each case listed, the length is the next multiple of the ratio above the tap count (order
    // + 1), padded with leading zeros. For example, order 80 gives 81 taps, so ratio 2 gives 82
    // with 1 zero and ratio 3 gives 84 with 3 zeros.
    const Case cases[] = {
        { 80, 2, 82, 1 },
        { 79, 2, 82, 1 }, // an odd order is raised by one
        { 80, 3, 84, 3 }, // 81 taps are a multiple of 3: a whole group of zeros
        { 80, 4, 84, 3 },
        { 10, 1, 12, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << " ratio " << c.ratio);
        Decimator decimator;
        // The second argument is the passband edge, 0.43·44100 ≈ 18963 Hz; the arguments that
        // follow are the ratio and the order.
        decimator.initialize (44100.0, 0.43 * 44100.0, c.ratio, c.order);
        const auto& taps = decimator.getCoefficients();

        ASSERT_EQ (decimator.getLength(), c.length);
        EXPECT_EQ (decimator.getNumLeadingZeros(), c.leadingZeros);
        EXPECT_EQ (decimator.getLength() % c.ratio, 0u);
        EXPECT_DOUBLE_EQ (decimator.getOversampledRate(), 44100.0 * c.ratio);

        for (std::size_t k = 0; k < c.leadingZeros; ++k)
            EXPECT_EQ (taps[k], 0.0f);

        // linear phase: the designed taps are symmetric about their centre
        for (std::size_t k = c.leadingZeros; k < taps.size(); ++k)
            EXPECT_FLOAT_EQ (taps[k], taps[taps.size() - 1 - (k - c.leadingZeros)]);

        // unity gain at DC, within the rounding of ~80 float taps
        EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0), 1.0, 1.0e-5);
    }

    Decimator odd, even;
    odd.initialize (44100.0, 0.43 * 44100.0, 2, 79);
    even.initialize (44100.0, 0.43 * 44100.0, 2, 80);
    // The odd order 79 is raised to 80, so its taps are identical to those of order 80.
    EXPECT_EQ (odd.getCoefficients(), even.getCoefficients());
}

TEST (DecimatorDesign, PassesTheAudioBandAndStopsTheImages)
{
    Decimator decimator;
    decimator.initialize (44100.0, 0.43 * 44100.0, 2, 80);
    const auto& taps = decimator.getCoefficients();
    // The taps run at the oversampled rate, 2·44100 = 88200 Hz.
    const auto omega = [] (double hz)
    { return 2.0 * pi * hz / 88200.0; };
    const auto dB = [] (double gain)
    { return 20.0 * std::log10 (gain); };

    EXPECT_NEAR (dB (magnitudeAt (taps, omega (1000.0))), 0.0, 0.01);
    EXPECT_NEAR (dB (magnitudeAt (taps, omega (16000.0))), 0.0, 0.05);
    // the transition is centred at (22050 + 18963) / 2 = 20506.5 Hz
    EXPECT_NEAR (magnitudeAt (taps, omega (20506.5)), 0.5, 0.01);

    // These frequencies lie above the original 22050 Hz Nyquist, where the images sit.
    for (double hz : { 25000.0, 30000.0, 40000.0 })
        EXPECT_LT (dB (magnitudeAt (taps, omega (hz))), -70.0) << hz << " Hz";
}

TEST (DecimatorRun, ConstantInputConvergesToUnity)
{
    Decimator decimator;
    decimator.initialize (44100.0, 0.43 * 44100.0, 2, 80);

    // 256 inputs at ratio 2 give 128 outputs. The outputs are prefilled with -1 so that any
    // unwritten slot would show.
    std::vector<float> input (256, 1.0f), output (128, -1.0f);
    decimator.decimate (input.data(), output.data(), 128);

    EXPECT_NEAR (output[0], 0.0f, 0.01f); // the history starts silent
    // The 82 taps span 41 outputs at ratio 2, so from output 41 on the window holds only ones and
    // the sum of the taps is near 1.
    for (std::size_t i = 41; i < output.size(); ++i)
        EXPECT_NEAR (output[i], 1.0f, 1.0e-5f) << i;
}

TEST (DecimatorRun, ImpulseComesOutAsEveryOtherTap)
{
    Decimator decimator;
    decimator.initialize (44100.0, 0.43 * 44100.0, 2, 80);
    const auto& taps = decimator.getCoefficients();
    const auto length = taps.size();

    std::vector<float> input (2 * length, 0.0f), output (length, 0.0f);
    // Input 1 is the second sample of the first pair.
    input[1] = 1.0f; // newest sample of the first group

    decimator.decimate (input.data(), output.data(), length);

    // the newest sample meets the last tap; each later output moves two taps towards tap 0
    for (std::size_t i = 0; i < length / 2; ++i)
        EXPECT_EQ (output[i], taps[length - 1 - 2 * i]) << i;

    // A symmetric filter of 81 designed taps delays by 40 oversampled samples, which is 20 at the
    // output rate.
    EXPECT_EQ (decimator.getLatencyInSamples(), 20.0);
}

TEST (DecimatorRun, UninitialisedWritesSilence)
{
    Decimator decimator;
    std::vector<float> input (8, 1.0f), output (4, 3.0f);
    // Without initialize, the input is ignored and every output is written as 0.
    decimator.decimate (input.data(), output.data(), 4);

    for (float y : output)
        EXPECT_EQ (y, 0.0f);
}

TEST (DecimatorRun, RunsOfAnyLengthGiveTheDirectSum)
{
    // each output is the sum over the last `length` inputs, oldest at tap 0, products in single
    // precision added in double from tap 0 on; runs longer than the decimator's inner pass, of
    // one sample, and ratios other than 2
    for (const unsigned ratio : { 2u, 3u })
    {
        Decimator decimator;
        decimator.initialize (48000.0, 0.43 * 48000.0, ratio, 80);
        const auto& taps = decimator.getCoefficients();
        const auto length = taps.size();

        juce::Random random (3);
        std::vector<float> all;
        std::vector<float> output;
        std::size_t produced = 0;

        // These run lengths are fed one after another into one decimator, so history must carry
        // across each call boundary.
        for (const unsigned long count : { 700ul, 1ul, 33ul, 256ul, 257ul })
        {
            std::vector<float> input (count * ratio);
            for (auto& x : input)
                x = 2.0f * random.nextFloat() - 1.0f;
            all.insert (all.end(), input.begin(), input.end());
            output.resize (produced + count);
            decimator.decimate (input.data(), output.data() + produced, count);
            produced += count;
        }

        for (std::size_t i = 0; i < produced; ++i)
        {
            double sum = 0.0;
            for (std::size_t k = 0; k < length; ++k)
            {
                // Output i ends at input (i+1)·ratio - 1. Tap k reads the sample length - 1 - k
                // before that, and indices before the start count as silence. For example, with
                // ratio 2 and 82 taps, output 0 meets input 0 at tap 80 and input 1 at tap 81.
                const auto index = (long) ((i + 1) * ratio) - (long) length + (long) k;
                sum += static_cast<double> ((index >= 0 ? all[(size_t) index] : 0.0f) * taps[k]);
            }
            ASSERT_EQ (output[i], static_cast<float> (sum)) << "ratio " << ratio << ", output " << i;
        }
    }
}
