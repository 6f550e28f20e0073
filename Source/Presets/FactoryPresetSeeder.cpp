/*
 * Copies factory presets from the system product folders into the user's presets folder, once per
 * version. seed() compares the marker with the version, collects one file per name through
 * findFactoryPresets, and copies only names the user folder lacks. It writes the marker only if
 * every copy succeeded.
 */
#include "Presets/FactoryPresetSeeder.h"

#include "Presets/PresetManager.h"

FactoryPresetSeeder::FactoryPresetSeeder (DataFolders dataFolders, juce::String installedVersion)
    : folders (std::move (dataFolders))
    , version (std::move (installedVersion))
{
}

void FactoryPresetSeeder::seedStandardFolders()
{
    FactoryPresetSeeder (DataFolders::standard(), JucePlugin_VersionString).seed();
}

bool FactoryPresetSeeder::isNewerVersion (const juce::String& a, const juce::String& b)
{
    const auto partsA = juce::StringArray::fromTokens (a.trim(), ".", {});
    const auto partsB = juce::StringArray::fromTokens (b.trim(), ".", {});

    // StringArray's operator[] returns an empty string past the end, and that parses as 0. So
    // "1.2" and "1.2.0" compare equal, and the loop falls through to false.
    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto numberA = partsA[i].getLargeIntValue(), numberB = partsB[i].getLargeIntValue();
        if (numberA != numberB)
            return numberA > numberB;
    }

    return false;
}

juce::Array<juce::File> FactoryPresetSeeder::findFactoryPresets() const
{
    // one file per name, letter case aside: the most important folder's
    juce::Array<juce::File> presets;
    juce::StringArray names;

    for (const auto& folder : folders.getSystemProductFolders())
    {
        auto files = folder.getChildFile (DataFolders::presetsFolderName)
                         .findChildFiles (juce::File::findFiles, false, "*" + PresetManager::fileExtension);
        // Sorting decides which file wins among names that differ only in letter case inside one
        // folder, whatever order the listing returned.
        files.sort();

        for (const auto& file : files)
        {
            if (names.contains (file.getFileName(), true))
                continue;

            names.add (file.getFileName());
            presets.add (file);
        }
    }

    return presets;
}

juce::Array<juce::File> FactoryPresetSeeder::seed() const
{
    const auto productFolder = folders.getUserProductFolder();
    const auto marker = productFolder.getChildFile (markerFileName);

    // An empty or unreadable marker parses as all zeros, so any version with a nonzero part counts
    // as newer and seeding runs again.
    if (marker.existsAsFile() && ! isNewerVersion (version, marker.loadFileAsString()))
        return {};

    const auto factoryPresets = findFactoryPresets();
    if (factoryPresets.isEmpty())
        return {};

    const auto presetsFolder = productFolder.getChildFile (DataFolders::presetsFolderName);
    // createDirectory also succeeds when the folder already exists; it fails only when the folder
    // cannot be made.
    if (! presetsFolder.createDirectory())
        return {};

    // every file of the folder counts, whatever its extension's letter case
    juce::StringArray taken;
    for (const auto& file : presetsFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        taken.add (file.getFileName());

    juce::Array<juce::File> copied;
    bool complete = true;

    for (const auto& preset : factoryPresets)
    {
        // The name test ignores letter case, so a user file "Warm" blocks a factory "WARM" and is
        // left untouched.
        if (taken.contains (preset.getFileName(), true))
            continue;

        const auto target = presetsFolder.getChildFile (preset.getFileName());
        juce::MemoryBlock bytes;

        if (preset.loadFileAsData (bytes) && PresetManager::replaceFileAtomically (target, bytes))
            copied.add (target);
        else
            complete = false;
    }

    if (complete)
        marker.replaceWithText (version.trim() + "\n", false, false, "\n");

    return copied;
}
