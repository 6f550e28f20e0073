#include "DSP/GainLawSoftKnee.h"
#include "DSP/LibraryKernelChoice.h"
#include "DSP/LibraryPowf.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>

namespace
{
using GainLawSoftKnee::Law;

void perLevel (float* levels, int n, const Law& law) noexcept
{
    for (int i = 0; i < n; ++i)
        levels[i] = GainLawSoftKnee::fromLevel (levels[i], law);
}

// The law with the library's powf taken in vector lanes. A stretch with a level at an edge of the
// knee, or with a power the lanes do not take (a base that is zero, subnormal, infinite or not a
// number, or a power the library takes to its overflow and underflow paths), goes to the library
// itself. Always inlined, so that the builds below compile it for their instruction sets.
template <bool fused, bool knee>
[[gnu::always_inline]] inline void inLanes (float* levels, int n, const Law& law) noexcept
{
    const auto window = law.kneeWindow;
    const auto kneeLevel = law.kneeLevel, kneeExponent = law.kneeExponent;
    const auto threshold = law.threshold, levelScale = law.levelScale, exponent = law.exponent;

    LibraryKernelChoice::inStretches (levels, n, law, &perLevel, [=] (float level, bool& outside) __attribute__ ((always_inline))
    {
        // bitwise, not short-circuit, tests on 32-bit lanes: the loop must have no branches, and
        // its masks one width, to vectorise
        const bool inKnee = knee & window.isInside (level);
        const bool atEdge = knee & window.isAtEdge (level);
        const float base = inKnee ? level / kneeLevel : level * levelScale;
        const float power = inKnee ? kneeExponent : exponent;
        const bool unity = (inKnee & (kneeLevel > level)) | (! inKnee & (level < threshold));

        // the library gives 1 for any base to the power 0 (a product is never a signalling NaN)
        const bool zeroPower = power == 0.0f;
        bool powerOutside;
        const float result = LibraryPowf::pow<fused> (base, power, powerOutside);
        outside = atEdge | (powerOutside & ! unity & ! zeroPower);
        return (unity | zeroPower) ? 1.0f : result;
    });
}

template <bool fused>
[[gnu::always_inline]] inline void inLanes (float* levels, int n, const Law& law) noexcept
{
    if (law.knee)
        inLanes<fused, true> (levels, n, law);
    else
        inLanes<fused, false> (levels, n, law);
}

VESSIN_LIBRARY_LANES (float, Law)

using Kernel = LibraryKernelChoice::Kernel<Law, float>;

// Levels over the octaves the law meets, and 1, to the power -0.95 (the law below). The library's two
// builds gave the same float for every level from 1 to 2^24 to the powers -0.95 and -0.5, so the
// check finds a foreign library, not a masked choice of build; the lanes copy the build the CPU
// would run.
constexpr float checkedLevels[] = { 0x1.24e27p+1f, 0x1.b3f0bcp+3f, 0x1.0a5d1ap+0f, 0x1.f7b5c2p+5f, 1.0f, 0x1.000002p+0f, 0x1.5p+6f, 0x1.80a4p+2f };

// the kernel for this machine, checked on first use (see LibraryKernelChoice)
Kernel chosenKernel() noexcept
{
    static const auto chosen = LibraryKernelChoice::choose (lawKernels(), checkedLevels, GainLawSoftKnee::makeLaw (0.0f, 1.0f, 1.0f, 20.0f, 0.05f, 0.0f));
    return chosen;
}

// chosen when the library loads, so that the audio thread never runs the check
[[maybe_unused]] const Kernel kernelChosenAtLoad = chosenKernel();
} // namespace

namespace GainLawSoftKnee
{
Law makeLaw (float thresholdDb, float threshold, float thresholdInverse, float ratio, float ratioInverse, float kneeDb) noexcept
{
    Law law;
    law.threshold = threshold;
    law.levelScale = thresholdInverse;
    law.exponent = ratioInverse - 1.0f;

    if (kneeDb > 0.0f && ratio > 1.0f)
    {
        const auto lower = thresholdDb - 0.5f * kneeDb;
        const auto upper = thresholdDb + 0.5f * kneeDb;
        const auto span = std::min (upper, 0.0f) - lower;
        if (span > 0.0f)
        {
            // inside the knee the gain falls with half the full slope in dB
            law.knee = true;
            law.kneeLowDb = lower;
            law.kneeHighDb = upper;
            law.kneeLevel = std::pow (10.0f, lower / 20.0f);
            law.kneeExponent = (ratioInverse - 1.0f) * (thresholdDb - lower) / span;
            law.kneeWindow = DecibelWindow (lower, upper);
        }
    }
    return law;
}

float fromLevel (float level, const Law& law) noexcept
{
    if (law.knee)
    {
        const auto levelDb = DecibelWindow::toDecibels (level);
        if (levelDb > law.kneeLowDb && levelDb < law.kneeHighDb)
            return law.kneeLevel > level ? 1.0f : std::pow (level / law.kneeLevel, law.kneeExponent);
    }
    return level < law.threshold ? 1.0f : std::pow (level * law.levelScale, law.exponent);
}

void fromLevels (float* levels, int numLevels, const Law& law) noexcept
{
    chosenKernel() (levels, numLevels, law);
}

bool worksInLanes() noexcept { return chosenKernel() != &perLevel; }
} // namespace GainLawSoftKnee
