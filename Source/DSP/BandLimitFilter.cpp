/*
 * Implements a two-section Butterworth band limit on juce's IIR filters. Each section owns one
 * coefficient set, and updateCoefficients overwrites it in place with bilinear-transform terms
 * from the lowpass and highpass fields. prepare sizes both sections, computes coefficients for the
 * rate and clears the filter state. process then runs the low-pass and the high-pass in place,
 * skipping either while its flag is set.
 */
#include "DSP/BandLimitFilter.h"

namespace
{
// both sections start as a pass-through biquad so the coefficient set always holds five values
juce::dsp::IIR::Coefficients<float>::Ptr makeIdentityBiquad()
{
    return new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}
} // namespace

BandLimitFilter::BandLimitFilter()
    : lowpassSection (makeIdentityBiquad())
    , highpassSection (makeIdentityBiquad())
{
}

void BandLimitFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    currentSampleRate = spec.sampleRate;
    // A block size or channel count of zero is raised to 1 before the sections are prepared.
    const juce::dsp::ProcessSpec sectionSpec { spec.sampleRate, juce::jmax (1u, spec.maximumBlockSize), juce::jmax (1u, spec.numChannels) };
    lowpassSection.prepare (sectionSpec);
    highpassSection.prepare (sectionSpec);
    updateCoefficients (spec.sampleRate);
    reset();
}

void BandLimitFilter::reset()
{
    lowpassSection.reset();
    highpassSection.reset();
}

void BandLimitFilter::writeCoefficients (Section& section, float b0, float b1, float b2, float a1, float a2) noexcept
{
    // the framework stores a normalised biquad as b0, b1, b2, a1, a2
    auto* c = section.state->coefficients.getRawDataPointer();
    c[0] = b0;
    c[1] = b1;
    c[2] = b2;
    c[3] = a1;
    c[4] = a2;
}

void BandLimitFilter::updateCoefficients (double sampleRate)
{
    currentSampleRate = sampleRate;
    constexpr float pi = 3.1415927f;
    constexpr float sqrt2 = 1.4142135f;
    const auto rate = (float) sampleRate;
    // a corner at or above Nyquist would turn the bilinear design unstable
    const auto limit = [rate] (float f)
    { return juce::jlimit (1.0f, 0.499f * rate, f); };

    {
        // k is the prewarped tangent of the corner, and n = 1/k. Every term is scaled by c, which
        // normalises the leading denominator term to 1. For example, at 48000 Hz a 12000 Hz corner
        // gives k = 1, n = 1 and c = 1/(2 + 1.414) ≈ 0.293.
        const float k = std::tan (pi * limit (lowpass) / rate);
        const float n = 1.0f / k;
        const float c = 1.0f / (1.0f + sqrt2 * n + n * n);
        writeCoefficients (lowpassSection, c, 2.0f * c, c, 2.0f * c * (1.0f - n * n), c * (1.0f - sqrt2 * n + n * n));
    }
    {
        const float k = std::tan (pi * limit (highpass) / rate);
        // The high-pass uses k directly where the low-pass used n, and its middle numerator term
        // is negative.
        const float c = 1.0f / (1.0f + sqrt2 * k + k * k);
        writeCoefficients (highpassSection, c, -2.0f * c, c, 2.0f * c * (k * k - 1.0f), c * (1.0f - sqrt2 * k + k * k));
    }
}

void BandLimitFilter::process (juce::dsp::AudioBlock<float>& block)
{
    juce::dsp::ProcessContextReplacing<float> context (block);
    if (! lowpassBypassed)
        lowpassSection.process (context);
    if (! highpassBypassed)
        highpassSection.process (context);
}
