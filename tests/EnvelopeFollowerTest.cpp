#include "ProcessorTestSupport.h"

using namespace vessin::test;

namespace
{
constexpr double rate = 44100.0;
constexpr int block = 512;

using Smoother = FilterSetVessinAudioProcessor::SmootherIndex;

/** A steady level in dBFS: a constant keeps the followers in their attack phase (the level is
    always above the rising envelope), so the release-phase flag stays off. */
void runLevel (TestProcessor& p, double levelDb, int blocks, bool sideChainOnly = false)
{
    const auto x = (float) juce::Decibels::decibelsToGain (levelDb, -200.0);
    juce::AudioBuffer<float> b (4, block);
    for (int k = 0; k < blocks; ++k)
    {
        b.clear();
        for (int ch = sideChainOnly ? 2 : 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (b.getWritePointer (ch), x, block);
        p.process (b);
    }
}

constexpr int oneSecond = (int) (rate / block);

struct EnvelopeFollowerLevels : ::testing::Test
{
    void prepare() { p.prepare (rate, block); }
    TestProcessor p;
};
} // namespace

//==============================================================================
TEST (EnvelopeFollower, TargetsPerRouteAndAmount)
{
    struct Case
    {
        const char* name;
        int follower;
        bool cutRoute; // follower 1: the low cut; follower 2: the high cut
        float base, amount, stepped;
        double levelDb; // the threshold is -50 dB
        float applied;
    };

    const Case cases[] = {
        // a band moves by amount · 10000 Hz · e, e = min (envelope value, 10) / 10
        { "band 1, full envelope", 1, false, 1000, 0.5f, 0, -20, 6000 },
        { "band 1, clamped", 1, false, 15000, 1.0f, 0, -20, 20000 },
        { "band 1, half envelope", 1, false, 1000, 0.5f, 0, -45, 1000 + 0.49990f * 5000 },
        { "band 2, negative amount", 2, false, 1000, -0.05f, 0, -20, 500 },
        // the low cut: b + 5000 · amount · e^0.95 when positive, b + e · 10000 · amount otherwise
        { "low cut, positive", 1, true, 100, 0.2f, 0, -20, 1100 },
        { "low cut, negative", 1, true, 1000, -0.05f, 0, -20, 500 },
        { "low cut, zero counts as negative", 1, true, 1000, 0.0f, 0, -20, 1000 },
        { "low cut, stepped 90 Hz to 100 Hz", 1, true, 40, 0.01f, 1, -20, 100 },
        { "low cut, unstepped 90 Hz", 1, true, 40, 0.01f, 0, -20, 90 },
        // the high cut: b + e · 15000 · amount when positive; when negative, with m = top / b
        // = 20000 / 5000 = 4 below 9 (the control's top at 44.1 kHz): b + e · (20 / m + 9) · 2000 · amount
        { "high cut, positive", 2, true, 5000, 0.3f, 0, -20, 9500 },
        { "high cut, negative", 2, true, 5000, -0.1f, 0, -20, 5000 - (20.0f / 4.0f + 9.0f) * 200 },
        { "high cut, stepped", 2, true, 5000, 0.3f, 1, -20, 10000 },
    };

    for (auto& c : cases)
    {
        TestProcessor p;
        const bool one = c.follower == 1;
        const auto frequency = one ? (c.cutRoute ? Param::lowCutFrequency : Param::bandOneFrequency) : (c.cutRoute ? Param::highCutFrequency : Param::bandTwoFrequency);
        p.set (one ? Param::followerOneOn : Param::followerTwoOn, 1.0f);
        p.set (one ? Param::followerOneRoute : Param::followerTwoRoute, one == c.cutRoute ? 0.0f : 1.0f);
        p.set (one ? Param::followerOneAttack : Param::followerTwoAttack, one ? 1900.0f : 2900.0f); // 100 ms
        p.set (one ? Param::followerOneAmount : Param::followerTwoAmount, c.amount);
        p.set (Param::stepped, c.stepped);
        p.set (frequency, c.base);
        p.prepare (rate, block);

        runLevel (p, c.levelDb, 2 * oneSecond);

        const auto applied = frequency == Param::lowCutFrequency   ? p->getLastAppliedLowCut()
                             : frequency == Param::highCutFrequency ? p->getLastAppliedHighCut()
                             : frequency == Param::bandOneFrequency  ? p->getLastAppliedBandOne()
                                                        : p->getLastAppliedBandTwo();
        EXPECT_NEAR (applied, c.applied, 0.5f) << c.name;
        EXPECT_FALSE (p->getFollower (c.follower).isReleasing()) << c.name;
    }
}

TEST_F (EnvelopeFollowerLevels, EnvelopeValueIsTheAverageGainReduction)
{
    p.set (Param::followerOneAttack, 1900.0f);
    prepare();

    // 30 dB above the threshold at ratio 5000: 30 · (1 - 1/5000) dB of gain reduction
    runLevel (p, -20.0, 2 * oneSecond);
    EXPECT_NEAR (p->getEnvelopeValue (1), 30.0f * (1.0f - 1.0f / 5000.0f), 0.01f);

    // the Mu compressors (-30 dB, ratio 80) hold the detector near -30 dB first
    p.set (Param::followerOneRelease, 5.0f);
    p.set (Param::mu, 1.0f);
    runLevel (p, -20.0, oneSecond);
    EXPECT_NEAR (p->getEnvelopeValue (1), (20.0f + 10.0f / 80.0f) * (1.0f - 1.0f / 5000.0f), 0.05f);
}

TEST_F (EnvelopeFollowerLevels, DetectorReadsTheSideChainWhenAskedWithItsLevelTrim)
{
    p.set (Param::followerOneAttack, 1900.0f);
    p.set (Param::followerTwoAttack, 2900.0f);
    prepare();

    // side-chain alone: the followers hear nothing until the side-chain is chosen
    runLevel (p, -20.0, oneSecond / 2, true);
    EXPECT_EQ (p->getEnvelopeValue (1), 0.0f);

    p.set (Param::sideChain, 1.0f);
    runLevel (p, -20.0, 2 * oneSecond, true);
    EXPECT_NEAR (p->getEnvelopeValue (1), 30.0f, 0.1f);

    // each follower's level trim: -12 dB moves follower 2 to 18 dB of reduction
    p.set (Param::followerTwoLevel, -12.0f);
    runLevel (p, -20.0, 2 * oneSecond, true);
    EXPECT_NEAR (p->getEnvelopeValue (2), 18.0f, 0.1f);
    EXPECT_NEAR (p->getEnvelopeValue (1), 30.0f, 0.1f);
}

TEST_F (EnvelopeFollowerLevels, ReleasePhaseHoldsTheBaseFrequency)
{
    p.set (Param::followerOneOn, 1.0f);
    p.set (Param::followerOneRoute, 1.0f);
    p.set (Param::followerOneAttack, 1900.0f);
    p.set (Param::followerOneAmount, 0.5f);
    p.set (Param::bandOneFrequency, 1000.0f);
    prepare();
    const auto base = p->getParameterValue (Param::bandOneFrequency);

    runLevel (p, -20.0, 2 * oneSecond);
    ASSERT_NEAR (p->getLastAppliedBandOne(), base + 5000.0f, 0.5f);

    // the level falls: the envelope decays slowly (release 1900 ms) and stays far above 10 dB,
    // but in its release phase the follower sends the band back to its base at the band's speed
    runLevel (p, -34.0, 23); // the target changes in the first block, then 22 steps
    EXPECT_TRUE (p->getFollower (1).isReleasing());
    EXPECT_GT (p->getEnvelopeValue (1), 10.0f);
    EXPECT_EQ (p->getLastAppliedBandOne(), base);
}

TEST (EnvelopeFollower, RampLengthsAt44k)
{
    struct Case
    {
        const char* name;
        Settings settings;
        Smoother smoother;
        int steps;
    };

    const Case cases[] = {
        { "followers off", {}, Smoother::lowCutSmootherIndex, 4 },
        { "followers off", {}, Smoother::bandTwoSmootherIndex, 4 },
        { "band 1 at speed 3.0", { { Param::followerOneOn, 1 }, { Param::followerOneSpeed, 0.0015f } }, Smoother::bandOneSmootherIndex, 22 },
        { "band 1 at speed 1.0", { { Param::followerOneOn, 1 }, { Param::followerOneSpeed, 0.0011f } }, Smoother::bandOneSmootherIndex, 39 },
        { "the low cut beside a followed band", { { Param::followerOneOn, 1 } }, Smoother::lowCutSmootherIndex, 4 },
        { "low cut", { { Param::followerOneOn, 1 }, { Param::followerOneRoute, 0 } }, Smoother::lowCutSmootherIndex, 22 },
        { "low cut with Mu", { { Param::followerOneOn, 1 }, { Param::followerOneRoute, 0 }, { Param::mu, 1 } }, Smoother::lowCutSmootherIndex, 35 },
        { "high cut", { { Param::followerTwoOn, 1 }, { Param::followerTwoSpeed, 0.0015f } }, Smoother::highCutSmootherIndex, 13 },
        { "high cut with Mu", { { Param::followerTwoOn, 1 }, { Param::mu, 1 } }, Smoother::highCutSmootherIndex, 35 },
        { "band 2", { { Param::followerTwoOn, 1 }, { Param::followerTwoRoute, 0 } }, Smoother::bandTwoSmootherIndex, 22 },
    };

    for (auto& c : cases)
    {
        // set before and after preparation: both paths give the same lengths
        TestProcessor before, after;
        before.set (c.settings);
        before.prepare (rate, block);
        after.prepare (rate, block);
        after.setAndApply (c.settings);

        EXPECT_EQ (before->getSmootherRampLength (c.smoother), c.steps) << c.name;
        EXPECT_EQ (after->getSmootherRampLength (c.smoother), c.steps) << c.name;
    }
}

TEST (EnvelopeFollower, ReadOutRanges)
{
    using Getter = float (FilterSetVessinAudioProcessor::*)() const;

    struct Case
    {
        const char* name;
        Settings settings;
        Getter getter;
        float expected;
    };

    const Getter lowCut = &FilterSetVessinAudioProcessor::getLowcutEnvValue;
    const Getter highCut = &FilterSetVessinAudioProcessor::getHighcutEnvValue;
    const Getter bandOne = &FilterSetVessinAudioProcessor::getBP1EnvValue;
    const Getter bandTwo = &FilterSetVessinAudioProcessor::getBP2EnvValue;

    const Case cases[] = {
        { "low cut at its minimum", { { Param::lowCutFrequency, 20 } }, lowCut, 0.0f },
        { "low cut halfway", { { Param::lowCutFrequency, 3760 } }, lowCut, 0.5f },
        { "high cut halfway to its top (20 kHz at 44.1 kHz)", { { Param::highCutFrequency, 10020 } }, highCut, 0.5f },
        { "band without range", { { Param::bandOneFrequency, 10010 } }, bandOne, 0.5f },
        { "band in x1", { { Param::bandOneFrequency, 110 }, { Param::bandOneRangeOn, 1 }, { Param::bandOneRange, 0 } }, bandOne, 0.5f },
        { "band in x10 at 200 Hz", { { Param::bandOneFrequency, 200 }, { Param::bandOneRangeOn, 1 }, { Param::bandOneRange, 1 } }, bandOne, 0.0f },
        { "band in x10 at 2000 Hz", { { Param::bandOneFrequency, 2000 }, { Param::bandOneRangeOn, 1 }, { Param::bandOneRange, 1 } }, bandOne, 1.0f },
        { "band in x10 above", { { Param::bandOneFrequency, 5000 }, { Param::bandOneRangeOn, 1 }, { Param::bandOneRange, 1 } }, bandOne, 1.0f },
        { "band in x100 below", { { Param::bandTwoFrequency, 1000 }, { Param::bandTwoRangeOn, 1 }, { Param::bandTwoRange, 2 } }, bandTwo, 0.0f },
        { "band in x100", { { Param::bandTwoFrequency, 11000 }, { Param::bandTwoRangeOn, 1 }, { Param::bandTwoRange, 2 } }, bandTwo, 0.5f },
        // a followed low cut shows its smoothed value, stepped; an unfollowed one its base
        { "followed stepped low cut", { { Param::lowCutFrequency, 90 }, { Param::stepped, 1 }, { Param::followerOneOn, 1 }, { Param::followerOneRoute, 0 } }, lowCut, 80.0f / 7480.0f },
        { "unfollowed stepped low cut", { { Param::lowCutFrequency, 90 }, { Param::stepped, 1 } }, lowCut, 70.0f / 7480.0f },
    };

    for (auto& c : cases)
    {
        TestProcessor p;
        p.set (c.settings);
        p.prepare (rate, block);
        juce::AudioBuffer<float> b (2, block);
        b.clear();
        p.process (b);

        EXPECT_NEAR (((*p).*c.getter)(), c.expected, 1.0e-4f) << c.name;
    }
}

TEST (EnvelopeFollower, AmountSignsThresholdAndTimes)
{
    TestProcessor p;
    p.prepare (rate, block);

    for (auto [amount, sign] : { std::pair { -0.3f, -1 }, { 0.0f, -1 }, { 0.01f, 1 } })
    {
        p.setAndApply ({ { Param::followerOneAmount, amount }, { Param::followerTwoAmount, amount } });
        EXPECT_EQ (p->getEnvelopeSign (1), sign) << amount;
        EXPECT_EQ (p->getEnvelopeSign (2), sign) << amount;
        EXPECT_EQ (p->getFollower (1).getThresholdDb(), -50.0);
        EXPECT_EQ (p->getFollower (2).getThresholdDb(), -50.0);
    }

    // attack times count down from 2000 ms and 3000 ms; release times are the values themselves.
    // A fresh processor's followers start at the attack controls' lowest value, 0.25
    EXPECT_NEAR (p->getFollower (1).getAttack(), 1999.75, 1.0e-4);
    EXPECT_NEAR (p->getFollower (2).getAttack(), 2999.75, 1.0e-4);
    p.setAndApply ({ { Param::followerOneAttack, 1900.0f }, { Param::followerTwoAttack, 1900.0f } });
    EXPECT_NEAR (p->getFollower (1).getAttack(), 100.0, 1.0e-3);
    EXPECT_NEAR (p->getFollower (2).getAttack(), 1100.0, 1.0e-3);
    p.setAndApply ({ { Param::followerOneAttack, 0.25f }, { Param::followerTwoAttack, 0.25f } });
    EXPECT_NEAR (p->getFollower (1).getAttack(), 1999.75, 1.0e-4);
    EXPECT_NEAR (p->getFollower (2).getAttack(), 2999.75, 1.0e-4);
    p.setAndApply ({ { Param::followerOneRelease, 5.0f }, { Param::followerTwoRelease, 1900.0f } });
    EXPECT_NEAR (p->getFollower (1).getRelease(), 5.0, 1.0e-4);
    EXPECT_NEAR (p->getFollower (2).getRelease(), 1900.0, 1.0e-3);
    EXPECT_EQ (p->getFollower (1).getRatio(), 5000.0);
}
