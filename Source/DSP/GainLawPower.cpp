#include "DSP/GainLawPower.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/LibraryPow.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>

namespace
{
using GainLawPower::Law;

void perLevel (double* levels, int n, const Law& law) noexcept
{
    for (int i = 0; i < n; ++i)
        levels[i] = GainLawPower::fromLevel (levels[i], law);
}

// The law with the library's pow taken in vector lanes; levels above the threshold outside the
// lanes' range (zero, subnormal, infinite, not a number, or a power the library takes to its
// overflow and underflow paths) send their stretch to the library itself. Always inlined, so that
// the builds below compile it for their instruction sets.
template <bool fused>
[[gnu::always_inline]] inline void inLanes (double* levels, int n, const Law& law) noexcept
{
    // the library gives 1 for any level to the power 0 (a product is never a signalling NaN)
    if (law.exponent == 0.0)
    {
        std::fill (levels, levels + n, 1.0);
        return;
    }

    LibraryKernelChoice::inStretches (levels, n, law, &perLevel, [&law] (double level, bool& outside) __attribute__ ((always_inline))
    {
        const double power = LibraryPow::pow<fused> (level * law.levelScale, law.exponent, outside);
        const bool below = level < law.threshold;
        outside = outside && ! below;
        return below ? 1.0 : power;
    });
}

VESSIN_LIBRARY_LANES (double, Law)

using Kernel = LibraryKernelChoice::Kernel<Law>;

// Levels whose gains tell the library's builds apart (with the law below), 1 and a level whose
// power is within 2^-54 of 1
constexpr double checkedLevels[] = {
    0x1.9834cf414802cp+18, 0x1.46a820d230ceap+1, 0x1.0c0722553cbb4p+6, 0x1.5d756078a098bp+19,
    0x1.8057c63dedf7ep+13, 0x1.9a88735f6e692p+0, 1.0, 1.0 + 0x1p-52,
};

// the kernel for this machine, checked on first use (see LibraryKernelChoice)
Kernel chosenKernel() noexcept
{
    static const auto chosen = LibraryKernelChoice::choose (lawKernels(), checkedLevels, Law { 0.5, 1.0, -0.75 });
    return chosen;
}

// chosen when the library loads, so that the audio thread never runs the check
[[maybe_unused]] const Kernel kernelChosenAtLoad = chosenKernel();
} // namespace

namespace GainLawPower
{
void fromLevels (double* levels, int numLevels, const Law& law) noexcept
{
    // a run with every level below the threshold has unit gains (a level with no number is not below)
    int anyAtOrAbove = 0;
    for (int i = 0; i < numLevels; ++i)
        anyAtOrAbove |= (int) ! (levels[i] < law.threshold);

    if (anyAtOrAbove == 0)
        std::fill (levels, levels + numLevels, 1.0);
    else
        chosenKernel() (levels, numLevels, law);
}

bool worksInLanes() noexcept { return chosenKernel() != &perLevel; }
} // namespace GainLawPower
