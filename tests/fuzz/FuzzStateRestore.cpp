// Fuzzes the plug-in state restore with arbitrary bytes. The first byte picks how the rest is
// used: odd - as a whole state blob; even - as XML text wrapped in a valid blob header, so the
// search reaches the tree restore quickly. Invariants: nothing crashes, every parameter stays
// within its range, and a state saved after any restore settles within one save-and-restore cycle.

#include "FuzzSupport.h"
#include "PluginProcessor.h"

static FilterSetVessinAudioProcessor* processor = nullptr;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vessin::fuzz::prepareEnvironment();
    processor = new FilterSetVessinAudioProcessor(); // lives as long as the process
    return 0;
}

static juce::MemoryBlock saveState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! vessin::fuzz::isUsableInput (size))
        return 0;

    const auto blob = vessin::fuzz::blobFromInput (data, size);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    for (auto* parameter : processor->getParameters())
    {
        const auto value = parameter->getValue();
        VESSIN_FUZZ_CHECK (value >= 0.0f && value <= 1.0f);
    }

    // a saved state restores to itself; one cycle may first settle a state whose text named a
    // parameter twice (the store binds each parameter to its first child)
    auto saved = saveState();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    saved = saveState();
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    VESSIN_FUZZ_CHECK (saveState() == saved);
    return 0;
}
