#pragma once

class FilterSetVessinAudioProcessor;

namespace vessin::render
{
/** The four filter frequencies, in Hz, that the processor applied in its last block:
    after smoothing, envelope modulation, stepping and clamping. */
struct AppliedFrequencies
{
    float lowCut = 0.0f, highCut = 0.0f, bandOne = 0.0f, bandTwo = 0.0f;
};

/** Reads them from the processor; the only place the tools ask the processor for them. */
AppliedFrequencies readAppliedFrequencies (const FilterSetVessinAudioProcessor& processor);
} // namespace vessin::render
