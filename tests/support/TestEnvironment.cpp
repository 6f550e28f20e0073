#include "TestEnvironment.h"

#include <cstdlib>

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
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("vessin-test-home", "", false);
    folder.getChildFile ("data").createDirectory();
    folder.getChildFile ("config").createDirectory();
    ::setenv ("XDG_DATA_HOME", folder.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
}

juce::File getTemporaryHome() { return temporaryHome(); }
} // namespace vessin::test
