// Fuzzes the preset reader and the two rewriting passes with arbitrary file contents. The first
// byte picks the form: odd - the bytes as they are; even - XML text wrapped in a valid header.
// The bytes become a preset file in a scratch folder, which the renumbering and naming passes
// rewrite. Invariants: nothing crashes; a file the reader rejects is left byte for byte as it
// was; a file it accepts ends as a valid preset file (length field = size - 9, one zero byte)
// whose root keeps its name and, for a state of this plug-in, holds exactly one PRESETNAME,
// last, named after the file.

#include "FuzzSupport.h"
#include "Presets/PresetManager.h"

VESSIN_FUZZ_PLAIN_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! vessin::fuzz::isUsableInput (size))
        return 0;

    const auto bytes = vessin::fuzz::blobFromInput (data, size);

    // an empty file cannot be written as such: the framework deletes a file replaced by no data
    if (bytes.isEmpty())
        return 0;

    const auto before = PresetManager::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());

    const auto folder = vessin::fuzz::getScratchFolder().getChildFile ("presets");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile ("Fuzz" + PresetManager::fileExtension);
    VESSIN_FUZZ_CHECK (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const PresetManager presets (folder);
    presets.setPresetNames (presets.parseAndChangeTheIndexNumOFPresets (presets.fillTheFileArray ({})));

    juce::MemoryBlock after;
    VESSIN_FUZZ_CHECK (file.loadFileAsData (after));
    VESSIN_FUZZ_CHECK (presets.fillTheFileArray ({}).size() == 1); // no temporary file left behind

    if (before == nullptr)
    {
        VESSIN_FUZZ_CHECK (after == bytes);
        return 0;
    }

    VESSIN_FUZZ_CHECK (after.getSize() >= 9);
    const auto* raw = static_cast<const uint8_t*> (after.getData());
    const auto storedLength = (uint32_t) raw[4] | ((uint32_t) raw[5] << 8) | ((uint32_t) raw[6] << 16) | ((uint32_t) raw[7] << 24);
    VESSIN_FUZZ_CHECK (storedLength == after.getSize() - 9);
    VESSIN_FUZZ_CHECK (raw[after.getSize() - 1] == 0);

    const auto xml = PresetManager::getXmlFromBinary (after.getData(), (int) after.getSize());
    VESSIN_FUZZ_CHECK (xml != nullptr);
    VESSIN_FUZZ_CHECK (xml->getTagName() == before->getTagName());

    if (xml->getTagName().equalsIgnoreCase (PresetManager::stateTag))
    {
        int names = 0;
        for (auto* child : xml->getChildIterator())
            names += child->getTagName().equalsIgnoreCase ("PRESETNAME") ? 1 : 0;
        VESSIN_FUZZ_CHECK (names == 1);
        VESSIN_FUZZ_CHECK (xml->getChildElement (xml->getNumChildElements() - 1)->getStringAttribute ("id") == "Fuzz");
    }
    return 0;
}
