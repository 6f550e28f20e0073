/*
 * Tests the preset bar of an open editor against three preset files, each with its own mix value,
 * so the mix parameter shows which file was loaded. The bar is driven the way a user would:
 * choosing from the menu, the arrow buttons, save and save-as. The tests then check the selection,
 * the stored patch index, the files on disk, the A/B slots and the red-dot state. Pending messages
 * are dispatched after each action so that asynchronous notifications run before anything is
 * checked.
 */
#include "EditorTestSupport.h"
#include "support/TestEnvironment.h"

#include <unistd.h>

using namespace vessin::test;
using P = FilterSetVessinAudioProcessor;

/**
    A presets folder holding Default, a and b, each with its own mix value, and the preset bar
    of an open editor.
*/
class PresetBarTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        folder = PresetManager::getDefaultPresetsFolder();
        folder.createDirectory();

        // Written out of order on purpose: the list still shows Default, a, b, so its order does
        // not follow the writing order.
        for (auto [name, mix] : { std::pair { "b", 0.2f }, { "Default", 0.0f }, { "a", 0.1f } })
            writePreset (name, mix);
    }

    // Saves the state of a fresh processor in which only mix has been set, converting the real
    // value to its 0 to 1 form first.
    void writePreset (const juce::String& name, float mix)
    {
        P writer;
        auto* parameter = writer.parameters.getParameter (P::paramMixKnob);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (mix));
        juce::MemoryBlock bytes;
        writer.getStateInformation (bytes);
        folder.getChildFile (name + PresetManager::fileExtension).replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Only valid after openEditor has created the editor.
    PresetManagerGui& bar() { return editor->presetBar; }

    // Reads a preset file back through a new processor and returns its raw mix value.
    float mixInFile (const juce::String& name)
    {
        juce::MemoryBlock bytes;
        folder.getChildFile (name + PresetManager::fileExtension).loadFileAsData (bytes);
        P reader;
        reader.setStateInformation (bytes.getData(), (int) bytes.getSize());
        const auto mix = reader.parameters.getRawParameterValue (P::paramMixKnob)->load();
        return mix;
    }

    juce::StringArray itemTexts()
    {
        juce::StringArray texts;
        for (int i = 0; i < bar().presetList.getNumItems(); ++i)
            texts.add (bar().presetList.getItemText (i));
        return texts;
    }

    /** What choosing an entry of the open preset menu does. */
    void chooseFromMenu (int itemId)
    {
        // A choice loads only once menuShown is 1; after opening it is 0 until the popup is first
        // shown.
        bar().presetListLook.menuShown = 1; // the user opened the menu
        // Read before the change: setSelectedId with the current id triggers no change, so a
        // re-pick has to run the menu item's action itself.
        const auto wasSelected = bar().presetList.getSelectedId() == itemId;
        bar().presetList.setSelectedId (itemId, juce::sendNotificationAsync);
        dispatchPendingMessages();

        // For a re-pick, finds the item with this id in the root menu and calls its action
        // directly.
        if (wasSelected)
            for (juce::PopupMenu::MenuItemIterator it (*bar().presetList.getRootMenu()); it.next();)
                if (it.getItem().itemID == itemId && it.getItem().action != nullptr)
                    it.getItem().action();

        // Lets anything the action posted run before the caller checks.
        dispatchPendingMessages();
    }

    juce::File folder;
};

TEST_F (PresetBarTest, OpeningShowsThePresetOfPatchWithoutLoadingIt)
{
    // Stored index 2 maps to id 3, since ids are the index plus one; that is entry b.
    setParameter (P::paramPresetMenuIndexStorer, 2.0f);
    setParameter (P::paramMixKnob, 0.55f);
    openEditor();

    EXPECT_EQ (itemTexts().joinIntoString (","), "Default,a,b");
    EXPECT_EQ (bar().presetList.getSelectedId(), 3);
    EXPECT_EQ (bar().presetList.getText(), "b");
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.55f);

    // One bar tick; a counter of 0 shows that the opening's own changes are not counted as edits.
    bar().timerCallback();
    EXPECT_EQ (processor->parameterChangeCounter.load(), 0) << "the opening's changes are forgotten";

    EXPECT_EQ (bar().presetListLook.menuShown, 0);
    bar().presetList.showPopup();
    EXPECT_EQ (bar().presetListLook.menuShown, 1) << "from now on a choice loads";
    // Closes the popup and flushes its messages before the fixture tears the editor down.
    bar().presetList.hidePopup();
    dispatchPendingMessages();
}

