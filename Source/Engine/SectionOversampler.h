#pragma once

#include "../DSP/AlignmentDelay.h"
#include "../DSP/HalfBandOversampler.h"
#include "../DSP/HoldOversampler.h"
#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

/**
    The oversamplers of one oversampled section, all built and prepared up front so that switching
    the type on the audio thread never allocates: the product's own ×2 ("Intel."), and the
    half-band oversamplers ×2 (Vintage), ×4 and ×8 (HD), which give the framework's. Also the delay that keeps
    the dry path aligned with the section's latency.
*/
class SectionOversampler
{
public:
    explicit SectionOversampler (int numChannels);

    /** Prepares every oversampler and the dry delay (allocates). */
    void prepare (double sampleRate, int maximumBlockSize, int numInputChannels, int numOutputChannels);

    /** The half-band oversampler a type uses at the prepared rate, or nullptr (Intel., or HD above 96 kHz). */
    HalfBandOversampler* getHalfBandOversampler (float typeSelector) const noexcept;

    /** The section's latency in base-rate samples for a type. */
    float getLatency (float typeSelector) const noexcept;

    /** Sets the dry delay for the settings: the section's latency while oversampling is on. */
    void updateDryDelay (const EngineSettings& settings) noexcept;

    /** Delays the dry signal by the section's latency (nothing while oversampling is off). */
    void alignDry (juce::AudioBuffer<float>& dry) noexcept { dryDelay.process (dry); }

    HoldOversampler own;
    juce::AudioBuffer<float> ownBuffer; ///< the own oversampler's upsampled block

private:
    int sampleRate = 44100;
    std::array<std::unique_ptr<HalfBandOversampler>, 3> halfBand;
    AlignmentDelay dryDelay;
};
