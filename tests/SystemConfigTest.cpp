/*
 * Checks that SystemConfig keeps the window size in a Blowfish-enciphered JSON file. A missing
 * file is created holding -99 for both sizes, and a saved size reaches only instances built
 * afterwards. Any file that cannot be read gives sizes of 0 and must not crash. The fixture gives
 * each test a fresh folder under the temporary home, and several tests call encode and decode
 * directly with a BlowFish built from the same key to check the 8-byte blocks, the padding and the
 * word order inside each block. The default file location and the 32-byte machine key are checked
 * too.
 */
#include "GUI/SystemConfig.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// The key is the text's characters without the terminating zero, so "this computer" gives a
// 13-byte key.
juce::MemoryBlock keyFromText (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

class SystemConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // getNonexistentChildFile picks a name not yet in use, so each test starts with no config
        // file, and TearDown can remove everything by deleting this one folder.
        folder = vessin::test::getTemporaryHome()
                     .getNonexistentChildFile ("vessin-systemconfig", "", false);
        // The file sits three levels below the folder, so a constructor that creates it has to
        // create the folders in between too.
        file = folder.getChildFile ("Orvalle/VessinSystem/.systemconfig");
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Returns the raw bytes as stored, still enciphered, so tests can inspect them or build
    // damaged copies.
    juce::MemoryBlock fileBytes() const
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    juce::File folder, file;
    const juce::MemoryBlock key = keyFromText ("this computer");
};
} // namespace

TEST_F (SystemConfigTest, MissingFileIsCreatedHoldingNoDefault)
{
    SystemConfig config (file, key);
    EXPECT_EQ (config.getWindowWidth(), -99);
    EXPECT_EQ (config.getWindowHeight(), -99);
    ASSERT_TRUE (file.existsAsFile());

    const auto bytes = fileBytes();
    // Encode pads to whole 8-byte Blowfish blocks, so the stored size is a multiple of 8.
    EXPECT_EQ (bytes.getSize() % 8, 0u);
    EXPECT_FALSE (bytes.toString().contains ("windowWidth")) << "the file is enciphered";

    const juce::BlowFish cipher (key.getData(), (int) key.getSize());
    // A cipher built from the same key lets the test decode the stored text and read the JSON
    // properties itself.
    const auto json = juce::JSON::parse (SystemConfig::decode (bytes, cipher));
    EXPECT_EQ (json.getProperty ("windowWidth", {}).toString(), "-99");
    EXPECT_EQ (json.getProperty ("windowHeight", {}).toString(), "-99");

    // A second instance reading the file created above gets the same -99, so that file is
    // readable, not just an empty placeholder.
    SystemConfig again (file, key);
    EXPECT_EQ (again.getWindowWidth(), -99);
    EXPECT_EQ (again.getWindowHeight(), -99);
}

TEST_F (SystemConfigTest, SavedSizeIsReadBackByALaterInstanceOnly)
{
    SystemConfig config (file, key);
    ASSERT_TRUE (config.saveConfigFile (SystemConfig::makeSizeJson (1200, 805)));
    EXPECT_EQ (config.getWindowWidth(), -99) << "the running instance keeps what it read";

    SystemConfig later (file, key);
    EXPECT_EQ (later.getWindowWidth(), 1200);
    EXPECT_EQ (later.getWindowHeight(), 805);
}

TEST_F (SystemConfigTest, UnreadableFilesGiveNoSizeAndNeverCrash)
{
    {
        SystemConfig config (file, key);
        config.saveConfigFile (SystemConfig::makeSizeJson (1200, 805));
    }
    // A well-formed file written with the test key; each damaged case below is built from it.
    const auto good = fileBytes();

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        juce::MemoryBlock readKey;
    };

    // Dropping 3 bytes leaves a size that is not a multiple of 8; dropping 8 keeps whole blocks
    // but loses the last block and its padding.
    juce::MemoryBlock truncated (good.getData(), good.getSize() - 3);
    juce::MemoryBlock shortened (good.getData(), good.getSize() - 8);
    // 21 is the length of the JSON text, so this file holds plain, unenciphered text.
    juce::MemoryBlock plainText ("{\"windowWidth\":\"900\"}", 21);

    // the framework's JSON reader overflows on numbers of more than 18 digits and on exponents of
    // more than 9
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());
    const auto overlongNumber = SystemConfig::encode (R"({"windowWidth":77777777777777777777,"windowHeight":700})", cipher);
    const auto overlongExponent = SystemConfig::encode (R"({"windowWidth":77777777e777777777777,"windowHeight":700})", cipher);
    const auto overlongInAString = SystemConfig::encode (R"({"windowWidth":"1234567890123456789.5"})", cipher);
    // 999999999e9 is about 1e18, far outside the int range, and it appears with both signs.
    const auto beyondAnInt = SystemConfig::encode (R"({"windowWidth":999999999e9,"windowHeight":-999999999e9})", cipher);
    // 1e999 exceeds the double range, both as a number and as the text of a string.
    const auto infinite = SystemConfig::encode (R"({"windowWidth":1e999,"windowHeight":"-1e999"})", cipher);
    // The string holds twenty escapes that each read as one digit, so only the unescaped text is
    // too long.
    const auto overlongWhenUnescaped = SystemConfig::encode (R"({"windowWidth":"\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037\u0037"})", cipher);

    // Every case must give 0 for both sizes, a value distinct from the -99 of a freshly created
    // file.
    const std::vector<Case> cases {
        { "another computer's key", good, keyFromText ("another computer") },
        { "a number of 20 digits", overlongNumber, key },
        { "an exponent of 12 digits", overlongExponent, key },
        { "a number of 19 digits in the size text", overlongInAString, key },
        { "20 digits once the escapes are read", overlongWhenUnescaped, key },
        { "sizes beyond an int", beyondAnInt, key },
        { "infinite sizes", infinite, key },
        { "truncated", truncated, key },
        { "one block short", shortened, key },
        { "empty", {}, key },
        { "plain text", plainText, key },
    };

    for (const auto& c : cases)
    {
        // Deleting and re-creating leaves an existing file that holds exactly the case's bytes,
        // including none for the empty case.
        file.deleteFile();
        file.create();
        file.appendData (c.bytes.getData(), c.bytes.getSize()); // replaceWithData deletes for an empty block
        SystemConfig config (file, c.readKey);
        EXPECT_EQ (config.getWindowWidth(), 0) << c.name;
        EXPECT_EQ (config.getWindowHeight(), 0) << c.name;
    }
}

