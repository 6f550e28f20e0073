#pragma once

#include <JuceHeader.h>

#include <functional>

namespace vessin::render
{
/**
    Runs signals held in memory through a processor block by block, as a host would: the
    processor is prepared for the rate and block size with a main bus of the input's channels
    and a side-chain bus of the side-chain's channels (or none). The output is not aligned
    for latency; getLatencySamples() tells by how much it trails the input.
*/
class BufferRenderer
{
public:
    BufferRenderer (juce::AudioProcessor& processor, double sampleRate, int blockSize);

    /** Called after each block with the block's first sample and length. */
    using BlockCallback = std::function<void (int startSample, int numSamples)>;

    /** Processes the input (and side-chain, when not nullptr) into output, which gets the
        input's size. Prepares the processor first. */
    juce::Result process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>* sidechain,
                          juce::AudioBuffer<float>& output, const BlockCallback& afterBlock = {});

    /** The latency the processor reported after the last preparation. */
    int getLatencySamples() const noexcept { return latency; }

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;
    int latency = 0;
};
} // namespace vessin::render
