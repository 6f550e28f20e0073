#include "EditorTestSupport.h"

using namespace vessin::test;

namespace
{
// screenshots go beside the test program, in the build folder
juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("screenshots");
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

using EditorScreenshot = EditorFixture;

/**
    Renders the whole editor at its default size and at one and a half times that size into
    PNG files in <build>/tests/screenshots. The larger size needs a display of at least
    1398 x 938 (90 % of it must hold 1258 x 844), e.g. xvfb-run -s "-screen 0 1920x1200x24".
*/
TEST_F (EditorScreenshot, RendersTheFrontPanel)
{
    screenshotFolder().createDirectory();
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    openEditor();
    editor->timerCallback (FilterSetVessinAudioProcessorEditor::sampleRateWatchTimer);

    for (auto [width, height] : { std::pair { 839, 563 }, { 1258, 844 } })
    {
        editor->setSize (width, height);
        editor->createComponentSnapshot (editor->getLocalBounds()); // the looks set themselves up at their first paint
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

        const auto file = screenshotFolder().getChildFile ("editor-" + juce::String (editor->getWidth()) + "x"
                                                           + juce::String (editor->getHeight()) + ".png");
        EXPECT_TRUE (writePng (image, file)) << file.getFullPathName();
        EXPECT_EQ (image.getWidth(), editor->getWidth());

        // the panel is drawn: the picture is not one flat colour
        const auto corner = image.getPixelAt (2, 2);
        int differing = 0;
        for (int y = 0; y < image.getHeight(); y += 17)
            for (int x = 0; x < image.getWidth(); x += 13)
                differing += image.getPixelAt (x, y) != corner ? 1 : 0;
        EXPECT_GT (differing, 100);
    }

    // the about box over the blurred panel
    editor->setSize (839, 563);
    editor->handleMenuResult (FilterSetVessinAudioProcessorEditor::aboutItem);
    editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_TRUE (writePng (editor->createComponentSnapshot (editor->getLocalBounds()),
                           screenshotFolder().getChildFile ("editor-about.png")));
}
