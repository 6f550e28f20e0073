#pragma once

#include <JuceHeader.h>

#include <cstdint>
#include <cstdlib>

namespace vessin::fuzz
{
/** Points the data and config folders at a fresh temporary folder once per run, so a fuzz
    target never touches the user's presets or window-size file, and starts the framework. */
void prepareEnvironment();

/** A temporary folder of this run (inside the temporary home). */
juce::File getScratchFolder();

/** Wraps text in the state blob layout (magic number, length, text, zero byte), so the fuzzer can
    explore the XML without first finding the header. */
juce::MemoryBlock wrapAsStateBlob (const void* text, size_t size);

/** Inputs worth trying: not empty, at most 64 KiB (larger ones only slow the search). */
inline bool isUsableInput (size_t size) { return size > 0 && size <= (1u << 16); }

/** The bytes a state-blob target works on: the first byte picks the form of the rest - odd: the
    bytes as they are; even: XML text wrapped by wrapAsStateBlob. */
juce::MemoryBlock blobFromInput (const uint8_t* data, size_t size);

/** Ends the run with a message when an invariant is broken; the input is then kept as a crash. */
[[noreturn]] void fail (const char* message);
} // namespace vessin::fuzz

/** Defines the libFuzzer start-up hook that only prepares the environment. */
#define VESSIN_FUZZ_PLAIN_INITIALIZE()                  \
    extern "C" int LLVMFuzzerInitialize (int*, char***) \
    {                                                   \
        ::vessin::fuzz::prepareEnvironment();           \
        return 0;                                       \
    }

#define VESSIN_FUZZ_CHECK(condition)                            \
    do                                                          \
    {                                                           \
        if (! (condition))                                      \
            ::vessin::fuzz::fail ("check failed: " #condition); \
    } while (false)
