#include "DSP/Decimator.h"
#include "DSP/VectorDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr unsigned long chunk = 256; // output samples per pass over the phases
constexpr int lanes = 32; // several vector accumulators per pass: each sum is a chain of additions

/** out[i] = sum over k of (double) (phase[k mod ratio][i + k / ratio] · taps[k]), k from 0 up,
    for i = 0 … count - 1; phase p starts at phases + p · stride and is readable a whole number of
    lanes beyond what the sums need. */
VESSIN_DISPATCHED
void decimatedSums (const float* phases, std::size_t stride, std::uint32_t ratio, const float* taps, std::size_t length, float* out, unsigned long count) noexcept
{
    for (unsigned long start = 0; start < count; start += lanes)
    {
        double sum[lanes] = {};
        const auto groups = length / ratio;
        for (std::size_t group = 0, k = 0; group < groups; ++group)
            for (std::uint32_t p = 0; p < ratio; ++p, ++k)
            {
                const auto c = taps[k];
                const auto* x = phases + p * stride + start + group;
                for (int j = 0; j < lanes; ++j)
                    sum[j] += static_cast<double> (x[j] * c);
            }

        const auto n = std::min ((unsigned long) lanes, count - start);
        for (unsigned long j = 0; j < n; ++j)
            out[start + j] = static_cast<float> (sum[j]);
    }
}
} // namespace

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
    phaseStride = coefficients.size() / ratio - 1 + chunk + lanes;
    phases.assign (phaseStride * ratio, 0.0f);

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

    // each output sample meets the last `length` inputs, the oldest at tap 0
    const auto kept = length / ratio - 1;

    for (unsigned long done = 0; done < count;)
    {
        const auto n = std::min (chunk, count - done);

        for (std::uint32_t p = 0; p < ratio; ++p)
        {
            auto* phase = phases.data() + p * phaseStride;
            for (unsigned long i = 0; i < n; ++i)
                phase[kept + i] = input[i * ratio + p];
        }

        decimatedSums (phases.data(), phaseStride, ratio, coefficients.data(), length, output, n);

        for (std::uint32_t p = 0; p < ratio; ++p)
        {
            auto* phase = phases.data() + p * phaseStride;
            std::memmove (phase, phase + n, sizeof (float) * kept);
        }

        input += n * ratio;
        output += n;
        done += n;
    }
}

void Decimator::reset() noexcept
{
    std::fill (phases.begin(), phases.end(), 0.0f);
}

double Decimator::getLatencyInSamples() const noexcept
{
    return static_cast<double> (designOrder) / 2.0 / static_cast<double> (ratio);
}
