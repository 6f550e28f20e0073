#pragma once

// Counts heap use on the audio thread. HeapCallCounter.cpp hooks the allocator of the executable it
// is linked into: in plain glibc builds it replaces the C allocation functions (the C++ operators
// new and delete call them too) with counting wrappers around the C library's own entry points; in
// sanitizer builds, whose allocators are their own, it installs the sanitizer's malloc and free
// hooks. Counting is on only for the thread that holds a HeapCallCounter.
namespace vessin::test
{
/** True when heap calls are counted in this build (the hook above is linked in and active). */
bool heapCallsAreCounted() noexcept;

/** Counts the heap calls made by this thread while it lives (one counter at a time). */
class HeapCallCounter
{
public:
    HeapCallCounter() noexcept;
    ~HeapCallCounter();

    /** Heap calls (allocations and releases) made by this thread so far. */
    long count() const noexcept;

    HeapCallCounter (const HeapCallCounter&) = delete;
    HeapCallCounter& operator= (const HeapCallCounter&) = delete;
};
} // namespace vessin::test
