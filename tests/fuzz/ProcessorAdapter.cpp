/*
 * Forwards each call to a processor it owns, in the order a host drives one: setLayout, then
 * prepare, then process blocks, then release. The parameter list is cached at construction, so
 * index-based access follows the order the processor reported then. Two state slots and an active
 * index back the editor-style A/B swap, which fills them through saveState and restoreState.
 */
#include "ProcessorAdapter.h"

#include "PluginProcessor.h"

namespace vessin::audiopath
{
ProcessorAdapter::ProcessorAdapter()
    : processor (std::make_unique<FilterSetVessinAudioProcessor>())
{
    // Taken once. Indices passed to setParameter and getParameter must lie in 0 to
    // getNumParameters() - 1.
    parameters = processor->getParameters();
}

ProcessorAdapter::~ProcessorAdapter() = default;

bool ProcessorAdapter::setLayout (int mainChannels, int sideChannels)
{
    const auto main = juce::AudioChannelSet::canonicalChannelSet (mainChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    // Zero side-chain channels gives a disabled bus, not an empty set. For example, setLayout (2,
    // 0) asks for a stereo main bus with the side-chain off.
    layout.inputBuses.add (sideChannels > 0 ? juce::AudioChannelSet::canonicalChannelSet (sideChannels) : juce::AudioChannelSet::disabled());
    layout.outputBuses.add (main);
    return processor->setBusesLayout (layout);
}

void ProcessorAdapter::prepare (double sampleRate, int blockSize)
{
    // The rate and block size are set first, so the processor already reports them while
    // prepareToPlay runs.
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
}

void ProcessorAdapter::release() { processor->releaseResources(); }

void ProcessorAdapter::process (juce::AudioBuffer<float>& buffer)
{
    // A fresh, empty MIDI buffer each block, so the plug-in never sees MIDI events.
    juce::MidiBuffer midi;
    // Held across the whole block, so anything else that takes the callback lock cannot interleave
    // with processing.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->processBlock (buffer, midi);
}

int ProcessorAdapter::getMainChannels() const { return processor->getMainBusNumOutputChannels(); }

int ProcessorAdapter::getSideChainChannels() const
{
    auto* bus = processor->getBus (true, 1);
    // Input bus 1 is the side-chain. Returns 0 when that bus is absent or disabled.
    return bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
}

int ProcessorAdapter::getLatencySamples() const { return processor->getLatencySamples(); }

int ProcessorAdapter::getNumParameters() const { return parameters.size(); }

void ProcessorAdapter::setParameter (int index, float normalisedValue)
{
    parameters[index]->setValueNotifyingHost (normalisedValue);
}

float ProcessorAdapter::getParameter (int index) const { return parameters[index]->getValue(); }

int ProcessorAdapter::indexOf (const char* parameterID) const
{
    // A linear search that skips parameters without an identifier. Returns -1 when no identifier
    // matches.
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]))
            if (withID->paramID == parameterID)
                return i;
    return -1;
}

void ProcessorAdapter::setParameterValue (const char* parameterID, float value)
{
    auto* parameter = processor->parameters.getParameter (parameterID);
    jassert (parameter != nullptr);
    // The value is given in the parameter's own units and converted to 0..1 before being sent as
    // host automation.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::MemoryBlock ProcessorAdapter::saveState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

void ProcessorAdapter::restoreState (const juce::MemoryBlock& state)
{
    processor->setStateInformation (state.getData(), (int) state.getSize());
}

std::array<float, 4> ProcessorAdapter::getReadOuts() const
{
    return { processor->getLowcutEnvValue(), processor->getBP1EnvValue(), processor->getBP2EnvValue(), processor->getHighcutEnvValue() };
}

void ProcessorAdapter::triggerABSwitch() { processor->triggerABSwitch(); }

void ProcessorAdapter::setABCallback (std::function<void()> swap) { processor->setABCallback (std::move (swap)); }

bool ProcessorAdapter::performPendingABSwap() { return processor->performPendingABSwap(); }

void ProcessorAdapter::installEditorABSwap()
{
    setABCallback ([this]
                   {
                       // Trace: the first swap saves into slot 0 and switches to slot 1, which is
                       // empty, so nothing is restored. The second swap saves into slot 1 and
                       // restores slot 0.
                       abSlots[activeABSlot] = saveState();
                       activeABSlot ^= 1;
                       if (abSlots[activeABSlot].getSize() > 0)
                           restoreState (abSlots[activeABSlot]);
                   });
}

void ProcessorAdapter::setDriftSource (juce::Random* random, std::function<juce::uint32()> clock)
{
    processor->setDriftSource (random, std::move (clock));
}

std::vector<std::pair<const char*, float>> ProcessorAdapter::neutralSettings()
{
    return { { "onoff", 1.0f }, { "lconoff", 0.0f }, { "hconoff", 0.0f }, { "rio1", 0.0f }, { "rio2", 0.0f },
             { "env1onoff", 0.0f }, { "env2onoff", 0.0f }, { "drive", 0.0f }, { "overdrv", 0.0f },
             { "wetdly", 0.0f }, { "moutvol", 0.0f }, { "dphase", 0.0f }, { "wphase", 0.0f }, { "mubtn", 0.0f } };
}

juce::AudioProcessor& ProcessorAdapter::getProcessor() { return *processor; }
} // namespace vessin::audiopath
