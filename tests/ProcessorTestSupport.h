#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Helpers for the tests that run real audio through the whole processor.
namespace vessin::test
{
/** Sets a parameter the way a host or an attachment does: through the parameter store. */
inline void setParameter (FilterSetVessinAudioProcessor& p, Param id, float value)
{
    auto* parameter = p.parameters.getParameter (FilterSetVessinAudioProcessor::getParameterID (id));
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Lets the processor take up parameter changes the way it does in a host: at the top of the next
    block (here a block of no samples, which steps the frequency smoothers once). */
inline void applyParameterChanges (FilterSetVessinAudioProcessor& p)
{
    juce::AudioBuffer<float> none (juce::jmax (1, p.getTotalNumInputChannels()), 0);
    juce::MidiBuffer midi;
    p.processBlock (none, midi);
}

/** Parameter values to set together. */
using Settings = std::vector<std::pair<Param, float>>;

/** A processor whose drift is reproducible: seeded draws and a clock the test owns.
    While the clock stands still no drift ever happens. */
struct TestProcessor
{
    explicit TestProcessor (juce::int64 seed = 1)
        : random (seed)
    {
        processor->setDriftSource (&random, [this]
                                   { return clockMs; });
    }

    /** Prepares like a host: the rate and block size first, then prepareToPlay. */
    void prepare (double sampleRate, int blockSize)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void set (Param id, float value) { setParameter (*processor, id, value); }

    void set (const Settings& settings)
    {
        for (auto& [id, value] : settings)
            set (id, value);
    }

    /** Sets parameters and lets the processor take them up, as at the top of a block. */
    void setAndApply (const Settings& settings)
    {
        set (settings);
        applyParameterChanges (*processor);
    }

    /** Chooses the main layout (input = output) and the side-chain layout; call before prepare. */
    bool setLayout (const juce::AudioChannelSet& main, const juce::AudioChannelSet& side)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (main);
        layout.inputBuses.add (side);
        layout.outputBuses.add (main);
        return processor->setBusesLayout (layout);
    }

    /** Processes one host block in place. */
    void process (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
    }

    /** Processes a long signal in place, in host blocks of the given size. */
    void processInBlocks (juce::AudioBuffer<float>& signal, int blockSize)
    {
        juce::AudioBuffer<float> block (signal.getNumChannels(), blockSize);
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, signal.getNumSamples() - start);
            block.setSize (signal.getNumChannels(), n, false, false, true);
            for (int ch = 0; ch < signal.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, signal, ch, start, n);
            process (block);
            for (int ch = 0; ch < signal.getNumChannels(); ++ch)
                signal.copyFrom (ch, start, block, ch, 0, n);
        }
    }

    FilterSetVessinAudioProcessor& operator*() { return *processor; }
    FilterSetVessinAudioProcessor* operator->() { return processor.get(); }

    juce::Random random;
    juce::uint32 clockMs = 0;
    std::unique_ptr<FilterSetVessinAudioProcessor> processor = std::make_unique<FilterSetVessinAudioProcessor>();

    JUCE_DECLARE_NON_COPYABLE (TestProcessor)
    JUCE_DECLARE_NON_MOVEABLE (TestProcessor)
};

/** A sine of the given amplitude on every channel. */
inline juce::AudioBuffer<float> makeSine (int channels, int numSamples, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
    return b;
}

/** Uniform noise in [-amplitude, amplitude], independent per channel. */
inline juce::AudioBuffer<float> makeNoise (int channels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::AudioBuffer<float> b (channels, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return b;
}

/** The amplitude of one frequency in a stretch of a channel (a single DFT bin; the stretch
    should hold a whole number of periods). */
inline double amplitudeAt (const juce::AudioBuffer<float>& b, int channel, double frequency, double sampleRate, int start, int length)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (start + i) / sampleRate;
        re += b.getSample (channel, start + i) * std::cos (phase);
        im += b.getSample (channel, start + i) * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / length;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** Largest absolute sample of a channel stretch; NaN if any sample is not finite. */
inline float peakOf (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    float peak = 0.0f;
    for (int i = start; i < start + length; ++i)
    {
        const auto x = b.getSample (channel, i);
        if (! std::isfinite (x))
            return std::numeric_limits<float>::quiet_NaN();
        peak = juce::jmax (peak, std::abs (x));
    }
    return peak;
}
} // namespace vessin::test
