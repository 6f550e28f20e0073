/*
 * Runs a whole in-memory signal through an audio processor block by block. process applies the
 * channel layout, prepares the processor and records its latency. For each block it then copies
 * main and side-chain samples into one scratch buffer, calls processBlock, copies the main
 * channels back to the output and calls the optional callback.
 */
#include "BufferRenderer.h"

#include "ProcessorLayout.h"

namespace vessin::render
{
// Block size is kept at least 1 so the loop always advances.
BufferRenderer::BufferRenderer (juce::AudioProcessor& p, double rate, int block)
    : processor (p), sampleRate (rate), blockSize (juce::jmax (1, block))
{
}

juce::Result BufferRenderer::process (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>* sidechain,
                                      juce::AudioBuffer<float>& output, const BlockCallback& afterBlock)
{
    const auto mainChannels = input.getNumChannels();
    const auto sidechainChannels = sidechain != nullptr ? sidechain->getNumChannels() : 0;

    if (auto result = applyChannelLayout (processor, mainChannels, sidechainChannels); result.failed())
        return result;

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // Read after prepareToPlay and clamped to at least 0.
    latency = juce::jmax (0, processor.getLatencySamples());

    const auto length = input.getNumSamples();
    output.setSize (mainChannels, length);
    // Side-chain channels follow the main ones. The buffer is as wide as the widest channel total,
    // so processBlock never gets fewer channels than the processor declares.
    juce::AudioBuffer<float> block (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels(), mainChannels + sidechainChannels),
                                    blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, length - start);
        // Clearing each block leaves zeros where a shorter side-chain has ended.
        block.clear();
        for (int ch = 0; ch < mainChannels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);
        for (int ch = 0; ch < sidechainChannels; ++ch)
            if (start < sidechain->getNumSamples())
                block.copyFrom (mainChannels + ch, 0, *sidechain, ch, start, juce::jmin (n, sidechain->getNumSamples() - start));

        // Wraps only the first n samples, so the last, shorter block is presented at its true
        // length.
        juce::AudioBuffer<float> hostView (block.getArrayOfWritePointers(), block.getNumChannels(), n);
        processor.processBlock (hostView, midi);
        midi.clear();

        for (int ch = 0; ch < mainChannels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);

        if (afterBlock)
            afterBlock (start, n);
    }

    processor.releaseResources();
    return juce::Result::ok();
}
} // namespace vessin::render
