/*
 * Runs PresetManager against a real, freshly made folder for each test. A full scan lists the
 * preset files, orders them as OrderOfTheList sets out, writes each file's list position into its
 * `patch` PARAM and its file name into a last PRESETNAME child. Each file is rewritten in the
 * framework's plug-in state layout: magic number, little-endian length, XML text, zero bytes.
 * Other tests cover which files are listed and which must survive byte for byte, and atomic
 * replacement under changed permissions and failed writes. The binary reader, file bytes, startup
 * restoring into the state and both slots, and the default folder under XDG_DATA_HOME are tested
 * too. Helpers write states built by makeState and read files back as bytes, XML or the patch
 * value.
 */
#include "PluginProcessor.h"
#include "Presets/PresetManager.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
// Taken from the manager so test files carry exactly the extension its listing accepts.
const juce::String ext = PresetManager::fileExtension;

/** The framework's plug-in state bytes of an element (what getStateInformation writes). */
juce::MemoryBlock stateBytes (const juce::XmlElement& xml)
{
    juce::MemoryBlock bytes;
    // copyXmlToBinary writes the framework layout: magic, length, the XML text and a terminating
    // zero byte.
    juce::AudioProcessor::copyXmlToBinary (xml, bytes);
    return bytes;
}

/** A small plug-in state: a few PARAM children, `patch` at 99 and a stale preset name. */
std::unique_ptr<juce::XmlElement> makeState (const juce::String& staleName = "old")
{
    auto xml = std::make_unique<juce::XmlElement> (PresetManager::stateTag);

    // `patch` starts at 99 so a renumbering pass visibly changes it, and so a file the scan skips
    // keeps 99.
    for (const auto& [id, value] : { std::pair<const char*, double> { "lcut", 20.0 }, { "mix", 0.25 }, { "patch", 99.0 } })
    {
        auto* param = xml->createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    }

    // An unrelated child, used to check that rewriting keeps elements the manager does not own.
    xml->createNewChildElement ("EXTRA")->setAttribute ("id", "reddot");
    auto* name = xml->createNewChildElement ("PRESETNAME");
    // The stale id and the value attribute let tests see the naming pass replace the id and drop
    // the value.
    name->setAttribute ("id", staleName);
    name->setAttribute ("value", 0);
    return xml;
}

juce::uint32 storedLength (const juce::MemoryBlock& bytes)
{
    // The length sits at offset 4, right after the 4-byte magic number.
    return juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (bytes.getData(), 4));
}

int countTrailingZeros (const juce::MemoryBlock& bytes)
{
    int zeros = 0;

    // Counts back from the last byte and stops at the first nonzero one; an all-zero or empty
    // block counts every byte.
    for (auto i = (int) bytes.getSize() - 1; i >= 0 && bytes[i] == 0; --i)
        ++zeros;

    return zeros;
}

juce::StringArray namesOf (const juce::Array<juce::File>& list)
{
    juce::StringArray names;

    for (const auto& file : list)
        names.add (PresetManager::getPresetName (file));

    return names;
}

/** A fresh, empty presets folder in the temporary folder for each test. */
class PresetFolder : public ::testing::Test
{
protected:
    // A folder that cannot be made stops the test before the manager touches it.
    void SetUp() override { ASSERT_TRUE (folder.createDirectory().wasOk()); }
    // Runs even after failed assertions, so no test's files remain; the read-only test clears its
    // flag first so this can delete.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File writeFile (const juce::String& fileName, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (fileName);
        // FileOutputStream writes at the end of an existing file, so the old file is deleted to
        // replace its content rather than extend it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk() && out.write (bytes.getData(), bytes.getSize()));
        return file;
    }

    juce::File writePreset (const juce::String& name) { return writeFile (name + ext, stateBytes (*makeState())); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    static std::unique_ptr<juce::XmlElement> xmlOf (const juce::File& file)
    {
        const auto bytes = bytesOf (file);
        // Reads through the manager's own reader, so files it rejects come back null.
        return PresetManager::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    }

    // Matches the id "patch" exactly, unlike the manager, and returns the first match's value as
    // text, or empty if none; the file must parse, since xml is dereferenced.
    static juce::String patchOf (const juce::File& file)
    {
        auto xml = xmlOf (file);

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "patch")
                return param->getStringAttribute ("value");

        return {};
    }

    // Each fixture instance gets a folder name that does not exist yet, under the test
    // environment's home.
    juce::File folder { vessin::test::getTemporaryHome()
                            .getNonexistentChildFile ("vessin-presets", "", false) };
    // Declared after folder, so it is built with that path; SetUp creates the directory only
    // afterwards.
    PresetManager manager { folder };
};

