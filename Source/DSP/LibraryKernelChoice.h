#pragma once

#include "VectorDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

/** Which kernel a law that copies a C library function in vector lanes runs on this machine.

    The library picks a build of such a function for the CPU: one with fused multiply-adds where
    the CPU has FMA and AVX2, one for FMA4 where it has FMA4, and elsewhere one with separate
    products and sums. A law's lanes copy the first and the last. It runs the copy of the build the
    library picks if that gives the library's bits for levels where the builds differ, and
    otherwise the library per level; the check also finds a C library with another function, and
    one whose choice is masked (GLIBC_TUNABLES). Laws choose when the library loads, so that the
    audio thread never runs the check.
*/
namespace LibraryKernelChoice
{
/** A law over a run of levels (double or float), in place. */
template <typename Law, typename Level = double>
using Kernel = void (*) (Level*, int, const Law&) noexcept;

/** Whether a kernel gives the same bits as another for each of a few levels. */
template <typename Law, typename Level, std::size_t n>
bool sameBits (Kernel<Law, Level> kernel, Kernel<Law, Level> reference, const Level (&levels)[n], const Law& law) noexcept
{
    Level ours[n], expected[n];
    std::copy (levels, levels + n, ours);
    std::copy (levels, levels + n, expected);
    kernel (ours, (int) n, law);
    reference (expected, (int) n, law);
    return std::memcmp (ours, expected, sizeof ours) == 0;
}

/** A law over a run of levels in vector lanes, a stretch at a time: `lane (level, outside)` gives
    a level's result and sets `outside` where the lanes cannot give the library's bits for it; a
    stretch with such a level is worked out again with perLevel. Always inlined, like the lane
    (mark it so), so that the builds calling it compile both for their instruction sets. */
template <typename Law, typename Level, typename Lane>
[[gnu::always_inline]] inline void inStretches (Level* levels, int n, const Law& law, Kernel<Law, Level> perLevel, Lane lane) noexcept
{
    constexpr int stretch = 256;
    for (int start = 0; start < n; start += stretch)
    {
        const int count = std::min (stretch, n - start);
        Level* const run = levels + start;
        Level results[stretch];
        int anyOutside = 0;
        for (int i = 0; i < count; ++i)
        {
            bool outside;
            results[i] = lane (run[i], outside);
            anyOutside |= (int) outside;
        }

        if (anyOutside != 0)
            perLevel (run, count, law);
        else
            std::copy (results, results + count, run);
    }
}

#if VESSIN_HAS_SIMD_DISPATCH
/** The lanes that copy the build the C library picks for this CPU: fused where it has FMA and
    AVX2 (built for AVX-512 where it has that too), separate where it has neither FMA nor FMA4,
    none where it has FMA4 (whose build no lanes copy). */
enum class Lanes
{
    fused,
    fusedWide,
    separate,
    none
};

inline Lanes lanesForThisCpu() noexcept
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2"))
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl")
                   ? Lanes::fusedWide
                   : Lanes::fused;
    return __builtin_cpu_supports ("fma4") ? Lanes::none : Lanes::separate;
}

template <typename Law, typename Level = double>
struct Kernels
{
    Kernel<Law, Level> fused, fusedWide, separate, perLevel; // fusedWide: the fused lanes built for AVX-512
};

/** The lanes that copy the library's build for this CPU if they give its bits for the checked
    levels, otherwise perLevel. */
template <typename Law, typename Level, std::size_t n>
Kernel<Law, Level> choose (const Kernels<Law, Level>& kernels, const Level (&checkedLevels)[n], const Law& checkedLaw) noexcept
{
    Kernel<Law, Level> lanes = kernels.perLevel;
    switch (lanesForThisCpu())
    {
        case Lanes::fused:     lanes = kernels.fused; break;
        case Lanes::fusedWide: lanes = kernels.fusedWide; break;
        case Lanes::separate:  lanes = kernels.separate; break;
        case Lanes::none:      break;
    }
    return sameBits (lanes, kernels.perLevel, checkedLevels, checkedLaw) ? lanes : kernels.perLevel;
}

/** Defines a law's lane builds, fusedLanes, fusedWideLanes and separateLanes, each running the law's
    `inLanes<fused> (levels, n, law)` compiled for its instruction sets, and `lawKernels()`, which
    gives them with the law's perLevel. */
 #define VESSIN_LIBRARY_LANES(Level, Law)                                                                                      \
    __attribute__ ((target ("avx2,fma"))) void fusedLanes (Level* levels, int n, const Law& law) noexcept                     \
    {                                                                                                                          \
        inLanes<true> (levels, n, law);                                                                                        \
    }                                                                                                                          \
    __attribute__ ((target ("avx512f,avx512dq,avx512vl,avx2,fma"))) void fusedWideLanes (Level* levels, int n, const Law& law) noexcept \
    {                                                                                                                          \
        inLanes<true> (levels, n, law);                                                                                        \
    }                                                                                                                          \
    VESSIN_DISPATCHED void separateLanes (Level* levels, int n, const Law& law) noexcept                                       \
    {                                                                                                                          \
        inLanes<false> (levels, n, law);                                                                                       \
    }                                                                                                                          \
    LibraryKernelChoice::Kernels<Law, Level> lawKernels() noexcept { return { &fusedLanes, &fusedWideLanes, &separateLanes, &perLevel }; }
#else
template <typename Law, typename Level = double>
struct Kernels
{
    Kernel<Law, Level> perLevel;
};

/** Without builds for several instruction sets: perLevel. */
template <typename Law, typename Level, std::size_t n>
Kernel<Law, Level> choose (const Kernels<Law, Level>& kernels, const Level (&)[n], const Law&) noexcept
{
    return kernels.perLevel;
}

 #define VESSIN_LIBRARY_LANES(Level, Law) \
    LibraryKernelChoice::Kernels<Law, Level> lawKernels() noexcept { return { &perLevel }; }
#endif
} // namespace LibraryKernelChoice
