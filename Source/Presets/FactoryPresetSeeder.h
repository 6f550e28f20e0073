#pragma once

#include "Presets/DataFolders.h"

/**
    Brings the factory presets of a system-wide install into the user's presets folder.

    Once per installed version, the preset files found in the system product folders (the first
    folder that has a name wins) are copied into the user's presets folder. A file the user
    already has under the same name, letter case aside, is never replaced. A marker file in the
    user's product folder records the version seeded last, so a factory preset the user deleted
    stays deleted until a newer version is installed.

    Nothing happens, and no marker is written, while no system product folder holds presets
    (a user install puts the factory presets into the user's folder itself).
*/
class FactoryPresetSeeder
{
public:
    /** The marker's file name in the user's product folder; it holds the version seeded last. */
    inline static const juce::String markerFileName { ".factory-presets-seeded" };

    FactoryPresetSeeder (DataFolders folders, juce::String installedVersion);

    /** Seeds from the standard folders for this build's version; the plug-in calls this when it starts. */
    static void seedStandardFolders();

    /** Copies what is due and writes the marker; returns the files written into the user's
        presets folder (empty when this version was seeded already). The marker is written only
        when every copy succeeded, so a failed copy is tried again at the next start. */
    juce::Array<juce::File> seed() const;

    /** True when version a is newer than version b, comparing dot-separated numbers in turn
        ("1.10.0" is newer than "1.9.2"; a missing number counts as 0). */
    static bool isNewerVersion (const juce::String& a, const juce::String& b);

private:
    juce::Array<juce::File> findFactoryPresets() const;

    DataFolders folders;
    juce::String version;
};
