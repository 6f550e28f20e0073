/*
 * Checks only that the processor constructs and reports its name.
 */
#include "PluginProcessor.h"
#include <gtest/gtest.h>
TEST (Smoke, Constructs) { FilterSetVessinAudioProcessor p; EXPECT_EQ (p.getName(), "Vessin Filter Set"); }
