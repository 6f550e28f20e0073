#include "EnvelopeTrace.h"

#include "BufferRenderer.h"
#include "PluginProcessor.h"

namespace vessin::render
{
juce::Result EnvelopeTrace::record (FilterSetVessinAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                    const juce::AudioBuffer<float>* sidechain, double sampleRate, int blockSize)
{
    times.clear();
    frequencies.clear();

    // a block is filtered at the frequencies its start applied, set from the blocks before it
    BufferRenderer renderer (processor, sampleRate, blockSize);
    return renderer.process (input, sidechain, output, [&] (int start, int)
                             {
                                 times.push_back (start / sampleRate);
                                 frequencies.push_back (readAppliedFrequencies (processor)); });
}
} // namespace vessin::render
