#pragma once

#include <cstdint>
#include <vector>

/** Windowed-sinc (Blackman) low-pass that reduces the sample rate by an integer ratio.

    The taps are preceded by zero taps so that the filter length is a multiple of the ratio.
    Products are taken in single precision and summed in double, tap 0 first. The input is kept
    split into its `ratio` phases, so that the sums of many output samples are taken side by side
    in vector lanes (builds for AVX-512, AVX2 and the x86-64 baseline, picked at load time).
*/
class Decimator
{
public:
    Decimator() = default;

    /** Designs the filter and clears the history (allocates; call while preparing).
        @param sampleRate  rate of the decimated output in Hz
        @param cutoff      the transition is centred between this and the output Nyquist
        @param ratio       decimation factor, at least 1
        @param order       filter order, raised to the next even number
    */
    void initialize (double sampleRate, double cutoff, unsigned ratio, unsigned order);

    /** Consumes count·ratio input samples and writes count output samples; an uninitialised
        decimator writes silence. The flag is not used. */
    void decimate (const float* input, float* output, unsigned long count, bool unused = false) noexcept;

    /** Clears the history. */
    void reset() noexcept;

    /** Rate of the decimated output in Hz. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** Rate of the input, sampleRate · ratio. */
    double getOversampledRate() const noexcept { return oversampledRate; }

    /** Decimation factor. */
    std::uint32_t getRatio() const noexcept { return ratio; }

    /** Number of taps including the leading zero taps, a multiple of the ratio. */
    std::size_t getLength() const noexcept { return coefficients.size(); }

    /** Number of leading zero taps. */
    std::size_t getNumLeadingZeros() const noexcept { return leadingZeros; }

    /** The taps, leading zeros first; tap 0 meets the oldest sample. */
    const std::vector<float>& getCoefficients() const noexcept { return coefficients; }

    /** Group delay in output samples (half the order divided by the ratio). */
    double getLatencyInSamples() const noexcept;

private:
    double sampleRate = 0.0;
    double oversampledRate = 0.0;
    std::uint32_t ratio = 1;
    unsigned designOrder = 0;
    std::size_t leadingZeros = 0;
    std::vector<float> coefficients;

    // per phase: the last length / ratio - 1 inputs, then a chunk of new ones (and lane padding)
    std::vector<float> phases;
    std::size_t phaseStride = 0;
};
