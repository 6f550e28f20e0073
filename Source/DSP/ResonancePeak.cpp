#include "DSP/ResonancePeak.h"

#include <cmath>

ResonancePeak::PeakSettings ResonancePeak::settingsForResonance (float resonance) noexcept
{
    // the resonance control's 0.3 ... 10 range, normalised with a skew of 1.6
    const auto proportion = std::pow (juce::jlimit (0.0f, 1.0f, (resonance - 0.3f) / (10.0f - 0.3f)), 1.6f);

    PeakSettings settings;
    settings.gainFactor = 14.7f * proportion + 0.3f;
    // a cut stays broad; a boost narrows to q 3 (the switch lies at a resonance of about 1.7467)
    settings.q = settings.gainFactor < 1.0f ? 1.0f : 3.0f;
    return settings;
}

ResonancePeak::Design ResonancePeak::designPeak (float sampleRate, float frequency, float q, float gainFactor) noexcept
{
    const auto A = std::max (0.0f, std::sqrt (gainFactor));
    const auto omega = juce::MathConstants<float>::twoPi * std::max (frequency, 2.0f) / sampleRate;
    const auto alpha = std::sin (omega) / (2.0f * q);
    const auto a0 = 1.0f + alpha / A;
    const auto b1 = -2.0f * std::cos (omega) / a0;

    return { (1.0f + alpha * A) / a0, b1, (1.0f - alpha * A) / a0, b1, (1.0f - alpha / A) / a0 };
}

void ResonancePeak::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    filters.prepare (processSpec);
    updateCoefficients (processSpec.sampleRate);
    applyPublishedDesign();
    filters.reset();
}

void ResonancePeak::updateCoefficients (double sampleRate) noexcept
{
    const auto design = designPeak ((float) sampleRate, getFrequency(), getQ(), getGainFactor());

    // seqlock-style publication that tolerates several writers: the reader only
    // takes a set when no writer was busy and the version did not move meanwhile
    writersBusy.fetch_add (1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    for (size_t i = 0; i < design.size(); ++i)
        published[i].store (design[i], std::memory_order_relaxed);

    publishedVersion.fetch_add (1, std::memory_order_release);
    writersBusy.fetch_sub (1, std::memory_order_release);
}

void ResonancePeak::applyPublishedDesign() noexcept
{
    const auto version = publishedVersion.load (std::memory_order_acquire);

    if (version == appliedVersion || writersBusy.load (std::memory_order_acquire) != 0)
        return;

    Design design {};

    for (size_t i = 0; i < design.size(); ++i)
        design[i] = published[i].load (std::memory_order_relaxed);

    std::atomic_thread_fence (std::memory_order_acquire);

    if (writersBusy.load (std::memory_order_relaxed) != 0 || publishedVersion.load (std::memory_order_relaxed) != version)
        return; // a design is being written: keep the current one and try again next block

    std::copy (design.begin(), design.end(), filters.state->getRawCoefficients());
    appliedVersion = version;
}

void ResonancePeak::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    applyPublishedDesign();
    filters.process (context);
}

ResonancePeak::Design ResonancePeak::getDesign() const noexcept
{
    Design design {};

    for (size_t i = 0; i < design.size(); ++i)
        design[i] = published[i].load (std::memory_order_relaxed);

    return design;
}

ResonancePeak::Design ResonancePeak::getAppliedDesign() const noexcept
{
    Design design {};
    const auto* raw = filters.state->getRawCoefficients();
    std::copy (raw, raw + design.size(), design.begin());
    return design;
}