TEST_F (PresetBarTest, PatchBeyondTheListSelectsNothing)
{
    // Index 5 lies beyond the three entries, so nothing is selected.
    setParameter (P::paramPresetMenuIndexStorer, 5.0f);
    openEditor();
    EXPECT_EQ (bar().presetList.getSelectedId(), 0);
    EXPECT_EQ (bar().presetList.getTextWhenNothingSelected(), "\t  Default");

    bar().nextButton.triggerClick(); // next with nothing selected takes the first entry
    dispatchPendingMessages();
    EXPECT_EQ (bar().presetList.getSelectedId(), 1);
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.0f);
    // Loading Default stores its index, 0.
    EXPECT_EQ (parameter (P::paramPresetMenuIndexStorer), 0.0f);
}

TEST_F (PresetBarTest, ChoosingFromTheMenuLoadsAndRepickingReloads)
{
    openEditor();
    // the test runs the editor's watch itself: on a slow run its 30 ms timer would otherwise take
    // the load between the choice and the first check
    editor->stopTimer (FilterSetVessinAudioProcessorEditor::sampleRateWatchTimer);
    chooseFromMenu (2);
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.1f);
    EXPECT_EQ (bar().getRedDotState(), 0);
    // justLoaded stays 1 until the editor's tick takes the load into the A and B slots.
    EXPECT_EQ (bar().justLoaded, 1);

    editor->timerCallback (FilterSetVessinAudioProcessorEditor::sampleRateWatchTimer); // the editor takes the load into A and B
    EXPECT_EQ (bar().justLoaded, 0);
    // Both slots now hold the same state, and decoding it gives the loaded mix of 0.1.
    EXPECT_EQ (processor->abComparison.stateA, processor->abComparison.stateB);
    P slot;
    slot.setStateInformation (processor->abComparison.stateA.getData(), (int) processor->abComparison.stateA.getSize());
    EXPECT_FLOAT_EQ (slot.parameters.getRawParameterValue (P::paramMixKnob)->load(), 0.1f);
    EXPECT_EQ (bar().getEXTRAState ("ver", "VERSION").toString(), "1.1.0");

    setParameter (P::paramMixKnob, 0.9f);
    chooseFromMenu (2);
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.1f) << "re-picking discards the edit";
}

TEST_F (PresetBarTest, ArrowsStepAndStopAtBothEnds)
{
    openEditor();
    chooseFromMenu (1);

    // Previous on the first entry leaves id 1 selected.
    bar().previousButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (bar().presetList.getSelectedId(), 1);

    // The third click repeats id 3: next stops at the last entry.
    for (auto [id, mix] : { std::pair { 2, 0.1f }, { 3, 0.2f }, { 3, 0.2f } })
    {
        bar().nextButton.triggerClick();
        dispatchPendingMessages();
        EXPECT_EQ (bar().presetList.getSelectedId(), id);
        EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), mix);
    }

    bar().previousButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (bar().presetList.getSelectedId(), 2);
    // Back on id 2, the stored index is 1.
    EXPECT_EQ (parameter (P::paramPresetMenuIndexStorer), 1.0f);
}

TEST_F (PresetBarTest, SaveOverwritesTheSelectedPresetOnly)
{
    // An index beyond the list selects nothing, so the save below must write no file.
    setParameter (P::paramPresetMenuIndexStorer, 9.0f);
    openEditor();
    ASSERT_EQ (bar().presetList.getSelectedId(), 0);

    setParameter (P::paramMixKnob, 0.77f);
    // Cleared by hand before saving, as the editor's tick does after a load.
    bar().justLoaded = 0;
    bar().saveButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_FLOAT_EQ (mixInFile ("Default"), 0.0f);
    EXPECT_FLOAT_EQ (mixInFile ("a"), 0.1f);
    EXPECT_FLOAT_EQ (mixInFile ("b"), 0.2f);
    EXPECT_EQ (bar().getRedDotState(), 0);

    chooseFromMenu (2);
    setParameter (P::paramMixKnob, 0.66f);
    bar().saveButton.triggerClick();
    dispatchPendingMessages();
    // Near rather than exact, since the mix passes through its 0 to 1 form on the way to the file.
    EXPECT_NEAR (mixInFile ("a"), 0.66f, 1e-6f);
    EXPECT_FLOAT_EQ (mixInFile ("b"), 0.2f);
}

