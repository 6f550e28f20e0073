/*
 * Finds a parameter by identifier with a linear search over the ranged ones, and sets one from a
 * real value by converting it to the normalised form setValueNotifyingHost expects.
 */
#include "ProcessorParameters.h"

namespace vessin::render
{
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}

bool setParameterValue (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = findParameter (processor, id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}
} // namespace vessin::render
