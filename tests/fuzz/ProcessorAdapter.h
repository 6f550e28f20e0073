#pragma once

#include <JuceHeader.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FilterSetVessinAudioProcessor;

namespace vessin::audiopath
{
/** The audio-path fuzzer and the soak tool reach the plug-in only through this adapter: the
    processor's public interface as a host and the editor use it. When that interface changes,
    only ProcessorAdapter.cpp follows. */
class ProcessorAdapter
{
public:
    ProcessorAdapter();
    ~ProcessorAdapter();

    /** Chooses the main bus (1 or 2 channels, input = output) and the side-chain (0, 1 or 2
        channels) as a host does before preparing; false when the plug-in refuses the layout. */
    bool setLayout (int mainChannels, int sideChannels);

    /** Prepares like a host: the rate and block size first, then prepareToPlay. */
    void prepare (double sampleRate, int blockSize);
    void release();

    /** One host block, in place: main channels first, then the side-chain's; under the
        processor's callback lock, as the plug-in wrappers call it. */
    void process (juce::AudioBuffer<float>& buffer);

    int getMainChannels() const;
    int getSideChainChannels() const;
    int getLatencySamples() const;

    /** The host parameters, in the host's order. */
    int getNumParameters() const;
    void setParameter (int index, float normalisedValue); // as host automation does
    float getParameter (int index) const;

    /** A host parameter by identifier, with a value in its own units; the index or -1. */
    int indexOf (const char* parameterID) const;
    void setParameterValue (const char* parameterID, float value);

    juce::MemoryBlock saveState();
    void restoreState (const juce::MemoryBlock& state);

    /** The editor's LED ring read-outs: low cut, band one, band two, high cut. */
    std::array<float, 4> getReadOuts() const;

    /** The editor's A/B switch: trigger, the swap the editor installs, the timer's poll. */
    void triggerABSwitch();
    void setABCallback (std::function<void()> swap);
    bool performPendingABSwap();

    /** Installs the swap the editor does: keep the current state in the active slot and load
        the other one (when it holds a state). */
    void installEditorABSwap();

    /** Seeded draws and a clock the caller owns for every drift. */
    void setDriftSource (juce::Random* random, std::function<juce::uint32()> clock);

    /** Parameter settings (identifier, value in its own units) under which the wet path is as
        close to a plain delay as it gets: filters, bands, followers, drive, overdrive, colour
        delays and gain neutral, processing on, oversampling left as it is. */
    static std::vector<std::pair<const char*, float>> neutralSettings();

    /** The bypass switch (1 = processing) and the dry/wet control (value 1 = all dry). */
    static constexpr const char* bypassID = "onoff";
    static constexpr const char* mixID = "mix";
    static constexpr float mixAllDry = 1.0f, mixAllWet = 0.0f;

    /** The input clamp: every input sample is limited to this magnitude (non-finite ones to 0)
        before anything else. */
    static constexpr float inputClamp = 1.0e4f;

    /** The largest output magnitude allowed after inputs whose clamped magnitude never exceeded
        dryPeak. The dry path (the mix, the dry delay and the bypass crossfade) weights the input
        with factors that add up to at most one, so its share is at most dryPeak. The wet path
        ends in a clip at +-5.5 after its limiter; after that come a pure delay, the drive when it
        sits after the filters (loudness-compensated: it keeps the RMS, its peak may rise by the
        crest factor of a saturated block, taken as at most 4), the output gain (at most +24 dB,
        x15.85) and the colour stages, which add less than 2: 5.5 * 4 * 15.85 + 2 = 351. */
    static float outputBound (float dryPeak) noexcept { return dryPeak + 5.5f * 4.0f * 15.8489319f + 2.0f; }

    juce::AudioProcessor& getProcessor();

private:
    std::unique_ptr<FilterSetVessinAudioProcessor> processor;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::MemoryBlock abSlots[2];
    int activeABSlot = 0;
};
} // namespace vessin::audiopath
