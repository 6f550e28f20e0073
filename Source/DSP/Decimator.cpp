#include "DSP/Decimator.h"

#include <algorithm>
#include <cmath>

void Decimator::initialize (double newSampleRate, double cutoff, unsigned newRatio, unsigned order)
{
    constexpr double pi = 3.141592653589793238;

    ratio = std::max (newRatio, 1u);
    sampleRate = newSampleRate;
    oversampledRate = sampleRate * ratio;

    const unsigned n = order + (order % 2u); // even order: the centre tap sits on a sample
    const unsigned taps = n + 1u;
    designOrder = n;
    leadingZeros = ratio - (taps % ratio); // a whole number of ratio-sized groups
    coefficients.assign (taps + leadingZeros, 0.0f);
    history.assign (coefficients.size(), 0.0f);
    position = 0;

    // transition centred half-way between the output Nyquist frequency and the cutoff
    const double wc = 2.0 * pi * ((sampleRate / 2.0 + cutoff) / 2.0) / (ratio * sampleRate);

    double sum = 0.0;

    for (unsigned j = 0; j <= n; ++j)
    {
        const double k = static_cast<double> (j) - static_cast<double> (n) / 2.0;
        double h = wc;

        if (k != 0.0)
        {
            const double window = 0.4265907136715391
                                  - 0.4965606190885641 * std::cos (2.0 * pi * j / n)
                                  + 0.07684866723989682 * std::cos (4.0 * pi * j / n);
            h = std::sin (wc * k) / k * window;
        }

        coefficients[leadingZeros + j] = static_cast<float> (h);
        sum += static_cast<float> (h);
    }

    // unity gain at DC
    const float scale = static_cast<float> (1.0 / sum);

    for (unsigned j = 0; j <= n; ++j)
        coefficients[leadingZeros + j] *= scale;
}

void Decimator::decimate (const float* input, float* output, unsigned long count, bool) noexcept
{
    const auto length = coefficients.size();

    if (length == 0)
    {
        std::fill (output, output + count, 0.0f);
        return;
    }

    const float* taps = coefficients.data();
    float* ring = history.data();

    for (unsigned long i = 0; i < count; ++i)
    {
        // the length is a multiple of the ratio, so a group never straddles the end of the ring
        for (std::uint32_t r = 0; r < ratio; ++r)
            ring[position++] = *input++;

        if (position == length)
            position = 0;

        // tap 0 meets the oldest sample, which sits at the write position
        const auto firstPart = length - position;
        double acc = 0.0;

        for (std::size_t k = 0; k < firstPart; ++k)
            acc += static_cast<double> (ring[position + k] * taps[k]);

        for (std::size_t k = firstPart; k < length; ++k)
            acc += static_cast<double> (ring[k - firstPart] * taps[k]);

        output[i] = static_cast<float> (acc);
    }
}

void Decimator::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    position = 0;
}

double Decimator::getLatencyInSamples() const noexcept
{
    return static_cast<double> (designOrder) / 2.0 / static_cast<double> (ratio);
}
