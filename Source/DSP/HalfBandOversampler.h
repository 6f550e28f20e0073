#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/**
    Oversampling by 2, 4 or 8 through a cascade of equiripple half-band FIR stages: the framework's
    juce::dsp::Oversampling<float> of type filterHalfBandFIREquiripple at maximum quality without
    integer-latency compensation, with the same designs, latency and output sample for sample.

    The framework stage shifts its whole filter state by one sample for every sample. Here each
    channel keeps its input history in a line that grows through the block and is moved back once
    per block, and the filter sums of many output samples are taken side by side in vector lanes,
    each in the framework's order of terms (builds for AVX-512, AVX2 and the x86-64 baseline,
    picked at load time).

    @code
    HalfBandOversampler os (2, 3);         // stereo, 8x
    os.initProcessing (512);               // allocates
    auto up = os.processSamplesUp (block); // 8 · n samples
    ...                                    // process up
    os.processSamplesDown (block);
    @endcode
*/
class HalfBandOversampler
{
public:
    /** An oversampler for this many channels with 1 to 3 stages (factor 2, 4 or 8). */
    HalfBandOversampler (size_t numChannels, size_t numStages);
    ~HalfBandOversampler();

    /** Sizes every buffer for blocks of up to this many base-rate samples and clears the state. */
    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    /** Clears the filter states. */
    void reset() noexcept;

    /** The latency in base-rate samples (fractional). */
    float getLatencyInSamples() const noexcept { return latency; }

    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }

    /** Upsamples the block; the result lives in the oversampler until the next call. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept;

    /** Downsamples what the last processSamplesUp returned (as changed since) into the block. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept;

    /** One 2x stage: an upsampling and a downsampling half-band filter. */
    class Stage;

private:
    size_t numChannels;
    std::vector<std::unique_ptr<Stage>> stages;
    float latency = 0.0f;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalfBandOversampler)
};