//==============================================================================
TEST_F (PresetFolder, FullScanOrdersNumbersAndNamesEveryFile)
{
    // Written out of order so the scan's ordering shows in the result.
    for (auto name : { "b", "Default", "a" })
        writePreset (name);

    const auto list = manager.fullScan();

    EXPECT_EQ (namesOf (list), juce::StringArray ({ "Default", "a", "b" }));

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& file = list.getReference (i);
        const auto bytes = bytesOf (file);
        auto xml = xmlOf (file);
        ASSERT_NE (xml, nullptr);

        // The patch becomes the position as text: Default "0.0", a "1.0", b "2.0".
        EXPECT_EQ (patchOf (file), juce::String (i) + ".0");
        // Pointer comparison: the first PRESETNAME found must also be the last child.
        EXPECT_EQ (xml->getChildByName ("PRESETNAME"), xml->getChildElement (xml->getNumChildElements() - 1));
        EXPECT_EQ (xml->getChildByName ("PRESETNAME")->getStringAttribute ("id"), PresetManager::getPresetName (file));
        EXPECT_NE (xml->getChildByName ("EXTRA"), nullptr);

        // The scan ends files with exactly one zero byte, and its length covers everything except
        // the 8 header bytes and that zero.
        EXPECT_EQ (countTrailingZeros (bytes), 1);
        EXPECT_EQ (storedLength (bytes), bytes.getSize() - 9);
    }
}

TEST_F (PresetFolder, FullScanOutputIsTheFrameworkStateLayout)
{
    const auto file = writePreset ("Default");
    manager.fullScan();

    // the scan's bytes are exactly what the plug-in state writer makes of the same element
    EXPECT_EQ (bytesOf (file), stateBytes (*xmlOf (file)));
}

//==============================================================================
struct OrderCase
{
    std::vector<const char*> listed;
    std::vector<const char*> expected;
    const char* why;
};

// Calls the two ordering steps directly on names that need not exist on disk. With no Default the
// first file is left in place and only the rest are sorted. Names equal ignoring case are swapped
// each time they meet, so their final order depends on the pass count: swapped once with three
// files, back again with four. Only the first Default moves to the front.
TEST_F (PresetFolder, OrderOfTheList)
{
    const std::vector<OrderCase> cases {
        { { "b", "Default", "a" }, { "Default", "a", "b" }, "Default first, then by name" },
        { { "a", "b", "Default" }, { "Default", "a", "b" }, "Default listed last" },
        { { "Default", "b", "a" }, { "Default", "a", "b" }, "Default already first" },
        { { "c", "DEFAULT", "a" }, { "DEFAULT", "a", "c" }, "Default in capitals" },
        { { "x", "default", "B", "a" }, { "default", "a", "B", "x" }, "case ignored for Default and names" },
        { { "m", "c", "a", "b" }, { "m", "a", "b", "c" }, "no Default: the first listed stays first, unsorted" },
        { { "b", "a" }, { "b", "a" }, "two files are never sorted" },
        { { "Default", "a", "A" }, { "Default", "A", "a" }, "equal names swap: one pass" },
        { { "Default", "a", "A", "b" }, { "Default", "a", "A", "b" }, "equal names swap: two passes swap back" },
        { { "Default", "b", "" }, { "Default", "", "b" }, "the empty name sorts first" },
        { { "Default", "Default", "a" }, { "Default", "a", "Default" }, "only the first Default moves up" },
    };

    for (const auto& c : cases)
    {
        juce::Array<juce::File> listed;

        for (auto name : c.listed)
            listed.add (folder.getChildFile (juce::String (name) + ext));

        // Default is pushed to the front first; the sort then leaves that first entry alone.
        const auto ordered = manager.sortThePresetsAlphabetically (manager.pushTheDefaultToTop (listed));
        juce::StringArray expected;

        for (auto name : c.expected)
            expected.add (name);

        EXPECT_EQ (namesOf (ordered), expected) << c.why;
    }
}

