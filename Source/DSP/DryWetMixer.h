#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>

/** The final dry/wet mix, built on the framework's dry/wet mixer with the linear rule:
    output = (1 - p)·dry + p·wet, p the wet proportion, gliding over 50 ms.

    The caller loads the wet signal into the mixer's own buffer, then calls process with
    the dry signal, which is replaced by the mix. The wet proportion may be set from any
    thread: it is handed to the framework's mixer at the start of the next block. While no glide
    is under way, the mix is one pass with the framework mixer's products and sum (the same
    samples).
*/
class DryWetMixer
{
public:
    /** A mixer with a 2 × 4096 wet buffer, wet proportion 1, no wet latency. */
    DryWetMixer();

    /** Sizes the wet buffer and prepares the framework's mixer (allocates); the current wet
        proportion is applied without a glide. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Sets the wet proportion p, limited to 0 … 1; takes effect at the next block with a 50 ms glide. */
    void setWetMixProportion (float proportion) noexcept;

    /** The wet proportion as last set. */
    float getWetMixProportion() const noexcept { return wetProportion.load (std::memory_order_relaxed); }

    /** Copies a wet signal into the own buffer (as many channels and samples as fit). */
    void loadWetSamples (const juce::AudioBuffer<float>& wet) noexcept;

    /** The own buffer that receives the wet signal. */
    juce::AudioBuffer<float>& getWetBuffer() noexcept { return wetBuffer; }

    /** Mixes buffer (dry) with the own buffer (wet) and writes the result into buffer. Only
        the channels and samples present in both buffers and the prepared size take part. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The samples of loadWetSamples (wet), process (dry) and then wet := dry, without the two
        copies: the mix of the channels and samples present in both buffers and the prepared size
        replaces wet, and the rest of wet takes the dry samples. dry needs at least wet's channels
        and samples. */
    void mixIntoWet (const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& wet) noexcept;

private:
    // takes over a proportion set since the last block; false when there is nothing to mix
    bool startBlock() noexcept;

    // the mix of wet and dry on the first numChannels and numSamples, into out (either of them)
    void mix (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, juce::AudioBuffer<float>& out, size_t numChannels, size_t numSamples) noexcept;

    juce::AudioBuffer<float> wetBuffer { 2, 4096 };
    juce::dsp::DryWetMixer<float> mixer;
    std::atomic<float> wetProportion { 1.0f };
    float appliedProportion = 1.0f;
    int preparedChannels = 0;
    int preparedBlockSize = 0;
    int glideLength = 0, glideLeft = 0; // samples of the framework's glide, and of it still to come
};
