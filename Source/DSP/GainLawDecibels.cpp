#include "DSP/GainLawDecibels.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/LibraryLog10.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace
{
using GainLawDecibels::Law;

inline double atLeastMinus100 (double dB) noexcept { return dB < -100.0 ? -100.0 : dB; }

void perLevel (double* levels, int n, const Law& law) noexcept
{
    for (int i = 0; i < n; ++i)
        levels[i] = GainLawDecibels::fromLevel (levels[i], law);
}

// The law with the library's log10 taken in vector lanes; levels above the threshold outside the
// lanes' range (infinite, not a number) send their stretch to the library itself. Always inlined,
// so that the builds below compile it for their instruction sets.
template <bool fused>
[[gnu::always_inline]] inline void inLanes (double* levels, int n, const Law& law) noexcept
{
    const double scale = law.exponent * 20.0;
    LibraryKernelChoice::inStretches (levels, n, law, &perLevel, [&law, scale] (double level, bool& outside) __attribute__ ((always_inline))
    {
        const double logarithm = LibraryLog10::log10<fused> (level * law.thresholdInverse, outside);
        const bool below = level < law.threshold;
        outside = outside && ! below;
        return atLeastMinus100 (below ? 0.0 : scale * logarithm);
    });
}

#if VESSIN_HAS_SIMD_DISPATCH
__attribute__ ((target ("avx2,fma"))) void fusedLanes (double* levels, int n, const Law& law) noexcept
{
    inLanes<true> (levels, n, law);
}

__attribute__ ((target ("avx512f,avx512dq,avx512vl,avx2,fma"))) void fusedWideLanes (double* levels, int n, const Law& law) noexcept
{
    inLanes<true> (levels, n, law);
}

VESSIN_DISPATCHED
void separateLanes (double* levels, int n, const Law& law) noexcept
{
    inLanes<false> (levels, n, law);
}
#endif

using Kernel = LibraryKernelChoice::Kernel<Law>;

// Levels whose dB tell the library's builds apart
constexpr double checkedLevels[] = {
    // the two builds of the logarithm differ in its interval path
    0x1.e601a0a75ea69p+6,
    0x1.4bd1638d1f756p+0,
    0x1.d87a3bcb2f915p+7,
    0x1.1f9def5517a43p+0,
    // and in its path near 1
    0x1.04d19e721ee42p+0,
    0x1.036ecf834437fp+0,
    0x1.046fe4641c685p+0,
    0x1.03ea97e1b91c4p+0,
    // the fused build differs from one whose log10 fuses its own first sum as well
    0x1.e94086394a8ebp+1,
    0x1.22b6d2cc085c5p+2,
    0x1.936e7b849c546p+4,
    // 1 and the double below it
    1.0,
    0x1.fffffffffffffp-1
};

// the kernel for this machine, checked on first use (see LibraryKernelChoice)
Kernel chosenKernel() noexcept
{
#if VESSIN_HAS_SIMD_DISPATCH
    static const auto chosen = LibraryKernelChoice::choose<Law> ({ &fusedLanes, &fusedWideLanes, &separateLanes, &perLevel }, checkedLevels, Law { 0.0, 1.0, 1.0 });
    return chosen;
#else
    return &perLevel;
#endif
}

// chosen when the library loads, so that the audio thread never runs the check
[[maybe_unused]] const Kernel kernelChosenAtLoad = chosenKernel();
} // namespace

namespace GainLawDecibels
{
double fromLevel (double level, const Law& law) noexcept
{
    return atLeastMinus100 (level < law.threshold ? 0.0 : law.exponent * 20.0 * std::log10 (level * law.thresholdInverse));
}

void fromLevels (double* levels, int numLevels, const Law& law) noexcept
{
    chosenKernel() (levels, numLevels, law);
}

bool worksInLanes() noexcept { return chosenKernel() != &perLevel; }
} // namespace GainLawDecibels
