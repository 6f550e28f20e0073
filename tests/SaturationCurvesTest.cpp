/*
 * Checks the block forms of the saturation curves, and SaturationStage's block and interleaved
 * rendering, against per-sample references with exact equality, so any block build must reproduce
 * the same float result for each sample. testSignal gives reproducible uniform noise. Stage tests
 * render identical settings through separate stages and compare channel by channel, including two
 * stages rendered together against each rendered alone.
 */
#include "DSP/SaturationCurves.h"
#include "DSP/SaturationStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// uniform noise of the given peak
std::vector<float> testSignal (int n, float scale)
{
    std::vector<float> x ((size_t) n);
    // The fixed seed restarts the same sequence on each call, so signals of different lengths
    // share their leading values up to the scale.
    juce::Random random (7);
    for (auto& v : x)
        v = scale * (2.0f * random.nextFloat() - 1.0f);
    return x;
}

} // namespace

TEST (SaturationCurves, ClipCascadeIsTheThreePassCubic)
{
    // 1.5·a - 0.5·a³ three times after a clamp to ±1, then -4 dB
    const auto gain = std::pow (10.0, -0.2);
    // Sample values below -1 and above 1 exercise the clamp.
    for (const auto v : { -3.0f, -1.0f, -0.5f, -0.01f, 0.0f, 0.2f, 0.7f, 1.0f, 10.0f })
    {
        // Example: 1 stays 1 through each pass (1.5 - 0.5), and 10 is clamped to 1, so both end at
        // 10^-0.2 ≈ 0.631.
        double a = juce::jlimit (-1.0, 1.0, (double) v);
        for (int pass = 0; pass < 3; ++pass)
            a = 1.5 * a - 0.5 * a * a * a;
        // The absolute tolerance covers float evaluation against this double reference.
        EXPECT_NEAR (SaturationCurves::clipCascade (v), a * gain, 4.0e-7) << v;
    }
}

TEST (SaturationCurves, BlocksGiveTheSamplesOfThePerSampleCurves)
{
    // every build of the block functions must agree with the per-sample ones, also in odd lengths
    // and where a sample is huge or not a number; quiet signals keep the stage curve's sines on
    // their short path, loud ones leave it in some runs and not in others
    for (const auto& [n, scale] : { std::pair { 1, 3.0f }, { 7, 3.0f }, { 64, 3.0f }, { 513, 3.0f }, { 300, 1.2f }, { 300, 0.2f } })
    {
        SCOPED_TRACE (scale);
        auto x = testSignal (n, scale);
        // The middle sample is huge; when n is 1 this is the only sample.
        x[(size_t) n / 2] = 2.0e4f;
        // NaN is placed only when n > 2, so it never replaces the huge middle sample.
        if (n > 2)
            x[1] = std::numeric_limits<float>::quiet_NaN();

        const float amounts[] = { 0.8f, 0.3f, 1.0f };
        auto clipped = x;
        SaturationCurves::blendClipCascades (clipped.data(), n, amounts, 3);
        // a pair of runs: the second a reversed copy, so each lane meets other samples
        auto pairFirst = x;
        std::vector<float> pairSecond (x.rbegin(), x.rend());
        // The two-buffer form must give for each buffer what the single-buffer form gives.
        SaturationCurves::blendClipCascades (pairFirst.data(), pairSecond.data(), n, amounts, 3);

        std::vector<float> curve ((size_t) n);
        // The last argument is a gain on the input: each output must equal stageCurve(0.7·x).
        SaturationCurves::stageCurves (x.data(), curve.data(), n, 0.7f);

        for (int i = 0; i < n; ++i)
        {
            auto expected = x[(size_t) i];
            for (const auto a : amounts)
                expected = (1.0f - a) * expected + SaturationCurves::clipCascade (a * expected);

            const auto expectedCurve = SaturationCurves::stageCurve (0.7f * x[(size_t) i]);
            // NaN propagates through the blend. NaN never compares equal, so for those samples
            // only NaN-ness is checked.
            if (std::isnan (expected))
            {
                EXPECT_TRUE (std::isnan (clipped[(size_t) i]));
                // pairSecond is reversed, so sample i of x sits at n - 1 - i.
                EXPECT_TRUE (std::isnan (pairFirst[(size_t) i]) && std::isnan (pairSecond[(size_t) (n - 1 - i)]));
                EXPECT_TRUE (std::isnan (curve[(size_t) i]));
                continue;
            }
            EXPECT_EQ (clipped[(size_t) i], expected) << "n " << n << ", sample " << i;
            EXPECT_EQ (pairFirst[(size_t) i], expected) << "n " << n << ", sample " << i;
            EXPECT_EQ (pairSecond[(size_t) (n - 1 - i)], expected) << "n " << n << ", sample " << i;
            EXPECT_EQ (curve[(size_t) i], expectedCurve) << "n " << n << ", sample " << i;
        }
    }
}

