/*
 * Measures a processor's magnitude response with an exponential sine sweep. measure builds a
 * stereo buffer holding the sweep twice with a gap between them and runs it through the processor
 * with BufferRenderer. It keeps the mono average of the second pass and its tail. analyse
 * deconvolves that signal by spectral division, windows the impulse response, and divides its band
 * powers by those of the sweep deconvolved with itself, giving dB at 480 log-spaced points. All
 * helpers size their FFTs by one rule: the next power of two at or above a length.
 */
#include "ResponseMeasurement.h"

#include "BufferRenderer.h"
#include "PluginProcessor.h"
#include "ProcessorParameters.h"

#include <complex>

namespace vessin::render
{
namespace
{
    using Spectrum = std::vector<juce::dsp::Complex<float>>;

    // After the second 1.5 s sweep, the 0.75 s tail lets the processor's output ring out; the 0.25
    // s gap separates the two passes.
    constexpr double sweepSeconds = 1.5, gapSeconds = 0.25, tailSeconds = 0.75;
    constexpr double lowestSweepFrequency = 10.0, sweepPeak = 0.125893; // -18 dBFS
    constexpr int pointsPerPlot = 480;

    // Smallest order of at least 1 whose power of two reaches length; 1000 and 1024 both give 10
    // (1024).
    int orderFor (size_t length)
    {
        int order = 1;
        while ((size_t) 1 << order < length)
            ++order;
        return order;
    }

    // Zero-pads or truncates signal to 2^order real samples and returns the full complex forward
    // transform.
    Spectrum transform (const std::vector<float>& signal, int order)
    {
        juce::dsp::FFT fft (order);
        Spectrum in ((size_t) fft.getSize()), out ((size_t) fft.getSize());
        for (size_t i = 0; i < juce::jmin (signal.size(), in.size()); ++i)
            in[i] = { signal[i], 0.0f };
        fft.perform (in.data(), out.data(), false);
        return out;
    }

    /** Deconvolves measured by excitation; returns the impulse response, N = the FFT size. */
    std::vector<float> deconvolve (const std::vector<float>& excitation, const std::vector<float>& measured)
    {
        // Doubling the longer length keeps the circular result from wrapping onto itself. At 48
        // kHz, measured holds 108000 samples; 216000 rounds up to order 18 (262144).
        const auto order = orderFor (2 * juce::jmax (excitation.size(), measured.size()));
        const auto x = transform (excitation, order);
        const auto y = transform (measured, order);

        float peakPower = 0.0f;
        for (auto& v : x)
            peakPower = juce::jmax (peakPower, std::norm (v));
        const auto regularisation = peakPower * 1.0e-5f; // keeps the bins outside the sweep's band finite

        Spectrum h (x.size()), impulse (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            h[i] = y[i] * std::conj (x[i]) / (std::norm (x[i]) + regularisation);

        juce::dsp::FFT fft (order);
        // Inverse transform; only the real part is kept because both inputs were real.
        fft.perform (h.data(), impulse.data(), true);
        std::vector<float> result (impulse.size());
        for (size_t i = 0; i < impulse.size(); ++i)
            result[i] = impulse[i].real();
        return result;
    }

    /** Power spectrum of the linear part of an impulse response: from a little before its first
        strong arrival, long enough for a 99 ms delay, tapered at the end. */
    std::vector<float> windowedPower (const std::vector<float>& impulse, double sampleRate, int windowOrder)
    {
        const auto n = (int) impulse.size();
        const auto window = 1 << windowOrder;
        float peak = 0.0f;
        // The peak is sought only in the first half; the wrapped second half holds the parts that
        // come before the linear response.
        for (int i = 0; i < n / 2; ++i)
            peak = juce::jmax (peak, std::abs (impulse[(size_t) i]));

        int first = 0;
        // The first sample reaching 10% of the peak marks the arrival. The window starts 5 ms
        // earlier (240 samples at 48 kHz), and a negative start wraps to the buffer's end.
        while (first < n / 2 && std::abs (impulse[(size_t) first]) < 0.1f * peak)
            ++first;
        const auto start = first - (int) (0.005 * sampleRate);

        std::vector<float> part ((size_t) window);
        // The last quarter of the window fades out with a half raised cosine; the first three
        // quarters pass unchanged.
        const auto taper = window / 4;
        for (int i = 0; i < window; ++i)
        {
            const auto fromEnd = window - 1 - i;
            const auto gain = fromEnd < taper ? 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) fromEnd / (float) taper) : 1.0f;
            // The double modulo maps a negative index into 0..n-1, since % of a negative int stays
            // negative.
            part[(size_t) i] = impulse[(size_t) (((start + i) % n + n) % n)] * gain;
        }

        const auto spectrum = transform (part, windowOrder);
        // Only bins 0..window/2 are kept, because the input is real and the upper half mirrors
        // them.
        std::vector<float> power ((size_t) window / 2 + 1);
        for (size_t i = 0; i < power.size(); ++i)
            power[i] = std::norm (spectrum[i]);
        return power;
    }

