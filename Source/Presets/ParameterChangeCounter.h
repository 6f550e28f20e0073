#pragma once

#include "../ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    Counts the user's parameter changes for the preset bar's unsaved-changes marker and keeps the
    position of the current preset. It listens to the parameter store on whatever thread changes a
    parameter and touches nothing but two atomics, so it never holds up that thread.

    A change counts by its weight: the switches and selectors that rework several settings count
    more than a knob (bypass 4, a slope 4, Mu 6, ...). Each step of the count stops at 250.
*/
class ParameterChangeCounter : private juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterChangeCounter (juce::AudioProcessorValueTreeState& store, std::atomic<int>& counter);
    ~ParameterChangeCounter() override;

    /** The weight a change of a parameter counts with. */
    static int weightOf (Param p) noexcept;

    /** The position of the current preset: the `patch` parameter's last value, or what the preset
        bar stored without telling the host. */
    float getPresetPosition() const noexcept { return presetPosition.load (std::memory_order_relaxed); }
    void setPresetPosition (float position) noexcept { presetPosition.store (position, std::memory_order_relaxed); }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static constexpr int maximumCount = 250;

    juce::AudioProcessorValueTreeState& store;
    std::atomic<int>& count;
    std::atomic<float> presetPosition { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeCounter)
};
