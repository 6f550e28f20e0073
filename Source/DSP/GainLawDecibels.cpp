#include "DSP/GainLawDecibels.h"
#include "DSP/DoubleBits.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
using GainLawDecibels::Law;

inline double atLeastMinus100 (double dB) noexcept { return dB < -100.0 ? -100.0 : dB; }

double sumLevelByLevel (const double* const* runs, int numRuns, int n, const Law& law) noexcept
{
    double sum = 0.0;
    for (int k = 0; k < numRuns; ++k)
        for (int i = 0; i < n; ++i)
            sum += GainLawDecibels::fromLevel (runs[k][i], law);
    return sum;
}

// Quotients within [2^-200, 2^240]: four of them times a mantissa in [1, 2) stay normal. Any other
// quotient becomes no number, which the products carry to their check.
constexpr double smallestQuotient = 0x1p-200, largestCap = 0x1p240;
constexpr double noNumber = std::numeric_limits<double>::quiet_NaN();

/** A product of quotients as mantissa · 2^exponent. */
struct Product
{
    double mantissa;
    std::int64_t exponent;
};

// The product of the quotients level / threshold, 1 below the threshold and at most cap: 32
// products side by side, each brought back to [1, 2) with its exponent counted apart before it
// takes a fifth quotient. False when a quotient has no number or is out of range (zero,
// negative, far below 1).
VESSIN_DISPATCHED
bool productOfQuotients (const double* const* runs, int numRuns, int n, const Law& law, double cap, Product& result) noexcept
{
    constexpr int lanes = 32, depth = 4, stretch = depth * lanes;
    double products[lanes];
    std::int64_t exponents[lanes];
    std::fill (products, products + lanes, 1.0);
    std::fill (exponents, exponents + lanes, 0);
    std::int64_t outside = 0;

    // brings every lane back to [1, 2), counting its exponent apart; exact, so it is only needed
    // before a lane could hold more than `depth` factors (short blocks fill one row a run)
    int factors = 0;
    const auto normalise = [&]() noexcept
    {
        for (int j = 0; j < lanes; ++j)
        {
            outside |= (std::int64_t) ! (products[j] >= 0x1p-1000 && products[j] <= 0x1p1000);
            const auto bits = DoubleBits::bitsOf (products[j]);
            exponents[j] += (std::int64_t) (bits >> 52) - 1023;
            products[j] = DoubleBits::fromBits ((bits & 0x000fffffffffffff) | 0x3ff0000000000000);
        }
        factors = 0;
    };

    for (int k = 0; k < numRuns; ++k)
        for (int start = 0; start < n; start += stretch)
        {
            const int count = std::min (stretch, n - start);
            const double* const levels = runs[k] + start;
            double quotients[stretch];
            for (int i = 0; i < count; ++i)
            {
                const double quotient = levels[i] * law.thresholdInverse;
                const double inRange = quotient >= smallestQuotient ? quotient : noNumber; // (none for no number)
                quotients[i] = levels[i] < law.threshold ? 1.0 : (quotient > cap ? cap : inRange);
            }
            // a short stretch fills its last row with ones (exact factors) and skips the rows after it
            const int rows = (count + lanes - 1) / lanes;
            std::fill (quotients + count, quotients + rows * lanes, 1.0);

            if (factors + rows > depth)
                normalise();
            for (int d = 0; d < rows; ++d)
                for (int j = 0; j < lanes; ++j)
                    products[j] *= quotients[d * lanes + j];
            factors += rows;
        }
    normalise();

    // the lanes' mantissas (each in [1, 2)) multiplied pairwise, five products deep rather than a
    // chain of 32
    std::int64_t exponent = 0;
    for (int j = 0; j < lanes; ++j)
        exponent += exponents[j];
    for (int width = lanes / 2; width > 0; width /= 2)
        for (int j = 0; j < width; ++j)
            products[j] *= products[j + width];
    result = { products[0], exponent };
    return outside == 0;
}
} // namespace

namespace GainLawDecibels
{
double fromLevel (double level, const Law& law) noexcept
{
    return atLeastMinus100 (level < law.threshold ? 0.0 : law.exponent * 20.0 * std::log10 (level * law.thresholdInverse));
}

double Cap::forExponent (double exponent) noexcept
{
    if (exponent != lastExponent)
    {
        cap = std::pow (10.0, -5.0 / exponent);
        lastExponent = exponent;
    }
    return cap;
}

double sumOverRuns (const double* const* runs, int numRuns, int numLevels, const Law& law) noexcept
{
    Cap cap;
    return sumOverRuns (runs, numRuns, numLevels, law, cap);
}

double sumOverRuns (const double* const* runs, int numRuns, int numLevels, const Law& law, Cap& capOfLaw) noexcept
{
    // with a negative exponent, the gain is -100 dB from the quotient 10^(-5/exponent) up
    if (law.exponent < 0.0)
    {
        const double cap = capOfLaw.forExponent (law.exponent);
        Product product;
        if (cap <= largestCap && productOfQuotients (runs, numRuns, numLevels, law, cap, product))
        {
            // (+0 where every level is below the threshold, as in the sum level by level)
            constexpr double log10Of2 = 0.30102999566398119521;
            return 0.0 + law.exponent * 20.0 * (std::log10 (product.mantissa) + (double) product.exponent * log10Of2);
        }
    }
    return sumLevelByLevel (runs, numRuns, numLevels, law);
}
} // namespace GainLawDecibels