    /** Mean power in a band of 1/24 octave around f; where the band holds fewer than four bins
        (the lowest octaves), the power between the two bins around f instead. */
    double bandPower (const std::vector<float>& power, double binWidth, double f)
    {
        const auto maxBin = (int) power.size() - 1;
        // The band edges are f times 2^(-1/48) and 2^(+1/48), one 1/24 octave apart.
        const auto first = (int) std::ceil (f * std::pow (2.0, -1.0 / 48.0) / binWidth);
        const auto last = juce::jmin (maxBin, (int) std::floor (f * std::pow (2.0, 1.0 / 48.0) / binWidth));

        // At 48 kHz the bins are 1.465 Hz wide. At 20 Hz, first is 14 and last is 13, so the power
        // is interpolated at bin 13.65.
        if (last - first < 3)
        {
            // Clamped so a frequency beyond Nyquist reads the last bin.
            const auto position = juce::jlimit (0.0, (double) maxBin, f / binWidth);
            const auto below = (int) position, above = juce::jmin (maxBin, below + 1);
            const auto fraction = position - below;
            return power[(size_t) below] * (1.0 - fraction) + power[(size_t) above] * fraction;
        }

        double sum = 0.0;
        for (int k = first; k <= last; ++k)
            sum += power[(size_t) k];
        return sum / (double) (last - first + 1);
    }
} // namespace

std::vector<float> ResponseMeasurement::makeSweep (double sampleRate)
{
    const auto length = (int) (sweepSeconds * sampleRate);
    // Keeps the top below Nyquist: 20286 Hz at 44.1 kHz, while at 48 kHz the 22 kHz cap applies.
    const auto highest = juce::jmin (22000.0, sampleRate * 0.46);
    const auto rateConstant = sweepSeconds / std::log (highest / lowestSweepFrequency);
    // The low start fades in over 50 ms and the high end fades out over 5 ms, which is 2400 and
    // 240 samples at 48 kHz.
    const auto fadeIn = (int) (0.05 * sampleRate), fadeOut = (int) (0.005 * sampleRate);

    std::vector<float> sweep ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        // The instantaneous frequency, 10 Hz times e^(t/L), starts at 10 Hz and reaches highest at
        // 1.5 s.
        const auto phase = juce::MathConstants<double>::twoPi * lowestSweepFrequency * rateConstant * (std::exp (t / rateConstant) - 1.0);
        auto gain = sweepPeak;
        if (i < fadeIn)
            gain *= 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fadeIn);
        if (length - 1 - i < fadeOut)
            gain *= 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (length - 1 - i) / fadeOut);
        sweep[(size_t) i] = (float) (gain * std::sin (phase));
    }
    return sweep;
}

void ResponseMeasurement::analyse (const std::vector<float>& excitation, const std::vector<float>& measured, double sampleRate,
                                   std::vector<double>& frequencies, std::vector<double>& decibels)
{
    // the sweep through a wire gives the reference, which cancels the sweep's own band limits and the FFT scaling
    const auto windowOrder = orderFor ((size_t) (0.6 * sampleRate));
    const auto power = windowedPower (deconvolve (excitation, measured), sampleRate, windowOrder);
    const auto reference = windowedPower (deconvolve (excitation, excitation), sampleRate, windowOrder);
    const auto binWidth = sampleRate / (double) (1 << windowOrder);

    frequencies.clear();
    decibels.clear();
    for (int i = 0; i < pointsPerPlot; ++i)
    {
        // Points run from 20 Hz at i = 0 to 20 kHz at i = 479, each 1000^(1/479) times the last.
        const auto f = 20.0 * std::pow (1000.0, i / (double) (pointsPerPlot - 1));
        const auto p = bandPower (power, binWidth, f), r = bandPower (reference, binWidth, f);
        frequencies.push_back (f);
        // Both powers are floored at 1e-20, so an empty bin gives a finite ratio instead of the
        // log of zero.
        decibels.push_back (10.0 * std::log10 (juce::jmax (p, 1.0e-20) / juce::jmax (r, 1.0e-20)));
    }
}

juce::Result ResponseMeasurement::measure (FilterSetVessinAudioProcessor& processor, Response& response, double sampleRate)
{
    // followers off: the filters rest at the frequencies set on the panel
    setParameterValue (processor, "env1onoff", 0.0f);
    setParameterValue (processor, "env2onoff", 0.0f);

    const auto sweep = makeSweep (sampleRate);
    const auto sweepLength = (int) sweep.size();
    const auto gap = (int) (gapSeconds * sampleRate), tail = (int) (tailSeconds * sampleRate);
    const auto secondStart = sweepLength + gap;

    // The first sweep brings followers and ramps to a steady state; only the copy from secondStart
    // onwards is analysed.
    juce::AudioBuffer<float> input (2, secondStart + sweepLength + tail), output;
    input.clear();
    for (int ch = 0; ch < 2; ++ch)
    {
        input.copyFrom (ch, 0, sweep.data(), sweepLength);
        input.copyFrom (ch, secondStart, sweep.data(), sweepLength);
    }

    BufferRenderer renderer (processor, sampleRate, 512);
    if (auto result = renderer.process (input, nullptr, output); result.failed())
        return result;

    std::vector<float> measured ((size_t) (sweepLength + tail));
    for (size_t i = 0; i < measured.size(); ++i)
        measured[i] = 0.5f * (output.getSample (0, secondStart + (int) i) + output.getSample (1, secondStart + (int) i));

    for (auto v : measured)
        if (! std::isfinite (v))
            return juce::Result::fail ("the processor's output is not finite");

    analyse (sweep, measured, sampleRate, response.frequencies, response.decibels);
    response.resting = readAppliedFrequencies (processor);
    return juce::Result::ok();
}
} // namespace vessin::render
