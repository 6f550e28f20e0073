/*
 * Turns the XDG data folders into this product's folders and looks files up in them: first the
 * user's folder, then each system folder in the order the variable lists them.
 */
#include "Presets/DataFolders.h"

DataFolders::DataFolders (juce::File userData, juce::Array<juce::File> systemData)
    : userDataFolder (std::move (userData))
    , systemDataFolders (std::move (systemData))
{
}

DataFolders DataFolders::standard()
{
    // a relative value is not valid in either variable
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // When the variable is unset, the empty default is not an absolute path, so it also falls back
    // to ~/.local/share.
    const auto user = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome) : juce::File ("~/.local/share");

    auto dataDirs = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";

    juce::Array<juce::File> system;
    // Relative entries are dropped and repeats are kept once, so "/usr/share:usr/share:/usr/share"
    // yields only /usr/share.
    for (const auto& entry : juce::StringArray::fromTokens (dataDirs, ":", {}))
        if (juce::File::isAbsolutePath (entry))
            system.addIfNotAlreadyThere (juce::File (entry));

    return { user, system };
}

juce::File DataFolders::getUserProductFolder() const { return userDataFolder.getChildFile (productPath); }

juce::Array<juce::File> DataFolders::getSystemProductFolders() const
{
    juce::Array<juce::File> folders;
    // A system entry that equals the user folder is skipped, so findFile does not search that
    // folder a second time as a system folder.
    for (const auto& data : systemDataFolders)
        if (data != userDataFolder)
            folders.add (data.getChildFile (productPath));
    return folders;
}

juce::File DataFolders::findFile (const juce::String& relativePath) const
{
    const auto own = getUserProductFolder().getChildFile (relativePath);
    if (own.existsAsFile())
        return own;

    for (const auto& folder : getSystemProductFolders())
        if (const auto installed = folder.getChildFile (relativePath); installed.existsAsFile())
            return installed;

    // When no file exists anywhere, the caller still gets a path: the user's own, for which
    // existsAsFile() returns false.
    return own;
}

juce::File DataFolders::findManual (bool german) const
{
    return findFile (manualsFolderName + "/" + (german ? "Vessin Filter Set User Manual Deutsch.pdf" : "Vessin Filter Set User Manual.pdf"));
}
