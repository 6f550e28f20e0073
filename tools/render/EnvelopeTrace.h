#pragma once

#include <JuceHeader.h>

#include "FilterReadout.h"

#include <vector>

class FilterSetVessinAudioProcessor;

namespace vessin::render
{
/** The filter frequencies of every block while a signal runs through the processor, as the
    envelope followers move them. */
class EnvelopeTrace
{
public:
    /** Runs the input (and side-chain, when not nullptr) through the processor at the rate and
        records, for each block, its start time and the frequencies applied to it. */
    juce::Result record (FilterSetVessinAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                         const juce::AudioBuffer<float>* sidechain, double sampleRate, int blockSize = 512);

    std::vector<double> times;
    std::vector<AppliedFrequencies> frequencies;

    /** The processed signal of the last recording, trailing the input by the processor's latency. */
    juce::AudioBuffer<float> output;
};
} // namespace vessin::render
