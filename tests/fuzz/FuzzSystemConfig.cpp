// Fuzzes the window-size file reader with arbitrary file contents. The first byte picks the form:
// odd - the bytes are the file; even - the rest is JSON text, enciphered the way the editor writes
// it, so the search reaches the JSON and size parsing. Invariants: nothing crashes, and after any
// file a size written back is read back as written.

#include "FuzzSupport.h"
#include "GUI/SystemConfig.h"

VESSIN_FUZZ_PLAIN_INITIALIZE()

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! vessin::fuzz::isUsableInput (size))
        return 0;

    const auto key = SystemConfig::getMachineKey();
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());
    const auto bytes = (data[0] & 1) != 0 ? juce::MemoryBlock (data + 1, size - 1)
                                          : SystemConfig::encode (juce::String::fromUTF8 ((const char*) data + 1, (int) size - 1), cipher);

    const auto file = vessin::fuzz::getScratchFolder().getChildFile ("config/.systemconfig");
    file.getParentDirectory().createDirectory();
    VESSIN_FUZZ_CHECK (file.replaceWithData (bytes.getData(), bytes.getSize()));

    {
        SystemConfig config (file, key);
        juce::ignoreUnused (config.getWindowWidth(), config.getWindowHeight());
        juce::ignoreUnused (SystemConfig::decode (bytes, cipher));
        VESSIN_FUZZ_CHECK (config.saveConfigFile (SystemConfig::makeSizeJson (1000, 700)));
    }

    SystemConfig reread (file, key);
    VESSIN_FUZZ_CHECK (reread.getWindowWidth() == 1000 && reread.getWindowHeight() == 700);
    return 0;
}
