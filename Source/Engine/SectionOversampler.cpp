/*
 * Builds three half-band oversamplers and prepares them together with the own oversampler, its
 * buffer and the dry delay. The delay is sized for the longest latency among all of them. Choosing
 * a type later only looks an oversampler up and sets the delay.
 */
#include "SectionOversampler.h"

#include "DerivedSettings.h"

SectionOversampler::SectionOversampler (int numChannels)
{
    // The three entries get 1, 2 and 3 as their second argument, the ×2, ×4 and ×8 of the header.
    for (size_t k = 0; k < halfBand.size(); ++k)
        halfBand[k] = std::make_unique<HalfBandOversampler> ((size_t) numChannels, k + 1);
}

void SectionOversampler::prepare (double rate, int blockSize, int inputs, int outputs)
{
    sampleRate = (int) rate;

    float longestLatency = 0.0f;
    for (auto& os : halfBand)
    {
        os->initProcessing ((size_t) blockSize);
        longestLatency = juce::jmax (longestLatency, os->getLatencyInSamples());
    }
    own.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, inputs) });
    longestLatency = juce::jmax (longestLatency, own.getLatencyInSamples());
    ownBuffer.setSize (juce::jmax (1, outputs), 2 * blockSize);
    // The delay's reach is the longest latency rounded up plus one: a latency of 10.5 gives 12, so
    // any type's delay fits.
    dryDelay.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, inputs) }, (int) std::ceil (longestLatency) + 1);
}

HalfBandOversampler* SectionOversampler::getHalfBandOversampler (float type) const noexcept
{
    const auto index = DerivedSettings::frameworkOversamplerIndex (type, sampleRate);
    return index < 0 ? nullptr : halfBand[(size_t) index].get();
}

float SectionOversampler::getLatency (float type) const noexcept
{
    // The intelligent type never maps to a half-band oversampler, so its latency comes from the
    // own oversampler.
    if ((int) type == (int) OversamplingType::intelligent)
        return own.getLatencyInSamples();
    auto* os = getHalfBandOversampler (type);
    return os != nullptr ? os->getLatencyInSamples() : 0.0f;
}

void SectionOversampler::updateDryDelay (const EngineSettings& s) noexcept
{
    // The cast drops any fraction of the latency, so the dry path is delayed by whole samples.
    dryDelay.setDelay (s.oversampling ? (int) getLatency (s.oversamplingSelector) : 0);
    dryDelay.setBypass (! s.oversampling);
}
