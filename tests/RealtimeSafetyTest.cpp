#include "ProcessorTestSupport.h"

#include "support/HeapCallCounter.h"

#include <cstdlib>

using namespace vessin::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** Processes a block with the heap calls of this thread counted. */
long heapCallsDuring (TestProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    HeapCallCounter counter;
    p->processBlock (buffer, midi);
    return counter.count();
}
} // namespace

TEST (RealtimeSafety, CountingSeesTheAudioThreadsHeapCalls)
{
    if (! heapCallsAreCounted())
        GTEST_SKIP() << "heap calls are not counted in this build";
    // the volatile sink keeps the compiler from leaving out the allocations
    static void* volatile sink = nullptr;
    HeapCallCounter counter;
    sink = new int[16];
    delete[] static_cast<int*> (sink);
    sink = std::malloc (16);
    std::free (sink);
    EXPECT_EQ (counter.count(), 4);
}

TEST (RealtimeSafety, ProcessBlockNeverTouchesTheHeap)
{
    if (! heapCallsAreCounted())
        GTEST_SKIP() << "heap calls are not counted in this build";

    struct Case
    {
        bool stereo, overdrive, afterFilters, sideChain;
        float x2, type;
    };

    std::vector<Case> cases;
    for (const bool stereo : { true, false })
        for (const bool overdrive : { false, true })
            for (const bool afterFilters : { false, true })
                for (const bool sideChain : { false, true })
                    for (const auto& [x2, type] : { std::pair { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 1.0f, 2.0f } })
                        cases.push_back ({ stereo, overdrive, afterFilters, sideChain, x2, type });

    const auto input = makeNoise (4, 8192, 0.5f, 7);

    for (auto& c : cases)
    {
        const auto name = juce::String (c.stereo ? "stereo" : "mono") + (c.overdrive ? ", overdrive" : "")
                          + (c.afterFilters ? ", drive after the filters" : "") + (c.sideChain ? ", side-chain" : "")
                          + ", x2 " + juce::String (c.x2) + ", type " + juce::String (c.type);

        TestProcessor p;
        const auto main = c.stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        ASSERT_TRUE (p.setLayout (main, main));
        p.set (Param::overdrive, c.overdrive ? 1.0f : 0.0f);
        p.set (Param::drivePosition, c.afterFilters ? 1.0f : 0.0f);
        p.set (Param::sideChain, c.sideChain ? 1.0f : 0.0f);
        p.set (Param::oversampling, c.x2);
        p.set (Param::oversamplingType, c.type);
        // everything else that runs only when switched on
        p.set ({ { Param::followerOneOn, 1 }, { Param::followerTwoOn, 1 }, { Param::followerOneAmount, 0.5f }, { Param::followerTwoAmount, -0.5f }, { Param::mu, 1 }, { Param::stepped, 1 }, { Param::bandOneOn, 1 }, { Param::bandTwoOn, 1 }, { Param::bandTwoRange, 1 }, { Param::drive, 0.7f }, { Param::wetDelay, 20 }, { Param::mix, 0.3f } });
        p.prepare (rate, block);

        const auto channels = p->getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, 8192);
        long calls = 0;

        for (int k = 0; k < 40; ++k)
        {
            // drift about every other block; a bypass round trip and an A/B dip on the way
            p.clockMs += 1500;
            if (k == 10)
                p.set (Param::effectOn, 0.0f);
            if (k == 12)
                p.set (Param::effectOn, 1.0f);
            if (k == 20)
                p->triggerABSwitch();

            // host blocks of the prepared size, larger than prepared, empty, and one of a single
            // channel (the next ones take all their channels again)
            const auto n = k == 30 ? 8192 : (k == 31 ? 0 : block);
            buffer.setSize (k == 32 ? 1 : channels, n, false, false, true);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, n);

            calls += heapCallsDuring (p, buffer);
        }

        EXPECT_EQ (calls, 0) << name;
    }
}

TEST (RealtimeSafety, OversamplingChangesTakeEffectWithoutTheHeap)
{
    if (! heapCallsAreCounted())
        GTEST_SKIP() << "heap calls are not counted in this build";

    // every oversampler is prepared up front: switching on, off and between the types only
    // changes which one runs, in the very block that takes the change up
    TestProcessor p;
    p.prepare (rate, block);
    const auto input = makeNoise (2, block, 0.5f, 3);
    juce::AudioBuffer<float> buffer (2, block);

    const std::pair<float, float> steps[] = { { 1, 0 }, { 1, 1 }, { 1, 2 }, { 0, 2 }, { 1, 2 }, { 1, 0 }, { 0, 0 }, { 1, 1 } };
    for (const auto& [on, type] : steps)
    {
        p.set (Param::oversampling, on);
        p.set (Param::oversamplingType, type);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, block);
        EXPECT_EQ (heapCallsDuring (p, buffer), 0) << "oversampling " << on << ", type " << type;
        EXPECT_EQ (p->getLatencySamples() > 0, on != 0.0f) << "the latency is reported at once";
    }
}
