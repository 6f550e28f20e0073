#pragma once

#include "DSP/Decimator.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The product's own two-times oversampler (shown as "Intel."): sample-and-hold upsampling,
    windowed-sinc decimation.

    Use: process() fills the caller's oversampled buffer, the caller renders on it in place,
    decimator() brings it back to the base rate. Only the first two channels are decimated.
*/
class HoldOversampler
{
public:
    HoldOversampler() = default;

    /** Makes fresh hold states for numChannels channels, sizes and clears the internal buffer
        for blockSize · factor samples and designs the decimators (channel 0, and channel 1
        when there are two channels). Allocates. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Upsamples every channel of input (up to the prepared channels and block size) into the
        internal buffer, then copies it into output. */
    void process (juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output);

    /** Decimates oversampled back into output: with 2 channels both through their own
        decimator, with 1 channel only channel 0, with any other count nothing is written.
        Writes output.getNumSamples() samples per channel (fewer if oversampled is short). */
    void decimator (juce::AudioBuffer<float>& output, juce::AudioBuffer<float>& oversampled);

    /** Delay of an up-and-down pass in base-rate samples (20 with the fixed design). */
    float getLatencyInSamples() const noexcept;

    /** Output samples per input sample. */
    float getFactor() const noexcept { return factor; }

    /** The internal upsampled buffer. */
    const juce::AudioBuffer<float>& getOversampledBuffer() const noexcept { return oversampledBuffer; }

private:
    struct HoldState
    {
        float held = 0.0f;
        double phase = 1.0;
        int writeIndex = 0;
    };

    const float factor = 2.0f;
    const float step = 0.5f;
    const float cutoffRatio = 0.43f;
    const int decimatorOrder = 80;
    std::vector<HoldState> holdStates;
    juce::AudioBuffer<float> oversampledBuffer;
    Decimator decimators[2];
};
