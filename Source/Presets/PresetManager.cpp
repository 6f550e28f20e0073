#include "Presets/PresetManager.h"

#include "Presets/DataFolders.h"

#include <cstring>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
const juce::String defaultPresetName { "Default" };
const juce::String paramTag { "PARAM" };
const juce::String patchId { "patch" };
const juce::String presetNameTag { "PRESETNAME" };

bool isDefaultPreset (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase (defaultPresetName + PresetManager::fileExtension);
}
} // namespace

PresetManager::PresetManager()
    : PresetManager (getDefaultPresetsFolder())
{
}

PresetManager::PresetManager (const juce::File& folder)
    : presetsFolder (folder)
{
}

juce::File PresetManager::getDefaultPresetsFolder()
{
    return DataFolders::standard().getUserProductFolder().getChildFile (DataFolders::presetsFolderName);
}

juce::String PresetManager::getPresetName (const juce::File& presetFile)
{
    return presetFile.getFileName().dropLastCharacters (extensionLength);
}

//==============================================================================
juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File>) const
{
    // plain files directly inside the folder, hidden ones included, in the listing's own order
    return presetsFolder.findChildFiles (juce::File::findFiles, false, "*" + fileExtension);
}

juce::Array<juce::File> PresetManager::pushTheDefaultToTop (juce::Array<juce::File> list) const
{
    for (int i = 0; i < list.size(); ++i)
    {
        if (isDefaultPreset (list.getReference (i)))
        {
            list.swap (0, i);
            break;
        }
    }

    return list;
}

juce::Array<juce::File> PresetManager::sortThePresetsAlphabetically (juce::Array<juce::File> list) const
{
    const auto n = list.size();

    if (n < 3)
        return list;

    // an exchange sort that leaves position 0 out; ">=" swaps equal names as well
    for (int pass = 0; pass < n - 2; ++pass)
        for (int j = 2; j < n; ++j)
            if (getPresetName (list.getReference (j - 1)).compareIgnoreCase (getPresetName (list.getReference (j))) >= 0)
                list.swap (j - 1, j);

    return list;
}

juce::Array<juce::File> PresetManager::parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> list) const
{
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& file = list.getReference (i);
        auto xml = readPresetXml (file);

        if (xml == nullptr)
            continue;

        if (xml->getTagName().equalsIgnoreCase (stateTag))
            for (auto* param : xml->getChildWithTagNameIterator (paramTag))
                if (param->getStringAttribute ("id").equalsIgnoreCase (patchId))
                    param->setAttribute ("value", (double) i); // written as "3.0"

        // this pass ends the file with eight zero bytes; the naming pass puts back the single one
        replaceFileAtomically (file, makeFileBytes (*xml, 8));
    }

    return list;
}

juce::Array<juce::File> PresetManager::setPresetNames (juce::Array<juce::File> list) const
{
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& file = list.getReference (i);
        auto xml = readPresetXml (file);

        if (xml == nullptr)
            continue;

        if (xml->getTagName().equalsIgnoreCase (stateTag))
        {
            juce::Array<juce::XmlElement*> oldNames;

            for (auto* child : xml->getChildIterator())
                if (child->getTagName().equalsIgnoreCase (presetNameTag))
                    oldNames.add (child);

            for (auto* child : oldNames)
                xml->removeChildElement (child, true);

            xml->createNewChildElement (presetNameTag)->setAttribute ("id", getPresetName (file));
        }

        replaceFileAtomically (file, makeFileBytes (*xml, 1));
    }

    return list;
}

std::unique_ptr<juce::XmlElement> PresetManager::getXmlFromBinary (const void* data, int size)
{
    // size > 8, magic, length > 0, text up to the first zero byte - the framework's plug-in state
    // reader, except that text which is not strictly valid UTF-8, or holds a processing instruction after its
    // declaration, is refused: the framework's parser runs past the end of the one and can loop
    // forever on the other (and see the entities below)
    if (data == nullptr || size <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if ((int) juce::ByteOrder::littleEndianInt (bytes) != magicNumber || storedLength <= 0)
        return nullptr;

    const auto length = (int) ::strnlen (bytes + 8, (size_t) juce::jmin (size - 8, storedLength));
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, length))
        return nullptr;

    // the framework's check lets overlong forms through (C1 B2 for "r"), which decode to other
    // bytes than the file holds and would be written back unreadable: such text is refused too
    const auto text = juce::String::fromUTF8 (bytes + 8, length);
    if (text.getNumBytesAsUTF8() != (size_t) length || std::memcmp (text.toRawUTF8(), bytes + 8, (size_t) length) != 0)
        return nullptr;

    const auto declarationEnd = text.startsWith ("<?xml") ? text.indexOf ("?>") + 2 : 0;
    if (text.indexOf (declarationEnd, "<?") >= 0)
        return nullptr;

    // the parser reads an entity as markup again when its name starts with "<" (an unknown
    // entity stands for its own name) or when a document type declares it; that second reading
    // runs past the end of the entity's text. Neither has a place in a state, so such text is
    // refused as well
    if (text.contains ("&<") || text.contains ("<!DOCTYPE"))
        return nullptr;

    // the parser looks a few characters ahead at the end of malformed text; spaces after the
    // document keep those reads inside the text
    return juce::parseXML (text + juce::String::repeatedString (" ", 16));
}

