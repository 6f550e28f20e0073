#pragma once

#include <JuceHeader.h>

namespace vessin::render
{
/** The processor's parameter with this identifier, or nullptr. */
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id);

/** Sets a parameter's real value as a host would (the range clamps it); false for an unknown identifier. */
bool setParameterValue (juce::AudioProcessor& processor, const juce::String& id, float value);
} // namespace vessin::render
