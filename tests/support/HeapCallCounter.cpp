/*
 * Counts heap calls made on a thread while it holds a HeapCallCounter, by hooking the allocator.
 * Sanitizer builds register malloc and free hooks with the sanitizer runtime. Other glibc builds
 * define the C allocation functions themselves, each forwarding to the C library's __libc_ entry
 * point. Every hook calls noteHeapCall, which adds to one process-wide atomic only when the
 * calling thread's flag is set; the counter's constructor zeroes that total and sets the flag, and
 * its destructor clears the flag. Builds with neither hook count nothing, which
 * heapCallsAreCounted reports.
 */
#include "HeapCallCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Compilers announce sanitizers through different macros, so both forms are checked.
#define VESSIN_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESSIN_SANITIZER_ALLOCATOR 1
#endif

#if defined(VESSIN_SANITIZER_ALLOCATOR)
#include <sanitizer/allocator_interface.h>
#define VESSIN_HEAP_HOOK_SANITIZER 1
#elif defined(__GLIBC__)
#define VESSIN_HEAP_HOOK_LIBC 1
#endif

namespace
{
std::atomic<long> heapCalls { 0 };
// Kept per thread, so calls made by other threads never add to the total while one thread is being
// measured.
thread_local bool countHeapCalls = false;

inline void noteHeapCall() noexcept
{
    if (countHeapCalls)
        heapCalls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if VESSIN_HEAP_HOOK_SANITIZER
namespace
{
void onMalloc (const volatile void*, size_t) { noteHeapCall(); }
void onFree (const volatile void*) { noteHeapCall(); }

// installed before main; the sanitizer runtime allows a few hooks side by side (libFuzzer has its own)
const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree) != 0;
} // namespace
#endif

#if VESSIN_HEAP_HOOK_LIBC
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
        // free of a null pointer does nothing, so it is not counted as a heap call.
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
        // posix_memalign reports failure through its return value rather than through errno.
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif

namespace vessin::test
{
bool heapCallsAreCounted() noexcept
{
#if VESSIN_HEAP_HOOK_SANITIZER
    return hooksInstalled;
#elif VESSIN_HEAP_HOOK_LIBC
    return true;
#else
    return false;
#endif
}

HeapCallCounter::HeapCallCounter() noexcept
{
    // The shared total is zeroed here, so count reports only the calls made since this counter was
    // made; a second live counter would reset the first one's total.
    heapCalls = 0;
    countHeapCalls = true;
}

HeapCallCounter::~HeapCallCounter() { countHeapCalls = false; }

long HeapCallCounter::count() const noexcept { return heapCalls.load(); }
} // namespace vessin::test