//==============================================================================
juce::Array<juce::File> PresetManager::getOrderedList() const
{
    return sortThePresetsAlphabetically (pushTheDefaultToTop (fillTheFileArray ({})));
}

juce::Array<juce::File> PresetManager::fullScan() const
{
    return setPresetNames (parseAndChangeTheIndexNumOFPresets (getOrderedList()));
}

void PresetManager::loadStartupPreset (const juce::Array<juce::File>& list,
                                       int patchIndex,
                                       const std::function<void (const void*, int)>& restoreState,
                                       const std::function<void (juce::MemoryBlock&)>& captureState,
                                       juce::MemoryBlock& slotA,
                                       juce::MemoryBlock& slotB)
{
    juce::MemoryBlock bytes;

    if (juce::isPositiveAndBelow (patchIndex, list.size()))
        if (! list.getReference (patchIndex).loadFileAsData (bytes))
            bytes.reset();

    // an empty block would change nothing, so it is not passed on
    if (! bytes.isEmpty())
        restoreState (bytes.getData(), (int) bytes.getSize());

    juce::MemoryBlock state;
    captureState (state);
    slotA = state;
    slotB = state;
}

void PresetManager::loadStartupPreset (const juce::Array<juce::File>& list,
                                       int patchIndex,
                                       juce::AudioProcessor& processor,
                                       juce::MemoryBlock& slotA,
                                       juce::MemoryBlock& slotB)
{
    loadStartupPreset (
        list,
        patchIndex,
        [&processor] (const void* data, int size)
        { processor.setStateInformation (data, size); },
        [&processor] (juce::MemoryBlock& dest)
        { processor.getStateInformation (dest); },
        slotA,
        slotB);
}

//==============================================================================
// the framework's single-line writer fails on an element that follows a text node, and a state
// holds no text: text nodes are left out of rewritten files
static void removeTextNodes (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        removeTextNodes (*child);
}

juce::MemoryBlock PresetManager::makeFileBytes (const juce::XmlElement& original, int numTrailingZeros)
{
    juce::MemoryBlock bytes;
    juce::XmlElement xml (original);
    removeTextNodes (xml);

    {
        juce::MemoryOutputStream out (bytes, false);
        out.writeInt (magicNumber);
        out.writeInt (0);
        xml.writeTo (out, juce::XmlElement::TextFormat().singleLine());

        for (int i = 0; i < numTrailingZeros; ++i)
            out.writeByte (0);
    }

    // the stored length is always the size minus 9, so with eight zero bytes it counts seven of them
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (bytes.getSize() - 9));
    bytes.copyFrom (&length, 4, sizeof (length));
    return bytes;
}

bool PresetManager::replaceFileAtomically (const juce::File& fileOrLink, const juce::MemoryBlock& bytes)
{
    // a linked preset is replaced where it lives, and the link stays a link
    const auto file = fileOrLink.getLinkedTarget();

    if (file.isDirectory())
        return false;

#if ! JUCE_WINDOWS
    struct stat original
    {
    };
    const auto exists = ::stat (file.getFullPathName().toRawUTF8(), &original) == 0;

    // a file without any write permission stays as it is, whoever runs the program
    if (exists && ((original.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ! file.hasWriteAccess()))
        return false;

    const auto uniquePart = juce::String::toHexString ((juce::int64)::getpid()) + "-"
                            + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
#else
    const auto exists = file.existsAsFile();

    if (exists && ! file.hasWriteAccess())
        return false;

    const auto uniquePart = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
#endif

    // hidden and ending in ".tmp", so a scan running meanwhile never lists it
    const auto temporary = file.getSiblingFile ("." + file.getFileName() + "." + uniquePart + ".tmp");
    auto written = false;

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk())
        {
            written = out.write (bytes.getData(), bytes.getSize());
            out.flush(); // also syncs the file to the disk
            written = written && out.getStatus().wasOk();
        }
    }

    written = written && temporary.getSize() == (juce::int64) bytes.getSize();

#if ! JUCE_WINDOWS
    // the replacement keeps the permissions the old file had (the folder is shared by several users)
    if (written && exists)
        written = ::chmod (temporary.getFullPathName().toRawUTF8(), original.st_mode & 07777) == 0;
#endif

    if (written && temporary.replaceFileIn (file))
        return true;

    temporary.deleteFile();
    return false;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetManager::readPresetXml (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return nullptr;

    return getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}
