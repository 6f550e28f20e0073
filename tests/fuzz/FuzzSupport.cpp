#include "FuzzSupport.h"
#include <unistd.h>

#include <cstdio>

namespace vessin::fuzz
{
static juce::File& home()
{
    static juce::File folder;
    return folder;
}

// removes the temporary home when the run ends
struct HomeRemover
{
    ~HomeRemover() { home().deleteRecursively(); }
};

void prepareEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    home() = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vessin-fuzz-home-" + juce::String ((int) ::getpid()), "", false);
    home().getChildFile ("data").createDirectory();
    home().getChildFile ("config").createDirectory();
    home().getChildFile ("scratch").createDirectory();
    ::setenv ("XDG_DATA_HOME", home().getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home().getChildFile ("config").getFullPathName().toRawUTF8(), 1);

    static HomeRemover remover;

    // started once and never shut down: the objects under test live until the process ends, and
    // the framework's shutdown must not run among the static destructors
    juce::initialiseJuce_GUI();
}

juce::File getScratchFolder() { return home().getChildFile ("scratch"); }

juce::MemoryBlock wrapAsStateBlob (const void* text, size_t size)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) size + 1);
    out.write (text, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock blobFromInput (const uint8_t* data, size_t size)
{
    return (data[0] & 1) != 0 ? juce::MemoryBlock (data + 1, size - 1) : wrapAsStateBlob (data + 1, size - 1);
}

void fail (const char* message)
{
    std::fprintf (stderr, "%s\n", message);
    std::abort();
}
} // namespace vessin::fuzz
