#pragma once

#include <juce_dsp/juce_dsp.h>

/**
    The band-limiting filter of the DI engine: a second-order Butterworth low-pass
    followed by a second-order Butterworth high-pass, each with its own bypass flag.

    Coefficients are written in place into the shared coefficient set of each section,
    so a frequency change never allocates and may be made on the audio thread.
*/
class BandLimitFilter
{
public:
    BandLimitFilter();

    /** Sizes the per-channel filters for the given channel count and recomputes the coefficients. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filter states of both sections. */
    void reset();

    /** Recomputes both sections from the current frequencies for the given sample rate. */
    void updateCoefficients (double sampleRate);

    /** Filters the block in place: the low-pass section, then the high-pass section, each skipped while bypassed. */
    void process (juce::dsp::AudioBlock<float>& block);

    /** High-pass frequency in Hz; takes effect at the next updateCoefficients(). */
    float highpass = 50.0f;

    /** Low-pass frequency in Hz; takes effect at the next updateCoefficients(). */
    float lowpass = 500.0f;

    /** True while the low-pass section is skipped. */
    bool lowpassBypassed = false;

    /** True while the high-pass section is skipped. */
    bool highpassBypassed = false;

private:
    using Section = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    static void writeCoefficients (Section& section, float b0, float b1, float b2, float a1, float a2) noexcept;

    Section lowpassSection;
    Section highpassSection;
    double currentSampleRate = 44100.0;
};
