#pragma once

#include <juce_core/juce_core.h>

namespace vessin::test
{
/** Points the data and config folders ($XDG_DATA_HOME, $XDG_CONFIG_HOME) at a fresh
    temporary folder for the whole test run, so no test reads or writes a real home folder,
    and the system data folders ($XDG_DATA_DIRS) at an empty one, so no system-wide install
    takes part. */
void useTemporaryHomeFolders();

/** The temporary folder that stands in for the user's data and config folders. */
juce::File getTemporaryHome();
} // namespace vessin::test
