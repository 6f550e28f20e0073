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

/** Ends the run with a message when an invariant is broken; the input is then kept as a crash. */
[[noreturn]] void fail (const char* message);
} // namespace vessin::fuzz

#define VESSIN_FUZZ_CHECK(condition)                            \
    do                                                          \
    {                                                           \
        if (! (condition))                                      \
            ::vessin::fuzz::fail ("check failed: " #condition); \
    } while (false)