TEST_F (PresetBarTest, SaveAsAddsSelectsAndLoadsTheNewPreset)
{
    openEditor();
    setParameter (P::paramMixKnob, 0.33f);

    const auto chosen = folder.getChildFile ("Bright" + PresetManager::fileExtension);
    // Hands the file back at once in place of a dialog.
    bar().chooseSaveFile = [&chosen] (std::function<void (const juce::File&)> onChosen)
    { onChosen (chosen); };
    bar().saveAsButton.triggerClick();
    dispatchPendingMessages();

    ASSERT_TRUE (chosen.existsAsFile());
    // The new preset is appended last, so it becomes id 4 and index 3, and the bar loads it.
    EXPECT_EQ (itemTexts().joinIntoString (","), "Default,a,b,Bright");
    EXPECT_EQ (bar().presetList.getSelectedId(), 4);
    EXPECT_EQ (parameter (P::paramPresetMenuIndexStorer), 3.0f);
    EXPECT_NEAR (parameter (P::paramMixKnob), 0.33f, 1e-6f);
    EXPECT_EQ (bar().getRedDotState(), 0);

    juce::MemoryBlock bytes;
    chosen.loadFileAsData (bytes);
    const auto state = juce::ValueTree::fromXml (*PresetManager::getXmlFromBinary (bytes.getData(), (int) bytes.getSize()));
    EXPECT_EQ (state.getChildWithName ("PRESETNAME").getProperty ("id").toString(), "Bright");
    // The saved patch value is the new entry's index, not the index in force when saving.
    EXPECT_EQ (state.getChildWithProperty ("id", "patch").getProperty ("value").toString(), "3.0") << "renumbered";
}

TEST_F (PresetBarTest, SaveAsIntoAWriteProtectedPlaceShowsAnError)
{
    openEditor();
    auto locked = vessin::test::getTemporaryHome().getNonexistentChildFile ("locked", "");
    locked.createDirectory();
    locked.setReadOnly (true);

    // root writes into read-only folders; /proc takes no new files from anyone
    const auto chosen = geteuid() == 0 ? juce::File ("/proc/Vessin" + PresetManager::fileExtension)
                                       : locked.getChildFile ("Vessin" + PresetManager::fileExtension);

    juce::StringArray reported;
    // Collects the error in place of a dialog, so its title and message can be compared.
    bar().showSaveError = [&reported] (const juce::String& title, const juce::String& message)
    { reported.add (title + "|" + message); };
    bar().chooseSaveFile = [&chosen] (std::function<void (const juce::File&)> onChosen)
    { onChosen (chosen); };
    bar().saveAsButton.triggerClick();
    dispatchPendingMessages();

    EXPECT_EQ (reported.joinIntoString ("\n"), "Error whilst saving|Couldn't write to the specified file!");
    EXPECT_FALSE (chosen.existsAsFile());
    // A failed save leaves the list at its three entries.
    EXPECT_EQ (itemTexts().size(), 3);

    // The folder is made writable again so it can be deleted.
    locked.setReadOnly (false);
    locked.deleteRecursively();
}

TEST_F (PresetBarTest, RedDotFollowsEditsLoadsAndSaves)
{
    openEditor();
    // Runs the editor's watch directly instead of waiting for its timer.
    const auto editorTick = [&]
    { editor->timerCallback (FilterSetVessinAudioProcessorEditor::sampleRateWatchTimer); };

    EXPECT_EQ (bar().getRedDotState(), 9) << "a state without the marker shows the dot";

    chooseFromMenu (1);
    // A bar tick and then an editor tick settle the load, and the dot clears.
    bar().timerCallback();
    editorTick();
    EXPECT_EQ (bar().getRedDotState(), 0);

    setParameter (P::paramMixKnob, 0.5f);
    editorTick();
    // Any edit after a settled load sets the dot.
    EXPECT_EQ (bar().getRedDotState(), 1);

    bar().saveButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (bar().getRedDotState(), 0);
    // Saving also resets the parameter change counter.
    EXPECT_EQ (processor->parameterChangeCounter.load(), 0);
}

TEST_F (PresetBarTest, ExtraStateAccessors)
{
    openEditor();
    EXPECT_EQ (bar().getEXTRAState ("width", "MODERNW"), juce::var (0)) << "no such child";

    bar().setEXTRAState (1000, "width", "MODERNW");
    EXPECT_EQ ((int) bar().getEXTRAState ("WIDTH", "MODERNW"), 1000) << "the id ignores case";
    EXPECT_EQ (bar().getEXTRAState ("height", "MODERNW"), juce::var (0)) << "present type, other id";

    // A second set on the same type updates that child rather than adding another.
    bar().setEXTRAState (1200, "width", "MODERNW");
    int sizeChildren = 0;
    for (const auto& child : processor->parameters.state)
        sizeChildren += child.hasType ("MODERNW") ? 1 : 0;
    EXPECT_EQ (sizeChildren, 1) << "one child per type";
    EXPECT_EQ ((int) bar().getEXTRAState ("width", "MODERNW"), 1200);

    bar().setRedDotState (0);
    // The dot state is read from EXTRA's value text: "3 dots" reads back as 3.
    processor->parameters.state.getChildWithName ("EXTRA").setProperty ("value", "3 dots", nullptr);
    EXPECT_EQ (bar().getRedDotState(), 3);
}
