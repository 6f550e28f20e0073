#include "DSP/SaturationCurves.h"
#include "DSP/SaturationStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// uniform noise of the given peak
std::vector<float> testSignal (int n, float scale)
{
    std::vector<float> x ((size_t) n);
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
    for (const auto v : { -3.0f, -1.0f, -0.5f, -0.01f, 0.0f, 0.2f, 0.7f, 1.0f, 10.0f })
    {
        double a = juce::jlimit (-1.0, 1.0, (double) v);
        for (int pass = 0; pass < 3; ++pass)
            a = 1.5 * a - 0.5 * a * a * a;
        EXPECT_NEAR (SaturationCurves::clipCascade (v), a * gain, 4.0e-7) << v;
    }
}

TEST (SaturationCurves, BlocksGiveTheSamplesOfThePerSampleCurves)
{
    // every build of the block functions must agree with the per-sample ones, also in odd lengths
    // and where a sample is huge or not a number
    for (const auto n : { 1, 7, 64, 513 })
    {
        auto x = testSignal (n, 3.0f);
        x[(size_t) n / 2] = 2.0e4f;
        if (n > 2)
            x[1] = std::numeric_limits<float>::quiet_NaN();

        const float amounts[] = { 0.8f, 0.3f, 1.0f };
        auto clipped = x;
        SaturationCurves::blendClipCascades (clipped.data(), n, amounts, 3);

        std::vector<float> curve ((size_t) n);
        SaturationCurves::stageCurves (x.data(), curve.data(), n, 0.7f);

        for (int i = 0; i < n; ++i)
        {
            auto expected = x[(size_t) i];
            for (const auto a : amounts)
                expected = (1.0f - a) * expected + SaturationCurves::clipCascade (a * expected);

            const auto expectedCurve = SaturationCurves::stageCurve (0.7f * x[(size_t) i]);
            if (std::isnan (expected))
            {
                EXPECT_TRUE (std::isnan (clipped[(size_t) i]));
                EXPECT_TRUE (std::isnan (curve[(size_t) i]));
                continue;
            }
            EXPECT_EQ (clipped[(size_t) i], expected) << "n " << n << ", sample " << i;
            EXPECT_EQ (curve[(size_t) i], expectedCurve) << "n " << n << ", sample " << i;
        }
    }
}

TEST (SaturationStage, BlockAndInterleavedRenderingMatchPerSampleRendering)
{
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
        const auto right = testSignal (n + 1, 0.5f);

        // one channel after the other through one stage, and samples alternating between channels
        auto blockLeft = left, blockRight = right;
        block.renderBlock (blockLeft.data(), n);
        block.renderBlock (blockRight.data(), n);

        auto mixedLeft = left, mixedRight = right;
        float* channels[] = { mixedLeft.data(), mixedRight.data() };
        interleaved.renderInterleaved (channels, 2, n);

        auto expectedLeft = left, expectedRight = right;
        for (auto& v : expectedLeft)
            perSample.render (v);
        for (int i = 0; i < n; ++i)
            perSample.render (expectedRight[(size_t) i]);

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
            ASSERT_EQ (blockLeft[(size_t) i], expectedLeft[(size_t) i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (blockRight[(size_t) i], expectedRight[(size_t) i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (mixedLeft[(size_t) i], alternatingLeft[(size_t) i]) << "mode " << mode << ", sample " << i;
            ASSERT_EQ (mixedRight[(size_t) i], alternatingRight[(size_t) i]) << "mode " << mode << ", sample " << i;
        }
    }
}
