#include "TestEnvironment.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

// Without a window manager, Xvfb answers some of the framework's window requests with
// errors; the default handler would end the process, so log and carry on as hosts do.
static int ignoreXError (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    vessin::test::useTemporaryHomeFolders();
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    vessin::test::getTemporaryHome().deleteRecursively();
    return result;
}
