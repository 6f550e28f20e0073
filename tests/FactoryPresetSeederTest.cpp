/*
 * Tests the seeder that copies factory presets from the system data folders into the user data
 * folder, keyed to a version kept in a marker file, and the `DataFolders` lookups it relies on.
 * Each fixture test writes presets under the system folders with `factoryPreset`, calls `seed`
 * with a version string, and then inspects the user presets folder and the marker. A fresh seeder
 * is built on every `seed` call, so anything carried from one call to the next lives only in
 * files. The standalone tests check version ordering, manual lookup and how the standard folders
 * follow the XDG environment variables.
 */
#include "Presets/DataFolders.h"
#include "Presets/FactoryPresetSeeder.h"
#include "Presets/PresetManager.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Taken from `PresetManager`, so the names the tests build carry the same extension the seeder
// looks for.
const juce::String ext = PresetManager::fileExtension;

// Gives the expected side of `EXPECT_EQ` against `userFileNames`, so callers list names in that
// function's case-sensitive sorted order.
juce::StringArray fileNames (std::initializer_list<juce::String> names)
{
    juce::StringArray result;
    for (const auto& name : names)
        result.add (name);
    return result;
}

/** Two system data folders and a user data folder of their own, below the temporary home. */
class SeedingFolders : public ::testing::Test
{
protected:
    // `root` is a not-yet-existing child, so a successful create guarantees each test starts with
    // empty folders.
    void SetUp() override { ASSERT_TRUE (root.createDirectory().wasOk()); }
    // Removes every folder of the test, so nothing seeded or written carries into the next test.
    void TearDown() override { root.deleteRecursively(); }

    // `systemA` is listed first, and the name-clash test shows the earlier system folder wins.
    DataFolders folders() const { return { user, { systemA, systemB } }; }
    juce::Array<juce::File> seed (const juce::String& version) const { return FactoryPresetSeeder (folders(), version).seed(); }

