#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

/**
    The window-size file: this computer's default editor size, kept enciphered in
    $XDG_CONFIG_HOME/Orvalle/VessinSystem/.systemconfig (~/.config when the variable is unset
    or empty).

    The file holds a JSON object {"windowWidth":"<int>","windowHeight":"<int>"} written as one
    string with var::writeToStream, padded with n bytes of value n (n = 8 - length % 8, so 1 to 8
    bytes) and enciphered block by block with Blowfish. The key is made from this computer's
    identity at run time, so a file copied from another computer reads as no default.

    Reading happens once, in the constructor; a missing file is created holding -99 for both
    members. A file that cannot be deciphered or parsed gives width and height 0, which the
    editor treats as "no default". A plain data object without any GUI part: the processor owns
    it and may build it on whichever thread the host constructs the processor.
*/
class SystemConfig
{
public:
    /** Reads (or creates) the window-size file at its standard place with this computer's key. */
    SystemConfig();

    /** Reads (or creates) the given file with the given Blowfish key; for tests and tools. With
        no file (juce::File()) nothing is read or written: the sizes say "no default". */
    SystemConfig (const juce::File& configFile, const juce::MemoryBlock& key);

    /** $XDG_CONFIG_HOME (or ~/.config) joined with "Orvalle/VessinSystem/.systemconfig". */
    static juce::File getDefaultConfigFile();

    /** The Blowfish key of this computer: a SHA-256 digest of its machine identifier. The same on
        every run on the same computer. */
    static juce::MemoryBlock getMachineKey();

    /** Writes jsonText into the file (creating the file and its folders), padded and enciphered,
        replacing the whole content. Returns false when the file could not be written, or there is
        no file. */
    bool saveConfigFile (const juce::String& jsonText);

    /** The stored default width read at construction: -99 when none was stored, 0 when the file
        could not be read. */
    int getWindowWidth() const noexcept { return windowWidth; }

    /** The stored default height read at construction (see getWindowWidth). */
    int getWindowHeight() const noexcept { return windowHeight; }

    /** The text of a size entry, e.g. {"windowWidth":"839","windowHeight":"563"}. */
    static juce::String makeSizeJson (int width, int height);

    /** The last JSON text handed to the file (kept for the "Set Default Size" action). */
    juce::String lastWrittenJson {};

    /** The JSON value parsed from the file at construction (void when unreadable). */
    juce::var parsedConfig {};

    /** The file this object reads and writes. */
    const juce::File& getConfigFile() const noexcept { return configFile; }

    /** Turns JSON text into the file's bytes: var string, padding, Blowfish. */
    static juce::MemoryBlock encode (const juce::String& jsonText, const juce::BlowFish& cipher);

    /** The JSON text of the file's bytes, or an empty string when they are not a valid file
        for this cipher (wrong length, wrong key, truncated). Never reads beyond the bytes. */
    static juce::String decode (const juce::MemoryBlock& fileBytes, const juce::BlowFish& cipher);

private:
    void readConfigFile();
    static int readSizeMember (const juce::var& config, const char* member);

    juce::File configFile {};
    juce::BlowFish cipher;
    int windowWidth = -99;
    int windowHeight = -99;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SystemConfig)
};
