#include "GUI/SystemConfig.h"

#include <limits>

namespace
{
// the text stored when no default size has been set yet
const char* const initialJson = R"({"windowWidth":"-99","windowHeight":"-99"})";

constexpr int blockSize = 8;

// the marker byte var::writeToStream puts in front of a string
juce::uint8 stringMarker()
{
    static const auto marker = []
    {
        juce::MemoryOutputStream out;
        juce::var (juce::String ("x")).writeToStream (out);
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        in.readCompressedInt();
        return (juce::uint8) in.readByte();
    }();
    return marker;
}

// Applies a Blowfish operation to each 8-byte block, the block taken as two little-endian words.
template <typename Operation>
void forEachBlock (juce::MemoryBlock& data, Operation&& operation)
{
    auto* bytes = static_cast<char*> (data.getData());

    for (size_t offset = 0; offset + blockSize <= data.getSize(); offset += blockSize)
    {
        auto left = juce::ByteOrder::littleEndianInt (bytes + offset);
        auto right = juce::ByteOrder::littleEndianInt (bytes + offset + 4);
        operation (left, right);
        left = juce::ByteOrder::swapIfBigEndian (left);
        right = juce::ByteOrder::swapIfBigEndian (right);
        std::memcpy (bytes + offset, &left, 4);
        std::memcpy (bytes + offset + 4, &right, 4);
    }
}

// The framework's JSON reader gathers a number's digits in a 64-bit integer, which overflows past
// 18 of them, and its exponent's digits in an int, which overflows past 9; no size needs a run of
// more than 9, so a text holding one is treated as damaged.
bool hasOverlongNumber (const juce::String& text)
{
    constexpr int longestRun = 9;
    int run = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        run = juce::CharacterFunctions::isDigit (*p) ? run + 1 : 0;
        if (run > longestRun)
            return true;
    }

    return false;
}

// parses the text as JSON unless a number in it is too long to read
juce::var parseJson (const juce::String& text)
{
    return hasOverlongNumber (text) ? juce::var() : juce::JSON::parse (text);
}

juce::File getConfigHome()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (xdg.isNotEmpty() && juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::String readMachineIdentifier()
{
    for (auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        const auto id = juce::File (path).loadFileAsString().trim();

        if (id.isNotEmpty())
            return id;
    }

    const auto deviceId = juce::SystemStats::getUniqueDeviceID();

    if (deviceId.isNotEmpty())
        return deviceId;

    return juce::SystemStats::getComputerName() + juce::SystemStats::getLogonName();
}
} // namespace

SystemConfig::SystemConfig()
    : SystemConfig (getDefaultConfigFile(), getMachineKey())
{
}

SystemConfig::SystemConfig (const juce::File& file, const juce::MemoryBlock& key)
    : configFile (file)
    , cipher (key.getData(), (int) key.getSize())
{
    readConfigFile();
}

juce::File SystemConfig::getDefaultConfigFile()
{
    return getConfigHome().getChildFile ("Orvalle/VessinSystem/.systemconfig");
}

juce::MemoryBlock SystemConfig::getMachineKey()
{
    static const auto key = []
    {
        const juce::SHA256 digest (readMachineIdentifier().toUTF8());
        return digest.getRawData();
    }();
    return key;
}

juce::String SystemConfig::makeSizeJson (int width, int height)
{
    return "{\"windowWidth\":\"" + juce::String (width) + "\",\"windowHeight\":\"" + juce::String (height) + "\"}";
}

//==============================================================================
juce::MemoryBlock SystemConfig::encode (const juce::String& jsonText, const juce::BlowFish& blowFish)
{
    juce::MemoryOutputStream out;
    juce::var (jsonText).writeToStream (out);

    // always 1 to 8 bytes of padding, each holding the padding length
    const auto padding = blockSize - (int) (out.getDataSize() % blockSize);
    for (int i = 0; i < padding; ++i)
        out.writeByte ((char) padding);

    auto data = out.getMemoryBlock();
    forEachBlock (data, [&] (juce::uint32& l, juce::uint32& r)
                  { blowFish.encrypt (l, r); });
    return data;
}

juce::String SystemConfig::decode (const juce::MemoryBlock& fileBytes, const juce::BlowFish& blowFish)
{
    auto data = fileBytes;

    if (data.getSize() > 0 && data.getSize() % blockSize == 0)
    {
        forEachBlock (data, [&] (juce::uint32& l, juce::uint32& r)
                      { blowFish.decrypt (l, r); });

        const auto padding = (size_t) static_cast<const juce::uint8*> (data.getData())[data.getSize() - 1];
        if (padding >= 1 && padding <= blockSize && padding <= data.getSize())
            data.setSize (data.getSize() - padding);
    }

    // A foreign or damaged file deciphers to noise whose header could announce a huge array
    // or binary block; only a complete string value is handed to var::readFromStream.
    juce::MemoryInputStream probe (data, false);
    const auto numBytes = probe.readCompressedInt();
    const auto remaining = probe.getNumBytesRemaining();

    if (numBytes < 1 || (juce::int64) numBytes > remaining || probe.readByte() != (char) stringMarker())
        return {};

    juce::MemoryInputStream in (data, false);
    return juce::var::readFromStream (in).toString();
}

//==============================================================================
bool SystemConfig::saveConfigFile (const juce::String& jsonText)
{
    if (configFile == juce::File() || ! configFile.getParentDirectory().createDirectory())
        return false;

    // write beside the file and swap it in, so two instances never leave a mixed file
    juce::TemporaryFile temporary (configFile, juce::TemporaryFile::useHiddenFile);

    const auto bytes = encode (jsonText, cipher);
    return temporary.getFile().replaceWithData (bytes.getData(), bytes.getSize())
           && temporary.overwriteTargetFileWithTemporary();
}

void SystemConfig::readConfigFile()
{
    if (configFile.existsAsFile())
    {
        juce::MemoryBlock bytes;
        configFile.loadFileAsData (bytes);

        parsedConfig = parseJson (decode (bytes, cipher));
        windowWidth = readSizeMember (parsedConfig, "windowWidth");
        windowHeight = readSizeMember (parsedConfig, "windowHeight");
    }
    else
    {
        parsedConfig = juce::JSON::parse (initialJson);
        lastWrittenJson = juce::JSON::toString (parsedConfig, true);
        saveConfigFile (lastWrittenJson);
    }
}

int SystemConfig::readSizeMember (const juce::var& config, const char* member)
{
    const auto text = config.getProperty (member, "nodata").toString();
    const auto value = hasOverlongNumber (text) ? juce::var() : juce::JSON::fromString (text);

    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return 0;

    // nine digits and an exponent still reach far past an int, or infinity: such a size is damaged
    const auto number = (double) value;
    const auto inRange = number > (double) std::numeric_limits<int>::min() && number < (double) std::numeric_limits<int>::max();
    return inRange ? (int) number : 0;
}
