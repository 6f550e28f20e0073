#include "EditorTestSupport.h"

using namespace vessin::test;

/** The factory presets' names carry an en dash between group and name; the preset bar must
    show and load them as written. */
class FactoryPresetNameTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        folder = PresetManager::getDefaultPresetsFolder();
        folder.createDirectory();
        for (const auto* name : { "Default", "Vocal – Telephone", "Bass – Warm Round", "Bass - Plain Hyphen" })
        {
            FilterSetVessinAudioProcessor writer;
            juce::MemoryBlock bytes;
            writer.getStateInformation (bytes);
            folder.getChildFile (juce::String::fromUTF8 (name) + PresetManager::fileExtension).replaceWithData (bytes.getData(), bytes.getSize());
        }
    }

    juce::File folder;
};

TEST_F (FactoryPresetNameTest, EnDashNamesAreListedSortedAndShownAsWritten)
{
    openEditor();
    auto& list = editor->presetBar.presetList;

    juce::StringArray texts;
    for (int i = 0; i < list.getNumItems(); ++i)
        texts.add (list.getItemText (i));

    // the en dash sorts after the hyphen, so a group keeps together whichever dash it uses
    EXPECT_EQ (texts.joinIntoString ("|"), juce::String::fromUTF8 ("Default|Bass - Plain Hyphen|Bass – Warm Round|Vocal – Telephone"));

    list.setSelectedId (4, juce::sendNotificationAsync);
    dispatchPendingMessages();
    EXPECT_EQ (list.getText(), juce::String::fromUTF8 ("Vocal – Telephone"));
}
