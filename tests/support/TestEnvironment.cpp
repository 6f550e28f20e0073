#include "TestEnvironment.h"

#include <cstdlib>
#include <unistd.h>

namespace vessin::test
{
static juce::File& temporaryHome()
{
    static juce::File folder;
    return folder;
}

void useTemporaryHomeFolders()
{
    auto& folder = temporaryHome();
    // one folder per process: CTest runs test processes in parallel, and two of them must never
    // pick the same folder between its existence check and its creation
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("vessin-test-home-" + juce::String ((int) ::getpid()), "", false);
    folder.getChildFile ("data").createDirectory();
    folder.getChildFile ("config").createDirectory();
    folder.getChildFile ("system-data").createDirectory();
    ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
    // an empty stand-in for /usr/local/share:/usr/share: a system-wide install on this machine
    // must not seed factory presets into the tests' folders
    ::setenv ("XDG_DATA_DIRS", folder.getChildFile ("system-data").getFullPathName().toRawUTF8(), 1);
}

juce::File getTemporaryHome() { return temporaryHome(); }
} // namespace vessin::test
