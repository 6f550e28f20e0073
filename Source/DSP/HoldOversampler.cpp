/*
 * Turns a block into twice as many samples by sample-and-hold, copies them out, and later filters
 * an oversampled buffer back down to the base rate. prepare() must come first: it sizes the
 * internal buffer and the per-channel hold states, and sets up the decimators that process() and
 * decimator() rely on. Each channel's held value and phase carry over from one block to the next.
 */
#include "DSP/HoldOversampler.h"

void HoldOversampler::prepare (const juce::dsp::ProcessSpec& spec)
{
    // the decimators' corner is computed in single precision
    const auto sampleRate = (float) spec.sampleRate;
    const auto blockSize = (int) spec.maximumBlockSize;
    const auto numChannels = (int) spec.numChannels;
    holdStates.assign (static_cast<std::size_t> (numChannels), HoldState {});

    // The buffer holds blockSize · factor samples, so 512 gives 1024; jmax keeps a negative block
    // size at zero.
    oversampledBuffer.setSize (numChannels, static_cast<int> (static_cast<float> (juce::jmax (0, blockSize)) * factor));
    oversampledBuffer.clear();

    const auto ratio = static_cast<unsigned> (factor);
    // The cutoff is 0.43 · sampleRate, so 48000 Hz gives 20640.
    decimators[0].initialize (sampleRate, cutoffRatio * sampleRate, ratio, static_cast<unsigned> (decimatorOrder));

    if (numChannels == 2)
        decimators[1].initialize (sampleRate, cutoffRatio * sampleRate, ratio, static_cast<unsigned> (decimatorOrder));
}

void HoldOversampler::process (juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
{
    const int numChannels = juce::jmin (input.getNumChannels(), oversampledBuffer.getNumChannels());
    // The input is capped at what the buffer can hold: 1024 buffered samples allow 512 input
    // samples, which give 1024 output samples.
    const int maxInputSamples = static_cast<int> (static_cast<float> (oversampledBuffer.getNumSamples()) / factor);
    const int numInputSamples = juce::jmin (input.getNumSamples(), maxInputSamples);
    const int numOutputSamples = static_cast<int> (static_cast<float> (numInputSamples) * factor);

    // sample and hold; the phase persists across blocks
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& state = holdStates[static_cast<std::size_t> (ch)];
        const float* in = input.getReadPointer (ch);
        float* out = oversampledBuffer.getWritePointer (ch);
        int readIndex = 0;

        for (int i = 0; i < numOutputSamples; ++i)
        {
            // The phase starts at 1.0 and steps by 0.5, so each input sample is loaded on an even
            // output index and written twice. After a full block the phase is back at 1.0. Once
            // the input runs out, the last held value repeats.
            while (state.phase >= 1.0)
            {
                if (readIndex < numInputSamples)
                    state.held = in[readIndex++];

                state.phase -= 1.0;
            }

            out[i] = state.held;
            state.phase += step;
        }
    }

    const int copyChannels = juce::jmin (oversampledBuffer.getNumChannels(), output.getNumChannels());
    const int copySamples = juce::jmin (numOutputSamples, output.getNumSamples());

    for (int ch = 0; ch < copyChannels; ++ch)
        output.copyFrom (ch, 0, oversampledBuffer, ch, 0, copySamples);
}

void HoldOversampler::decimator (juce::AudioBuffer<float>& output, juce::AudioBuffer<float>& oversampled)
{
    const int numChannels = oversampled.getNumChannels();

    // Only mono or stereo buffers are decimated, since only two decimators exist.
    if ((numChannels != 1 && numChannels != 2) || output.getNumChannels() < numChannels)
        return;

    const auto ratio = static_cast<int> (factor);
    const int count = juce::jmin (output.getNumSamples(), oversampled.getNumSamples() / ratio);

    for (int ch = 0; ch < numChannels; ++ch)
        decimators[ch].decimate (oversampled.getReadPointer (ch), output.getWritePointer (ch), static_cast<unsigned long> (count));
}

float HoldOversampler::getLatencyInSamples() const noexcept
{
    // the symmetric decimation filter delays by half its order at the high rate
    return static_cast<float> (decimatorOrder / 2) / factor;
}