TEST_F (SystemConfigTest, RandomBytesNeverAllocateOrCrash)
{
    // deciphered noise can announce a huge array or binary value; decode must refuse it
    juce::Random random (20220815);
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());

    for (int i = 0; i < 500; ++i)
    {
        // The lengths are multiples of 8 from 8 to 64, so decode deciphers whole blocks of noise
        // instead of stopping at the size check.
        juce::MemoryBlock noise ((size_t) (8 * (1 + random.nextInt (8))));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        // The decoded text may be no longer than the input, which bounds what decode builds from
        // any value the noise announces.
        EXPECT_LE (SystemConfig::decode (noise, cipher).length(), (int) noise.getSize());
    }
}

TEST_F (SystemConfigTest, FolderAtThePathFallsBack)
{
    // A directory at the file's path can be neither read nor written as a file; the test asks only
    // that the sizes are not positive.
    file.createDirectory();
    SystemConfig config (file, key);
    EXPECT_LE (config.getWindowWidth(), 0);
    EXPECT_LE (config.getWindowHeight(), 0);
}

TEST_F (SystemConfigTest, EncodingPadsOneToEightBytesAndRoundTrips)
{
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());

    // Consecutive lengths 0 to 23 carry the plain size across several block boundaries, so each
    // padding size from 1 to 8 occurs.
    for (int length = 0; length < 24; ++length)
    {
        const auto text = juce::String::repeatedString ("x", length);
        juce::MemoryOutputStream plain;
        juce::var (text).writeToStream (plain);

        const auto encoded = SystemConfig::encode (text, cipher);
        // plain is the var stream that encode enciphers, so the size difference is exactly the
        // padding, at least 1 even when the stream already fills whole blocks.
        const auto padding = (int) encoded.getSize() - (int) plain.getDataSize();
        EXPECT_EQ (encoded.getSize() % 8, 0u) << length;
        EXPECT_GE (padding, 1) << length;
        EXPECT_LE (padding, 8) << length;
        EXPECT_EQ (SystemConfig::decode (encoded, cipher), text) << length;
    }
}

TEST_F (SystemConfigTest, BlocksAreTwoLittleEndianWordsLeftFirst)
{
    const juce::BlowFish cipher (key.getData(), (int) key.getSize());
    const auto encoded = SystemConfig::encode ("{}", cipher);

    // decipher the first block by hand and compare with the var stream bytes
    auto* bytes = static_cast<const char*> (encoded.getData());
    // Each block holds two 32-bit little-endian words, the left one from the first four bytes, and
    // they are deciphered as a pair.
    auto left = juce::ByteOrder::littleEndianInt (bytes);
    auto right = juce::ByteOrder::littleEndianInt (bytes + 4);
    cipher.decrypt (left, right);

    juce::MemoryOutputStream plain;
    juce::var (juce::String ("{}")).writeToStream (plain);
    const auto* expected = static_cast<const char*> (plain.getData());

    EXPECT_EQ (left, juce::ByteOrder::littleEndianInt (expected));
    // Only the fifth byte is compared from the right word; the bytes after it are not fixed by
    // this test.
    EXPECT_EQ (right & 0xffu, (juce::uint32) (juce::uint8) expected[4]);
}

TEST (SystemConfigPlace, FollowsTheConfigHomeAndAMachineKey)
{
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    ASSERT_TRUE (configHome.isNotEmpty()) << "the test main points XDG_CONFIG_HOME at a temporary folder";
    EXPECT_EQ (SystemConfig::getDefaultConfigFile(),
               juce::File (configHome).getChildFile ("Orvalle/VessinSystem/.systemconfig"));

    // Two calls give equal keys, so a file saved earlier can be deciphered again by a later
    // process on the same machine.
    const auto key = SystemConfig::getMachineKey();
    EXPECT_EQ (key.getSize(), 32u);
    EXPECT_EQ (key, SystemConfig::getMachineKey());
}

TEST_F (SystemConfigTest, WithoutAFileNothingIsReadOrWritten)
{
    // what a process that only describes the plug-in (the LV2 manifest writer) uses
    SystemConfig config (juce::File(), key);
    // With an empty File the getters give the no-file value -99, saving returns false, and not
    // even the test folder is created.
    EXPECT_EQ (config.getWindowWidth(), -99);
    EXPECT_EQ (config.getWindowHeight(), -99);
    EXPECT_FALSE (config.saveConfigFile (SystemConfig::makeSizeJson (1000, 700)));
    EXPECT_FALSE (folder.exists());
}
