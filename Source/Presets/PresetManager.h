#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/**
    The preset store: finds the preset files in the presets folder, puts them in their
    fixed order (Default first, the rest by name), writes each file's position into its
    `patch` parameter and its file name into its PRESETNAME entry, and reads a file's
    state back.

    A preset file holds exactly the bytes of the plug-in state: magic number, text length,
    the state tree as single-line XML, a terminating zero byte.

    Each list operation takes a list by value and returns the resulting list. A full scan
    is fillTheFileArray, pushTheDefaultToTop, sortThePresetsAlphabetically,
    parseAndChangeTheIndexNumOFPresets and setPresetNames, in that order (see fullScan).

    Everything here runs on the message thread (or the thread constructing the processor);
    nothing is called from the audio thread.
*/
class PresetManager
{
public:
    /** The first four bytes of a preset file and of the plug-in state (little-endian). */
    static constexpr int magicNumber = 0x21324356;

    /** The extension every preset file name ends with. */
    inline static const juce::String fileExtension { ".FilterSetPreset" };

    /** Root element name of the plug-in state. */
    inline static const juce::String stateTag { "Vessin_Filter_Set" };

    /** Characters removed from a file name to give the preset name (the extension's length). */
    static constexpr int extensionLength = 16;

    /** A store on the standard presets folder (see getDefaultPresetsFolder). */
    PresetManager();

    /** A store on the given folder; tests and tools use this to work away from the user's folder. */
    explicit PresetManager (const juce::File& presetsFolder);

    /** The standard presets folder: $XDG_DATA_HOME (~/.local/share when unset, empty or
        not an absolute path) followed by "Orvalle/Vessin Filter Set/Presets". */
    static juce::File getDefaultPresetsFolder();

    /** The folder this store lists. */
    const juce::File& getPresetsFolder() const noexcept { return presetsFolder; }

    /** The preset name of a file: its file name without the last 16 characters. */
    static juce::String getPresetName (const juce::File& presetFile);

    //==============================================================================
    /** Returns the preset files lying directly in the presets folder, in the order the folder
        listing gives them; the list passed in is discarded. A missing folder gives an empty list. */
    juce::Array<juce::File> fillTheFileArray (juce::Array<juce::File> list) const;

    /** Swaps the first file named "Default" plus the extension (any letter case) with position 0. */
    juce::Array<juce::File> pushTheDefaultToTop (juce::Array<juce::File> list) const;

    /** Orders positions 1 to n - 1 by preset name, ignoring case; position 0 stays where it is.
        Equal names are swapped on every comparison, so their order depends on the list length. */
    juce::Array<juce::File> sortThePresetsAlphabetically (juce::Array<juce::File> list) const;

    /** Renumbering pass: sets `patch` of the preset at position i to i and rewrites each readable
        file, ending it with eight zero bytes. Unreadable files are left alone. Returns the list unchanged. */
    juce::Array<juce::File> parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> list) const;

    /** Naming pass: replaces every PRESETNAME entry of each readable file by one entry, placed last,
        whose "id" is the file's preset name, and rewrites the file with one zero byte at the end.
        Returns the list unchanged. */
    juce::Array<juce::File> setPresetNames (juce::Array<juce::File> list) const;

    /** Parses the bytes of a preset file; returns nullptr when they are too short, carry another
        magic number, a stored length of 0 or no parsable XML. */
    static std::unique_ptr<juce::XmlElement> getXmlFromBinary (const void* data, int size);

    //==============================================================================
    /** The list in display order, without writing anything: listing, Default first, sorting. */
    juce::Array<juce::File> getOrderedList() const;

    /** Listing, Default first, sorting, then the renumbering and naming passes. */
    juce::Array<juce::File> fullScan() const;

    /** Start-up load. k = patchIndex; if k is a position of the list the file there is read
        (an unreadable file or a missing position gives an empty block), the bytes are handed
        to restoreState (which ignores an empty block), and the resulting state, as captureState
        writes it, is stored in both A/B slots. The caller marks slot A active. */
    static void loadStartupPreset (const juce::Array<juce::File>& list,
                                   int patchIndex,
                                   const std::function<void (const void*, int)>& restoreState,
                                   const std::function<void (juce::MemoryBlock&)>& captureState,
                                   juce::MemoryBlock& slotA,
                                   juce::MemoryBlock& slotB);

    /** The same, restoring into and capturing from a processor through its
        setStateInformation and getStateInformation. */
    static void loadStartupPreset (const juce::Array<juce::File>& list,
                                   int patchIndex,
                                   juce::AudioProcessor& processor,
                                   juce::MemoryBlock& slotA,
                                   juce::MemoryBlock& slotB);

    //==============================================================================
    /** The bytes of a preset file for an element: magic, length, single-line XML, then the given
        number of zero bytes; the length field always holds the total size minus 9. */
    static juce::MemoryBlock makeFileBytes (const juce::XmlElement& xml, int numTrailingZeros);

    /** Replaces a file's content without ever leaving it truncated or mixed: the bytes go to a
        hidden temporary file beside it (not matching the preset pattern), which then takes the
        file's place in one rename. Returns false, leaving any existing file as it was, when the
        file is read-only or the temporary cannot be written in full. A symbolic link is followed:
        the file it points to is replaced and the link stays. */
    static bool replaceFileAtomically (const juce::File& file, const juce::MemoryBlock& bytes);

private:
    /** Reads and parses a file; nullptr when it cannot be read or parsed. */
    static std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

    juce::File presetsFolder {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
