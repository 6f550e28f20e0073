#pragma once

#include <juce_core/juce_core.h>

/**
    The data folders that hold this plug-in's files, each with the product's own folder
    "Orvalle/Vessin Filter Set" below it:
     - the user's data folder ($XDG_DATA_HOME, ~/.local/share by default): presets, the manuals
       of a user install, the factory-preset marker; the plug-in writes only here;
     - the system data folders ($XDG_DATA_DIRS, /usr/local/share:/usr/share by default): the
       factory presets and manuals of a system-wide install, only ever read.

    Tests build one on folders of their own; the plug-in uses standard().
*/
class DataFolders
{
public:
    /** The product's folder below every data folder. */
    inline static const juce::String productPath { "Orvalle/Vessin Filter Set" };

    /** The presets folder below the product folder. */
    inline static const juce::String presetsFolderName { "Presets" };

    /** The manuals' folder below the product folder. */
    inline static const juce::String manualsFolderName { "User Guide" };

    DataFolders (juce::File userDataFolder, juce::Array<juce::File> systemDataFolders);

    /** The folders the environment names, read now: $XDG_DATA_HOME (~/.local/share when unset,
        empty or not an absolute path) and the absolute entries of $XDG_DATA_DIRS
        (/usr/local/share:/usr/share when unset or empty). */
    static DataFolders standard();

    /** The user's product folder. */
    juce::File getUserProductFolder() const;

    /** The product folder below each system data folder, in the order of $XDG_DATA_DIRS
        (most important first); the user's own folder is left out should it be listed too. */
    juce::Array<juce::File> getSystemProductFolders() const;

    /** The file at relativePath below the user's product folder when it exists, else the first
        existing one below a system product folder; when there is none, the user's (missing) file. */
    juce::File findFile (const juce::String& relativePath) const;

    /** The English or German user manual, found as findFile finds files. */
    juce::File findManual (bool german) const;

private:
    juce::File userDataFolder;
    juce::Array<juce::File> systemDataFolders;
};
