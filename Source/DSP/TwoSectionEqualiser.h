#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/StateVariableFilter.h"

/**
    The two-section equaliser of the compressor module, used on its main and its detector
    path. Each section adds a gained, filtered copy of the input to the signal: the low
    section a low-passed copy (or band 1, a band-pass copy), the high section a high-passed
    copy (or band 2). Both copies are taken from the unchanged input.

    Frequencies are set on the audio thread (the module takes them over at the start of a
    block); gains and switches are passed per block.
*/
class TwoSectionEqualiser
{
public:
    /** Per-block settings of the two sections. */
    struct Sections
    {
        bool lowOn = false; /**< the low section is added */
        bool useBandOne = false; /**< band 1 replaces the low shelf */
        float lowGainDb = 0.0f; /**< gain of the low shelf copy, dB */
        float bandOneGainDb = 0.0f; /**< gain of the band 1 copy, dB */
        bool highOn = false; /**< the high section is added */
        bool useBandTwo = false; /**< band 2 replaces the high shelf */
        float highGainDb = 0.0f; /**< gain of the high shelf copy, dB */
        float bandTwoGainDb = 0.0f; /**< gain of the band 2 copy, dB */
    };

    TwoSectionEqualiser();

    /** Prepares the four filters and sizes the section buffers. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears the filter states. */
    void reset();

    /** Sets the four corner frequencies in Hz, each kept below Nyquist. */
    void setFrequencies (float lowShelf, float bandOne, float highShelf, float bandTwo);

    /** Adds the enabled sections to the buffer in place. */
    void process (juce::AudioBuffer<float>& buffer, const Sections& sections);

private:
    using Filter = StateVariableFilter;

    static void addSection (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& section, Filter& filter, float gainDb);

    Filter lowShelf, bandOne, highShelf, bandTwo;
    juce::AudioBuffer<float> lowSection, highSection;
    double sampleRate = 44100.0;
};