    // Uses `EXPECT` rather than `ASSERT`, so a failed write is reported but still returns the file
    // and lets the test go on.
    static juce::File write (const juce::File& file, const juce::String& content)
    {
        EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    // Builds the same `productPath/Presets` layout that `userPresets` reads, here inside a system
    // data folder.
    juce::File factoryPreset (const juce::File& dataFolder, const juce::String& name, const juce::String& content)
    {
        return write (dataFolder.getChildFile (DataFolders::productPath).getChildFile ("Presets").getChildFile (name + ext), content);
    }

    juce::File userPresets() const { return user.getChildFile (DataFolders::productPath).getChildFile ("Presets"); }
    // The marker sits in the product folder beside `Presets`, not inside it, so it never shows up
    // in `userFileNames`.
    juce::File marker() const { return user.getChildFile (DataFolders::productPath).getChildFile (FactoryPresetSeeder::markerFileName); }

    // Lists plain files only, without recursing, and sorts them case-sensitively (`sort (false)`),
    // so the order is fixed and comparable.
    juce::StringArray userFileNames() const
    {
        juce::StringArray names;
        for (const auto& file : userPresets().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    juce::File root { vessin::test::getTemporaryHome().getNonexistentChildFile ("seeding", "", false) };
    juce::File systemA { root.getChildFile ("usr-local-share") }, systemB { root.getChildFile ("usr-share") };
    juce::File user { root.getChildFile ("home-data") };
};

// Three presets spread over both system folders must all arrive with their contents. The marker
// holds the version followed by a newline, and a repeat at the same version returns an empty list.
TEST_F (SeedingFolders, FirstSeedCopiesEveryFactoryPresetAndRecordsTheVersion)
{
    factoryPreset (systemB, "Default", "default");
    factoryPreset (systemB, "Telephone", "telephone");
    factoryPreset (systemA, "Local Extra", "extra");

    const auto copied = seed ("1.1.0");

    EXPECT_EQ (copied.size(), 3);
    EXPECT_EQ (userFileNames(), fileNames ({ "Default" + ext, "Local Extra" + ext, "Telephone" + ext }));
    EXPECT_EQ (userPresets().getChildFile ("Telephone" + ext).loadFileAsString(), "telephone");
    EXPECT_EQ (marker().loadFileAsString(), "1.1.0\n");
    EXPECT_TRUE (seed ("1.1.0").isEmpty()) << "a second start at the same version copies nothing";
}

// `Default` and `DEFAULT` count as one name. Only `systemA`'s file is copied, and it keeps
// `systemA`'s spelling.
TEST_F (SeedingFolders, TheMoreImportantSystemFolderWinsANameBothHave)
{
    factoryPreset (systemA, "Default", "local");
    factoryPreset (systemB, "DEFAULT", "distribution");

    seed ("1.1.0");

    EXPECT_EQ (userFileNames(), fileNames ({ "Default" + ext }));
    EXPECT_EQ (userPresets().getChildFile ("Default" + ext).loadFileAsString(), "local");
}

// Each user file blocks its factory namesake despite the different letter case, so nothing is
// copied. The marker is still written, so the version counts as seeded.
TEST_F (SeedingFolders, NeverReplacesAUserFileOfTheSameNameLetterCaseAside)
{
    factoryPreset (systemB, "Default", "factory default");
    factoryPreset (systemB, "Telephone", "factory telephone");
    factoryPreset (systemB, "Wide", "factory wide");
    write (userPresets().getChildFile ("Default" + ext), "mine");
    write (userPresets().getChildFile ("TELEPHONE" + ext), "my telephone");
    write (userPresets().getChildFile ("wide.filtersetpreset"), "my wide");

    const auto copied = seed ("1.1.0");

    EXPECT_TRUE (copied.isEmpty());
    EXPECT_EQ (userFileNames(), fileNames ({ "Default" + ext, "TELEPHONE" + ext, "wide.filtersetpreset" }));
    EXPECT_EQ (userPresets().getChildFile ("Default" + ext).loadFileAsString(), "mine");
    EXPECT_EQ (userPresets().getChildFile ("TELEPHONE" + ext).loadFileAsString(), "my telephone");
    EXPECT_EQ (marker().loadFileAsString().trim(), "1.1.0");
}

// After a seed, one preset is deleted and another edited. Neither the same version nor an older
// one restores anything. Only a newer version copies back the missing file, leaves the edited one
// alone and raises the marker.
TEST_F (SeedingFolders, ADeletedFactoryPresetStaysDeletedUntilANewerVersion)
{
    factoryPreset (systemB, "Default", "default");
    factoryPreset (systemB, "Telephone", "telephone");
    seed ("1.1.0");
    ASSERT_TRUE (userPresets().getChildFile ("Telephone" + ext).deleteFile());
    write (userPresets().getChildFile ("Default" + ext), "edited");

    EXPECT_TRUE (seed ("1.1.0").isEmpty());
    EXPECT_TRUE (seed ("1.0.9").isEmpty()) << "an older plug-in beside a newer seed brings nothing back";
    EXPECT_EQ (userFileNames(), fileNames ({ "Default" + ext }));

    const auto copied = seed ("1.2.0");

    ASSERT_EQ (copied.size(), 1);
    EXPECT_EQ (copied[0].getFileName(), "Telephone" + ext);
    EXPECT_EQ (userPresets().getChildFile ("Default" + ext).loadFileAsString(), "edited");
    EXPECT_EQ (marker().loadFileAsString().trim(), "1.2.0");
}

// With no factory presets, neither the marker nor the presets folder is created. A later install
// at the same version therefore still gets seeded.
TEST_F (SeedingFolders, WithoutSystemPresetsNothingIsWrittenAndALaterInstallStillSeeds)
{
    EXPECT_TRUE (seed ("1.1.0").isEmpty());
    EXPECT_FALSE (marker().exists());
    EXPECT_FALSE (userPresets().exists());

    factoryPreset (systemB, "Default", "default");
    EXPECT_EQ (seed ("1.1.0").size(), 1);
}

// Writing a plain file where the presets folder belongs makes copying fail. The seed then returns
// nothing and leaves the marker absent, and once the obstacle is gone the same version seeds.
TEST_F (SeedingFolders, AnUnwritablePresetsFolderLeavesTheMarkerUnwrittenSoTheNextStartTriesAgain)
{
    factoryPreset (systemB, "Default", "default");
    // a plain file where the presets folder belongs (file modes do not stop a test run as root)
    write (userPresets(), "in the way");

    EXPECT_TRUE (seed ("1.1.0").isEmpty());
    EXPECT_FALSE (marker().exists());

    ASSERT_TRUE (userPresets().deleteFile());
    EXPECT_EQ (seed ("1.1.0").size(), 1);
    EXPECT_TRUE (marker().existsAsFile());
}

// Components compare as numbers, not text: `1.10.0` is newer than `1.9.2`. A missing component
// counts like zero (`1.1` against `1.1.0` is not newer), an empty old version loses to anything,
// and a trailing newline as read from the marker is tolerated.
TEST (VersionOrder, ComparesNumbersInTurn)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool newer;
    };

    for (const auto& c : { Case { "1.1.0", "1.0.9", true },
                           Case { "1.10.0", "1.9.2", true },
                           Case { "1.1.0", "1.1.0", false },
                           Case { "1.1", "1.1.0", false },
                           Case { "1.1.1", "1.1", true },
                           Case { "1.0.9", "1.1.0", false },
                           Case { "1.1.0", "", true },
                           Case { "2.0.0", "1.1.0\n", true } })
        EXPECT_EQ (FactoryPresetSeeder::isNewerVersion (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

//==============================================================================
TEST_F (SeedingFolders, ManualComesFromTheUserFolderFirstThenTheSystemFoldersInOrder)
{
    const auto manualPath = DataFolders::manualsFolderName + "/Vessin Filter Set User Manual.pdf";
    const auto inUser = user.getChildFile (DataFolders::productPath).getChildFile (manualPath);
    const auto inA = systemA.getChildFile (DataFolders::productPath).getChildFile (manualPath);
    const auto inB = systemB.getChildFile (DataFolders::productPath).getChildFile (manualPath);

    // With no manual anywhere, the user folder's path is still returned, so callers can name the
    // file that is missing.
    EXPECT_EQ (folders().findManual (false), inUser) << "none installed: the user's path, for the missing-file message";

    write (inB, "b");
    EXPECT_EQ (folders().findManual (false), inB);
    // Only the parent directory is compared, since the German file's name differs; with just the
    // non-German copy in B, the German lookup falls back to the user folder.
    EXPECT_EQ (folders().findManual (true).getParentDirectory(), inUser.getParentDirectory()) << "the German one is still missing";

    write (inA, "a");
    EXPECT_EQ (folders().findManual (false), inA);

    write (inUser, "mine");
    // The order is the user folder first, then `systemA`, then `systemB`: each newly written copy
    // takes over from the one found before.
    EXPECT_EQ (folders().findManual (false), inUser);
}

TEST (StandardDataFolders, FollowTheEnvironment)
{
    // Saved so the process environment can be put back for later tests.
    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto previousDirs = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});

    ::setenv ("XDG_DATA_HOME", "/tmp/some-data", 1);
    ::setenv ("XDG_DATA_DIRS", "/opt/share:relative/share::/usr/share", 1);
    // Absolute entries are used as given, while the relative and the empty entries in
    // `XDG_DATA_DIRS` are skipped.
    const auto given = DataFolders::standard();
    EXPECT_EQ (given.getUserProductFolder(), juce::File ("/tmp/some-data/Orvalle/Vessin Filter Set"));
    EXPECT_EQ (given.getSystemProductFolders(),
               juce::Array<juce::File> ({ juce::File ("/opt/share/Orvalle/Vessin Filter Set"), juce::File ("/usr/share/Orvalle/Vessin Filter Set") }));

    ::setenv ("XDG_DATA_HOME", "relative", 1);
    ::setenv ("XDG_DATA_DIRS", "", 1);
    // A relative `XDG_DATA_HOME` and an empty `XDG_DATA_DIRS` fall back to `~/.local/share` and to
    // `/usr/local/share` then `/usr/share`.
    const auto defaults = DataFolders::standard();
    EXPECT_EQ (defaults.getUserProductFolder(), juce::File ("~/.local/share/Orvalle/Vessin Filter Set"));
    EXPECT_EQ (defaults.getSystemProductFolders(),
               juce::Array<juce::File> ({ juce::File ("/usr/local/share/Orvalle/Vessin Filter Set"), juce::File ("/usr/share/Orvalle/Vessin Filter Set") }));

    ::setenv ("XDG_DATA_HOME", previousHome.toRawUTF8(), 1);
    ::setenv ("XDG_DATA_DIRS", previousDirs.toRawUTF8(), 1);
}
} // namespace
