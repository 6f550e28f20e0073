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
/** A law over a run of levels, in place. */
template <typename Law>
using Kernel = void (*) (double*, int, const Law&) noexcept;

/** Whether a kernel gives the same bits as another for each of a few levels. */
template <typename Law, std::size_t n>
bool sameBits (Kernel<Law> kernel, Kernel<Law> reference, const double (&levels)[n], const Law& law) noexcept
{
    double ours[n], expected[n];
    std::copy (levels, levels + n, ours);
    std::copy (levels, levels + n, expected);
    kernel (ours, (int) n, law);
    reference (expected, (int) n, law);
    return std::memcmp (ours, expected, sizeof ours) == 0;
}

#if VESSIN_HAS_SIMD_DISPATCH
template <typename Law>
struct Kernels
{
    Kernel<Law> fused, fusedWide, separate, perLevel; // fusedWide: the fused lanes built for AVX-512
};

/** The lanes that copy the library's build for this CPU if they give its bits for the checked
    levels, otherwise perLevel. */
template <typename Law, std::size_t n>
Kernel<Law> choose (const Kernels<Law>& kernels, const double (&checkedLevels)[n], const Law& checkedLaw) noexcept
{
    __builtin_cpu_init();
    Kernel<Law> lanes = kernels.perLevel;
    if (__builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2"))
        lanes = __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl")
                    ? kernels.fusedWide
                    : kernels.fused;
    else if (! __builtin_cpu_supports ("fma4"))
        lanes = kernels.separate;
    return sameBits (lanes, kernels.perLevel, checkedLevels, checkedLaw) ? lanes : kernels.perLevel;
}
#endif
} // namespace LibraryKernelChoice
