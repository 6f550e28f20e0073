#pragma once

/** Marks a function that is built once per instruction set (AVX-512, AVX2 and the x86-64
    baseline) and picked for the running CPU when the library loads (GCC and Clang on x86-64).
    Files with such functions are built without fused multiply-adds, so every build gives the
    same samples. */
// ThreadSanitizer's runtime is not ready when the loader runs the choosers of such functions, so
// its builds keep the baseline build only
#if defined(__SANITIZE_THREAD__)
 #define VESSIN_NO_SIMD_DISPATCH 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define VESSIN_NO_SIMD_DISPATCH 1
 #endif
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && ! defined(VESSIN_NO_SIMD_DISPATCH)
 #define VESSIN_HAS_SIMD_DISPATCH 1
 #define VESSIN_DISPATCHED __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
 #define VESSIN_HAS_SIMD_DISPATCH 0
 #define VESSIN_DISPATCHED
#endif

#if VESSIN_HAS_SIMD_DISPATCH
/** Whether the running CPU has AVX-512's 32 vector registers in 128- and 256-bit form (for loops
    built for them with a target attribute, whose states fit no baseline register file). */
inline bool hasWideVectorRegisters() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl");
}
#endif
