/*
 * Runs all tests with the GUI framework initialised and home folders redirected to a temporary
 * folder that is deleted afterwards.
 */
#include "TestEnvironment.h"

#include <JuceHeader.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vessin::test::useTemporaryHomeFolders();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    vessin::test::getTemporaryHome().deleteRecursively();
    return result;
}