TEST (SaturationStage, BlockAndInterleavedRenderingMatchPerSampleRendering)
{
    // Both cascade modes are run with an amount of 0.6.
    for (const auto mode : { SaturationStage::clipCascade, SaturationStage::stageCascade })
    {
        constexpr int n = 300;
        SaturationStage perSample, block, interleaved;
        for (auto* s : { &perSample, &block, &interleaved })
        {
            s->prepare ({ 48000.0, 512, 2 });
            s->setCascadeMode (mode);
            s->setAmount (0.6f);
        }

        const auto left = testSignal (n, 1.5f);
        // Right has one more sample than left, but only the first n are rendered and compared.
        const auto right = testSignal (n + 1, 0.5f);

        // one channel after the other through one stage, and samples alternating between channels
        auto blockLeft = left, blockRight = right;
        block.renderBlock (blockLeft.data(), n);
        block.renderBlock (blockRight.data(), n);

        auto mixedLeft = left, mixedRight = right;
        float* channels[] = { mixedLeft.data(), mixedRight.data() };
        // renderInterleaved must treat the channels as if their samples alternated through one
        // stage, left then right for each index.
        interleaved.renderInterleaved (channels, 2, n);

        auto expectedLeft = left, expectedRight = right;
        for (auto& v : expectedLeft)
            perSample.render (v);
        for (int i = 0; i < n; ++i)
            perSample.render (expectedRight[(size_t) i]);

        // A fresh stage, because perSample already carries state from the sequential run.
        SaturationStage perSampleInterleaved;
        perSampleInterleaved.prepare ({ 48000.0, 512, 2 });
        perSampleInterleaved.setCascadeMode (mode);
        perSampleInterleaved.setAmount (0.6f);
        auto alternatingLeft = left, alternatingRight = right;
        for (int i = 0; i < n; ++i)
        {
            perSampleInterleaved.render (alternatingLeft[(size_t) i]);
            perSampleInterleaved.render (alternatingRight[(size_t) i]);
        }

        for (int i = 0; i < n; ++i)
        {
            // Exact equality: block and interleaved rendering must be bit-identical to per-sample
            // rendering.
            ASSERT_EQ (blockLeft[(size_t) i], expectedLeft[(size_t) i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (blockRight[(size_t) i], expectedRight[(size_t) i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (mixedLeft[(size_t) i], alternatingLeft[(size_t) i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (mixedRight[(size_t) i], alternatingRight[(size_t) i]) << "mode " << mode << ", sample " << i;
        }
    }
}

TEST (SaturationStage, TwoStagesTogetherGiveWhatEachGivesAlone)
{
    constexpr int n = 200;
    const auto makeStage = [] (SaturationStage::CascadeMode mode, float amount)
    {
        auto stage = std::make_unique<SaturationStage>();
        stage->prepare ({ 48000.0, 512, 2 });
        stage->setCascadeMode (mode);
        stage->setAmount (amount);
        return stage;
    };

    // both stateful, and one of them a clip cascade (which takes the separate path)
    for (const auto secondMode : { SaturationStage::stageCascade, SaturationStage::clipCascade })
    {
        // The together and alone pairs get identical settings, so any state shared between stages
        // during the combined call would make the outputs differ.
        auto firstTogether = makeStage (SaturationStage::stageCascade, 0.4f), secondTogether = makeStage (secondMode, 0.8f);
        auto firstAlone = makeStage (SaturationStage::stageCascade, 0.4f), secondAlone = makeStage (secondMode, 0.8f);

        // The four signals have different scales, and only their first n samples are rendered and
        // compared.
        auto a0 = testSignal (n, 1.0f), a1 = testSignal (n + 3, 2.0f), b0 = testSignal (n + 5, 0.7f), b1 = testSignal (n + 7, 1.3f);
        auto ea0 = a0, ea1 = a1, eb0 = b0, eb1 = b1;

        float* together[] = { a0.data(), a1.data() };
        float* togetherB[] = { b0.data(), b1.data() };
        SaturationStage::renderInterleavedTogether (*firstTogether, together, *secondTogether, togetherB, 2, n);

        float* alone[] = { ea0.data(), ea1.data() };
        float* aloneB[] = { eb0.data(), eb1.data() };
        firstAlone->renderInterleaved (alone, 2, n);
        secondAlone->renderInterleaved (aloneB, 2, n);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (a0[(size_t) i], ea0[(size_t) i]) << i;
            ASSERT_EQ (a1[(size_t) i], ea1[(size_t) i]) << i;
            ASSERT_EQ (b0[(size_t) i], eb0[(size_t) i]) << i;
            ASSERT_EQ (b1[(size_t) i], eb1[(size_t) i]) << i;
        }
    }
}
