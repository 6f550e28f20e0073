#include "ProcessorTestSupport.h"

#include <atomic>
#include <cstdlib>

// Counts heap use on the audio thread: this file replaces the C allocation functions of the test
// executable (the C++ operators new and delete call them too) with counting wrappers around the C
// library's own entry points. Counting is on only for the thread that is inside processBlock.
// The sanitizers bring their own allocators, so the wrappers are left out of sanitizer builds.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VESSIN_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VESSIN_COUNT_ALLOCATIONS 0
#endif
#endif
#if ! defined(VESSIN_COUNT_ALLOCATIONS) && defined(__GLIBC__)
#define VESSIN_COUNT_ALLOCATIONS 1
#endif
#ifndef VESSIN_COUNT_ALLOCATIONS
#define VESSIN_COUNT_ALLOCATIONS 0
#endif

namespace
{
std::atomic<long> heapCalls { 0 };
thread_local bool countHeapCalls = false;

inline void noteHeapCall() noexcept
{
    if (countHeapCalls)
        heapCalls.fetch_add (1, std::memory_order_relaxed);
}

/** Counts the heap calls made by this thread while it lives. */
struct HeapCallCounter
{
    HeapCallCounter()
    {
        heapCalls = 0;
        countHeapCalls = true;
    }
    ~HeapCallCounter() { countHeapCalls = false; }
    long count() const { return heapCalls.load(); }
};
} // namespace

#if VESSIN_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        noteHeapCall();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteHeapCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size)
    {
        noteHeapCall();
        return __libc_realloc (block, size);
    }

    void free (void* block)
    {
        if (block != nullptr)
            noteHeapCall();
        __libc_free (block);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteHeapCall();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif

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
#if ! VESSIN_COUNT_ALLOCATIONS
    GTEST_SKIP() << "heap calls are counted only in plain glibc builds";
#endif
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
#if ! VESSIN_COUNT_ALLOCATIONS
    GTEST_SKIP() << "heap calls are counted only in plain glibc builds";
#endif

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
        p.set (Param::overdrv, c.overdrive ? 1.0f : 0.0f);
        p.set (Param::drvpos, c.afterFilters ? 1.0f : 0.0f);
        p.set (Param::sidechain, c.sideChain ? 1.0f : 0.0f);
        p.set (Param::x2, c.x2);
        p.set (Param::oversampletype, c.type);
        // everything else that runs only when switched on
        p.set ({ { Param::env1onoff, 1 }, { Param::env2onoff, 1 }, { Param::amount, 0.5f }, { Param::amount2, -0.5f }, { Param::mubtn, 1 }, { Param::stepped, 1 }, { Param::rio1, 1 }, { Param::rio2, 1 }, { Param::range2, 1 }, { Param::drive, 0.7f }, { Param::wetdly, 20 }, { Param::mix, 0.3f } });
        p.prepare (rate, block);

        const auto channels = p->getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (channels, 8192);
        long calls = 0;

        for (int k = 0; k < 40; ++k)
        {
            // drift about every other block; a bypass round trip and an A/B dip on the way
            p.clockMs += 1500;
            if (k == 10)
                p.set (Param::onoff, 0.0f);
            if (k == 12)
                p.set (Param::onoff, 1.0f);
            if (k == 20)
                p->triggerABSwitch();

            // host blocks of the prepared size, larger than prepared, and empty
            const auto n = k == 30 ? 8192 : (k == 31 ? 0 : block);
            buffer.setSize (channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, n);

            calls += heapCallsDuring (p, buffer);
        }

        EXPECT_EQ (calls, 0) << name;
    }
}