TEST_F (PresetFolder, ListingTakesOnlyPresetFilesDirectlyInTheFolder)
{
    writePreset ("a");
    writePreset (".hidden");
    writeFile ("notes.txt", stateBytes (*makeState()));
    // A name that merely contains the extension is not listed, nor is a directory with the
    // extension, nor a file inside a subfolder.
    writeFile ("b" + ext + ".bak", stateBytes (*makeState()));
    folder.getChildFile ("folder" + ext).createDirectory();
    folder.getChildFile ("sub").createDirectory();
    writeFile ("sub/c" + ext, stateBytes (*makeState()));

    // The stale entry in the passed array does not survive, so the returned list is rebuilt from
    // disk rather than appended to.
    auto names = namesOf (manager.fillTheFileArray ({ folder.getChildFile ("stale" + ext) }));
    // Sorted here because the listing's order is whatever the filesystem gives.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ ".hidden", "a" }));

    // A folder that does not exist scans to an empty list rather than an error.
    EXPECT_TRUE (PresetManager (folder.getChildFile ("missing")).fullScan().isEmpty());
}

TEST_F (PresetFolder, FileNamedOnlyTheExtensionHasTheEmptyName)
{
    const auto file = writePreset ("");
    const auto list = manager.fullScan();

    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (PresetManager::getPresetName (list[0]), "");
    EXPECT_TRUE (xmlOf (file)->getChildByName ("PRESETNAME")->hasAttribute ("id"));
    // The "missing" default would show if the id attribute were absent; the scan writes it even
    // for the empty name.
    EXPECT_EQ (xmlOf (file)->getChildByName ("PRESETNAME")->getStringAttribute ("id", "missing"), "");
}

TEST_F (PresetFolder, NamingPassLeavesExactlyOnePresetNameLast)
{
    auto xml = makeState ("first");
    // A second, lower-case name element at the front; the naming pass must merge it with the stale
    // one.
    xml->insertChildElement (new juce::XmlElement ("presetname"), 0); // letter case does not matter
    const auto file = writeFile ("Two Names" + ext, stateBytes (*xml));

    manager.setPresetNames ({ file });

    auto result = xmlOf (file);
    int names = 0;

    for (auto* child : result->getChildIterator())
        names += child->getTagName().equalsIgnoreCase ("PRESETNAME") ? 1 : 0;

    EXPECT_EQ (names, 1);
    auto* last = result->getChildElement (result->getNumChildElements() - 1);
    EXPECT_EQ (last->getTagName(), "PRESETNAME");
    EXPECT_EQ (last->getStringAttribute ("id"), "Two Names");
    EXPECT_FALSE (last->hasAttribute ("value"));
    // One child fewer than the two-name input: both names became one.
    EXPECT_EQ (result->getNumChildElements(), xml->getNumChildElements() - 1);
}

TEST_F (PresetFolder, RenumberingPassEndsFilesWithEightZeroBytes)
{
    auto xml = makeState();
    // Child 2 is the patch PARAM (lcut, mix, patch), now spelled in capitals.
    xml->getChildElement (2)->setAttribute ("id", "PATCH"); // the id is matched ignoring case
    const auto first = writePreset ("x");
    const auto second = writeFile ("y" + ext, stateBytes (*xml));

    // The renumbering pass alone ends files with eight zero bytes, keeps the length at size minus
    // nine, and leaves names untouched.
    manager.parseAndChangeTheIndexNumOFPresets ({ first, second });

    const auto bytes = bytesOf (second);
    EXPECT_EQ (countTrailingZeros (bytes), 8);
    EXPECT_EQ (storedLength (bytes), bytes.getSize() - 9);
    EXPECT_EQ (patchOf (first), "0.0");
    EXPECT_EQ (xmlOf (second)->getChildElement (2)->getStringAttribute ("value"), "1.0");
    EXPECT_EQ (xmlOf (second)->getChildByName ("PRESETNAME")->getStringAttribute ("id"), "old");

    manager.setPresetNames ({ first, second });
    // A later naming pass rewrites the file back to a single trailing zero.
    EXPECT_EQ (countTrailingZeros (bytesOf (second)), 1);
}

TEST_F (PresetFolder, MoreThan128PresetsAreAllNumbered)
{
    writePreset ("Default");

    // Three-digit padding makes name order match number order, so list[position] is p(position -
    // 1) once Default takes position 0.
    for (int i = 0; i < 130; ++i)
        writePreset ("p" + juce::String (i).paddedLeft ('0', 3));

    const auto list = manager.fullScan();

    ASSERT_EQ (list.size(), 131);

    // Positions 128 and 130 lie past 127, and they are numbered like the rest.
    for (auto position : { 1, 127, 128, 130 })
    {
        EXPECT_EQ (PresetManager::getPresetName (list[position]), "p" + juce::String (position - 1).paddedLeft ('0', 3));
        EXPECT_EQ (patchOf (list[position]), juce::String (position) + ".0");
    }
}

