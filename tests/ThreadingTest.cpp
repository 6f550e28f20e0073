#include "ProcessorTestSupport.h"

#include <atomic>
#include <thread>

using namespace vessin::test;

// Run under ThreadSanitizer as well: the processor's cross-thread values must be free of data races.
TEST (Threading, ParametersChangeWhileTheAudioThreadRuns)
{
    constexpr int block = 256, blocks = 3000;
    TestProcessor p;
    p.set (Param::followerOneOn, 1.0f);
    p.set (Param::followerTwoOn, 1.0f);
    p.prepare (48000.0, block);

    std::atomic<bool> done { false };
    std::atomic<int> nonFinite { 0 }, blocksDone { 0 };

    // the host's audio thread: every block under the callback lock, as the plug-in wrappers do
    std::thread audio ([&]
                       {
        auto buffer = makeNoise (4, block, 0.5f, 1);
        const auto input = buffer;
        juce::MidiBuffer midi;
        for (int k = 0; k < blocks; ++k)
        {
            buffer.makeCopyOf (input, true);
            {
                const juce::ScopedLock lock (p->getCallbackLock());
                p->processBlock (buffer, midi);
            }
            for (int ch = 0; ch < 2; ++ch)
                if (! std::isfinite (buffer.getMagnitude (ch, 0, block)))
                    ++nonFinite;
            // the drift runs too: its clock is read on this thread only
            p.clockMs += 700;
            ++blocksDone;
        }
        done = true; });

    // automation and the editor: every parameter, random values, from two threads
    const auto changeParameters = [&] (juce::int64 seed)
    {
        juce::Random random (seed);
        auto& all = p->getParameters();
        while (! done)
        {
            auto* parameter = all[random.nextInt (all.size())];
            parameter->setValueNotifyingHost (random.nextFloat());
            std::this_thread::yield();
        }
    };
    std::thread automation (changeParameters, 2), editor (changeParameters, 3);

    // the LED rings' timer reads the envelope positions
    std::thread leds ([&]
                      {
        float sum = 0.0f;
        while (! done)
        {
            sum += p->getLowcutEnvValue() + p->getHighcutEnvValue() + p->getBP1EnvValue() + p->getBP2EnvValue();
            sum += p->getEnvelopeValue (1) + p->getEnvelopeValue (2);
            std::this_thread::yield();
        }
        juce::ignoreUnused (sum); });

    audio.join();
    automation.join();
    editor.join();
    leds.join();

    EXPECT_EQ (blocksDone.load(), blocks);
    EXPECT_EQ (nonFinite.load(), 0);
}
