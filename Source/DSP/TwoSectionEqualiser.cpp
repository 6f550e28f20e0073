/*
 * Adds two parallel filter sections to a buffer. process copies the unchanged input into
 * lowSection and highSection, filters each copy in place with the filter chosen for its section,
 * and mixes it back into the buffer at that section's gain. prepare must run first, so the filters
 * know the rate and the section buffers have room for a full block.
 */
#include "DSP/TwoSectionEqualiser.h"

TwoSectionEqualiser::TwoSectionEqualiser()
{
    lowShelf.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    highShelf.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    bandOne.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
    bandTwo.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
}

void TwoSectionEqualiser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    for (auto* filter : { &lowShelf, &bandOne, &highShelf, &bandTwo })
        filter->prepare (spec);
    lowSection.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    highSection.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

void TwoSectionEqualiser::reset()
{
    for (auto* filter : { &lowShelf, &bandOne, &highShelf, &bandTwo })
        filter->reset();
}

void TwoSectionEqualiser::setFrequencies (float lowShelfHz, float bandOneHz, float highShelfHz, float bandTwoHz)
{
    // The frequencies are clamped to 1 Hz up to 0.499 times the rate from prepare; at 44100 Hz the
    // top is 22005.9 Hz, just under the Nyquist limit that the filter's setter asserts against.
    const auto limit = [this] (float f)
    { return juce::jlimit (1.0f, 0.499f * (float) sampleRate, f); };
    lowShelf.setCutoffFrequency (limit (lowShelfHz));
    bandOne.setCutoffFrequency (limit (bandOneHz));
    highShelf.setCutoffFrequency (limit (highShelfHz));
    bandTwo.setCutoffFrequency (limit (bandTwoHz));
}

void TwoSectionEqualiser::addSection (juce::AudioBuffer<float>& buffer, juce::AudioBuffer<float>& section, Filter& filter, float gainDb)
{
    juce::dsp::AudioBlock<float> block (section);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Levels at or below -100 dB give a gain of 0, so the copy adds nothing; for example, +6 dB
    // adds the filtered copy at about 1.995 times.
    const auto gain = juce::Decibels::decibelsToGain (gainDb, -100.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.addFrom (ch, 0, section, ch, 0, buffer.getNumSamples(), gain);
}

void TwoSectionEqualiser::process (juce::AudioBuffer<float>& buffer, const Sections& sections)
{
    // With both sections off, neither the buffer nor any filter state is touched.
    if (! sections.lowOn && ! sections.highOn)
        return;

    const auto channels = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();

    // both copies come from the unchanged input, so the sections act in parallel
    for (auto* section : { &lowSection, &highSection })
    {
        // This resizes to the current block without freeing the memory prepare reserved; the old
        // content is not kept, since the copy below overwrites it.
        section->setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            section->copyFrom (ch, 0, buffer, ch, 0, n);
    }

    // Only one filter of a section runs in a block; the unused filter's state stays where it was
    // until it is chosen again.
    if (sections.lowOn)
    {
        if (sections.useBandOne)
            addSection (buffer, lowSection, bandOne, sections.bandOneGainDb);
        else
            addSection (buffer, lowSection, lowShelf, sections.lowGainDb);
    }

    if (sections.highOn)
    {
        if (sections.useBandTwo)
            addSection (buffer, highSection, bandTwo, sections.bandTwoGainDb);
        else
            addSection (buffer, highSection, highShelf, sections.highGainDb);
    }
}