//==============================================================================
TEST_F (PresetFolder, FilesThatDoNotReadAsStateAreLeftUntouched)
{
    const juce::String text { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vessin_Filter_Set/>" };

    // Builds a file by hand: magic, a length that may disagree with the body, the body, one zero
    // byte.
    const auto withHeader = [&text] (juce::uint32 magic, juce::uint32 length, const juce::String& body)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) magic);
        out.writeInt ((int) length);
        out.writeText (body, false, false, nullptr);
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    // Each case must leave the file byte for byte as written after a full scan: wrong or zero
    // lengths, another magic number, no header, an empty file, invalid UTF-8, and entity tricks.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "zero length field", withHeader (PresetManager::magicNumber, 0, text) },
        { "another magic number", withHeader (0x12345678, (juce::uint32) text.length(), text) },
        { "text that is no XML", withHeader (PresetManager::magicNumber, 10, "not xml at all") },
        { "header only", withHeader (PresetManager::magicNumber, 1, {}) },
        { "plain XML without header", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) },
        { "empty file", juce::MemoryBlock() },
        { "an overlong UTF-8 form in a tag", [&]
          {
              // "r" written as C1 B2: not valid UTF-8, though the framework's check lets it through
              const char body[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vessin_Filter_Set><PA\xc1\xb2/></Vessin_Filter_Set>";
              juce::MemoryOutputStream out;
              out.writeInt ((int) PresetManager::magicNumber);
              // The length counts the body's terminating zero, since sizeof includes it.
              out.writeInt ((int) sizeof (body));
              out.write (body, sizeof (body)); // with its zero byte
              return out.getMemoryBlock();
          }() },
        // entities that the framework's parser reads as markup again, past the end of their text
        { "an entity named from markup", withHeader (PresetManager::magicNumber, 1000, "<Vessin_Filter_Set>&<PARAM id=\"patch\"/>;</Vessin_Filter_Set>") },
        { "an entity a document type declares",
          withHeader (PresetManager::magicNumber, 1000, "<!DOCTYPE Vessin_Filter_Set [<!ENTITY p \"<PARAM/>\">]><Vessin_Filter_Set>&p;</Vessin_Filter_Set>") },
    };

    for (const auto& [name, bytes] : cases)
    {
        const auto file = writeFile (juce::String (name) + ext, bytes);
        manager.fullScan();
        // The file is deleted afterwards so the next scan sees only the next case.
        EXPECT_EQ (bytesOf (file), bytes) << name;
        file.deleteFile();
    }
}

// A state with another root is rewritten only into the standard layout: its extra zeros go, but it
// gets no patch value or name, although it has a PARAM with id patch.
TEST_F (PresetFolder, AnotherRootElementIsNormalisedButNotChanged)
{
    juce::XmlElement other ("OtherPlugin");
    other.createNewChildElement ("PARAM")->setAttribute ("id", "patch");
    auto bytes = stateBytes (other);
    bytes.append ("\0\0\0", 3); // a longer tail than the layout has

    const auto file = writeFile ("Other" + ext, bytes);
    manager.fullScan();

    EXPECT_EQ (bytesOf (file), stateBytes (other));
}

TEST_F (PresetFolder, ReadOnlyFileIsNotRewritten)
{
    writePreset ("Default");
    writePreset ("a");
    const auto locked = writePreset ("b");
    ASSERT_TRUE (locked.setReadOnly (true));
    const auto before = bytesOf (locked);

    const auto list = manager.fullScan();

    EXPECT_EQ (bytesOf (locked), before);
    EXPECT_EQ (patchOf (list[1]), "1.0"); // the others are still numbered
    // The read-only file is still listed in position 2 but keeps the 99 from makeState.
    EXPECT_EQ (patchOf (list[2]), "99.0");
    // Cleared so TearDown can delete the folder.
    locked.setReadOnly (false);
}

