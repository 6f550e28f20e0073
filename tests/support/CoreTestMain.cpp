#include "TestEnvironment.h"

#include <gtest/gtest.h>

// The DSP and engine tests: no message loop and no display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vessin::test::useTemporaryHomeFolders();
    const auto result = RUN_ALL_TESTS();
    vessin::test::getTemporaryHome().deleteRecursively();
    return result;
}
