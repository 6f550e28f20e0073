#include "DSP/SanitisedCopy.h"
#include "DSP/VectorDispatch.h"

#include <limits>

namespace
{
VESSIN_DISPATCHED
void copyInLanes (const float* __restrict source, float* __restrict destination, int n) noexcept
{
    using SanitisedCopy::limit;
    for (int i = 0; i < n; ++i)
    {
        const auto x = source[i];
        // finite: its magnitude is at most the largest float (false for infinities and no number)
        const bool finite = (x < 0.0f ? -x : x) <= std::numeric_limits<float>::max();
        const auto limited = x < -limit ? -limit : (limit < x ? limit : x);
        destination[i] = finite ? limited : 0.0f;
    }
}
} // namespace

namespace SanitisedCopy
{
void copy (const float* source, float* destination, int numSamples) noexcept
{
    copyInLanes (source, destination, numSamples);
}
} // namespace SanitisedCopy