TEST_F (PresetFolder, ReplacementKeepsPermissionsAndLeavesNoTemporary)
{
    const auto file = writePreset ("Shared");
    // Group-writable mode, which a replacement that created a fresh file could lose.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0664), 0);

    manager.fullScan();

    struct stat info
    {
    };
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0664u);
    // Only the preset remains, so no temporary file is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PresetFolder, FailedWriteLeavesTheOriginalIntact)
{
    const auto file = writePreset ("Default");
    const auto before = bytesOf (file);
    // Zero-filled and 4096 bytes longer than the file, so it cannot fit under the limit set below.
    juce::MemoryBlock larger (before.getSize() + 4096, true);

    // a file-size limit makes the temporary's write fail part-way, like a full disk
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Original size plus 16: the temporary can start but must fail part-way.
    limited.rlim_cur = (rlim_t) before.getSize() + 16;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limited), 0);

    const auto replaced = PresetManager::replaceFileAtomically (file, larger);

    ::setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (replaced);
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    // The same replacement succeeds once the limit is lifted, so the failure came from the limit.
    EXPECT_TRUE (PresetManager::replaceFileAtomically (file, larger));
    EXPECT_EQ (bytesOf (file), larger);
}

//==============================================================================
TEST (PresetManagerBytes, ReadingFollowsTheStateRules)
{
    const juce::String text { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vessin_Filter_Set a=\"1\"/>" };

    // Writes magic, length and text plus tail, with no terminating zero of its own.
    const auto blob = [&text] (int magic, int length, const juce::String& tail)
    {
        juce::MemoryOutputStream out;
        out.writeInt (magic);
        out.writeInt (length);
        out.writeText (text + tail, false, false, nullptr);
        return out.getMemoryBlock();
    };

    const auto textLength = (int) text.getNumBytesAsUTF8();
    // The length runs 100 bytes past the text, but a zero byte follows the text, so reading stops
    // there before the garbage.
    const auto terminated = blob (PresetManager::magicNumber, textLength + 100, juce::String::charToString (0) + "garbage<");

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        int size;
        bool parses;
    };

    // A length past the data is cut to the data; one three bytes short cuts off the closing "/>",
    // so nothing parses. Zero, negative, another magic, or only the 8 header bytes all give null.
    const std::vector<Case> cases {
        { "valid", blob (PresetManager::magicNumber, textLength, {}), -1, true },
        { "length beyond the data is cut to the data", blob (PresetManager::magicNumber, textLength + 50, {}), -1, true },
        { "text ends at the first zero byte", terminated, -1, true },
        { "length cuts the text short", blob (PresetManager::magicNumber, textLength - 3, {}), -1, false },
        { "zero length", blob (PresetManager::magicNumber, 0, {}), -1, false },
        { "negative length", blob (PresetManager::magicNumber, -5, {}), -1, false },
        { "other magic", blob (0x21324357, textLength, {}), -1, false },
        { "eight bytes", blob (PresetManager::magicNumber, textLength, {}), 8, false },
    };

    for (const auto& c : cases)
    {
        // A size of -1 means the whole block.
        const auto size = c.size < 0 ? (int) c.bytes.getSize() : c.size;
        auto xml = PresetManager::getXmlFromBinary (c.bytes.getData(), size);
        EXPECT_EQ (xml != nullptr, c.parses) << c.name;

        if (xml != nullptr)
        {
            EXPECT_EQ (xml->getStringAttribute ("a"), "1") << c.name;
        }
    }
}

TEST (PresetManagerBytes, FileBytesKeepTheLengthAtSizeMinusNine)
{
    juce::XmlElement xml (PresetManager::stateTag);

    for (auto zeros : { 1, 8 })
    {
        // makeFileBytes takes the number of trailing zeros; for both 1 and 8 the length stays size
        // minus nine.
        const auto bytes = PresetManager::makeFileBytes (xml, zeros);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes.getData()), (juce::uint32) PresetManager::magicNumber);
        EXPECT_EQ (storedLength (bytes), bytes.getSize() - 9);
        EXPECT_EQ (countTrailingZeros (bytes), zeros);
    }
}

//==============================================================================
/** Stands in for the processor's state: restoring replaces it, capturing copies it. */
struct FakeState
{
    // The text is 17 characters, so the block holds it without a terminator; untouched states
    // compare equal to a fresh FakeState's.
    juce::MemoryBlock current { "constructor state", 17 };
    int restores = 0;

    // Restoring replaces current and counts a call; capturing copies current into the slot it is
    // given.
    void load (const juce::Array<juce::File>& list, int patch, juce::MemoryBlock& a, juce::MemoryBlock& b)
    {
        PresetManager::loadStartupPreset (
            list,
            patch,
            [this] (const void* data, int size)
            { ++restores; current = juce::MemoryBlock (data, (size_t) size); },
            [this] (juce::MemoryBlock& dest)
            { dest = current; },
            a,
            b);
    }
};

TEST_F (PresetFolder, StartupLoadSetsTheStateAndBothSlots)
{
    writePreset ("b");
    writePreset ("Default");
    const auto list = manager.fullScan();
    const auto missing = folder.getChildFile ("gone" + ext);

    struct Case
    {
        const char* name;
        juce::Array<juce::File> list;
        int patch;
        juce::MemoryBlock expected;
    };

    // Patch out of range, an empty list or a file that cannot be read leave the state as
    // constructed.
    const std::vector<Case> cases {
        { "the Default preset at 0", list, 0, bytesOf (list[0]) },
        { "the preset at patch", list, 1, bytesOf (list[1]) },
        { "patch beyond the list", list, 2, FakeState().current },
        { "negative patch", list, -1, FakeState().current },
        { "empty folder", {}, 0, FakeState().current },
        { "unreadable file", { missing }, 0, FakeState().current },
    };

    for (const auto& c : cases)
    {
        FakeState state;
        juce::MemoryBlock slotA { "stale", 5 }, slotB;

        state.load (c.list, c.patch, slotA, slotB);

        EXPECT_EQ (state.current, c.expected) << c.name;
        EXPECT_EQ (slotA, c.expected) << c.name;
        // Both slots are overwritten even when nothing was restored, so the stale slot A ends as
        // the current state.
        EXPECT_EQ (slotB, c.expected) << c.name;
        // Exactly one restore when a preset's bytes were loaded, none otherwise.
        EXPECT_EQ (state.restores, c.expected == FakeState().current ? 0 : 1) << c.name;
    }
}

TEST_F (PresetFolder, StartupLoadRestoresAScannedPresetIntoTheProcessor)
{
    {
        // Built and destroyed inside the braces, before the scan, so only its written state links
        // it to the processor below.
        FilterSetVessinAudioProcessor source;
        auto* mix = source.parameters.getParameter ("mix");
        mix->setValueNotifyingHost (mix->convertTo0to1 (0.5f));
        juce::MemoryBlock state;
        source.getStateInformation (state);
        writeFile ("Default" + ext, state);
        writePreset ("a");
    }

    const auto list = manager.fullScan();
    FilterSetVessinAudioProcessor processor;
    juce::MemoryBlock slotA, slotB, current;

    PresetManager::loadStartupPreset (list, 0, processor, slotA, slotB);

    processor.getStateInformation (current);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 0.5f);
    // Slots are captured after restoring, so they hold the processor's own state.
    EXPECT_EQ (slotA, current);
    EXPECT_EQ (slotB, current);

    auto xml = PresetManager::getXmlFromBinary (slotA.getData(), (int) slotA.getSize());
    ASSERT_NE (xml, nullptr);
    // The name came from the scan and survives a restore and capture through the processor's
    // state.
    EXPECT_EQ (xml->getChildByName ("PRESETNAME")->getStringAttribute ("id"), "Default");
}

//==============================================================================
TEST (PresetManagerFolder, FollowsTheDataHome)
{
    // Saved so the test can put the variable back at the end.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto home = juce::File ("~").getFullPathName();
    const juce::String tail { "/Orvalle/Vessin Filter Set/Presets" };

    // An absolute XDG_DATA_HOME is used as given; an empty or relative one falls back to
    // ~/.local/share, as the XDG base directory rules require.
    for (const auto& [value, expected] : { std::pair<juce::String, juce::String> { "/some/data", "/some/data" + tail },
                                           { "", home + "/.local/share" + tail },
                                           { "relative/data", home + "/.local/share" + tail } })
    {
        ::setenv ("XDG_DATA_HOME", value.toRawUTF8(), 1);
        EXPECT_EQ (PresetManager::getDefaultPresetsFolder().getFullPathName(), expected) << value;
    }

    ::unsetenv ("XDG_DATA_HOME");
    // The default constructor uses the default folder when the variable is unset.
    EXPECT_EQ (PresetManager().getPresetsFolder().getFullPathName(), home + "/.local/share" + tail);

    ::setenv ("XDG_DATA_HOME", saved.toRawUTF8(), 1);
}
} // namespace
