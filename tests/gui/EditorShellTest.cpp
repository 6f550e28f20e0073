/*
 * Tests the editor window around the panel: opening and closing, and where the initial size comes
 * from (the state, the window-size file, or 839 x 563). It also covers resizing locked to the
 * ratio, storing a settled size, the sample-rate limits on the high cut and on oversampling, the
 * menu, the manuals, the about box, the A/B compare and stepped mode. Timers are never left to run
 * on their own. A test calls the editor's timerCallback with the id of the step it needs
 * (sampleRateWatchTimer, settleTimer, sizeStoreTimer) and calls dispatchPendingMessages to drain
 * posted work. Results are read from the processor's parameters and state.
 */
#include "EditorTestSupport.h"

using namespace vessin::test;
using P = FilterSetVessinAudioProcessor;
using Editor = FilterSetVessinAudioProcessorEditor;

namespace
{
// Collects the raw value of every parameter that has an ID, keyed by that ID, so two snapshots can
// be compared with ==. Parameters without an ID are left out.
std::map<juce::String, float> allParameterValues (P& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            values[withId->paramID] = processor.parameters.getRawParameterValue (withId->paramID)->load();
    return values;
}

// what the processor tells its host (parameter and non-parameter changes)
struct HostAnnouncements : juce::AudioProcessorListener
{
    // Records the index of each parameter change the processor announces; the value is ignored.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { parameterChanges.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Counts only the announcements flagged as non-parameter state changes.
        nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
    }

    std::vector<int> parameterChanges;
    int nonParameterChanges = 0;
};

double aspectError (const juce::Component& c)
{
    // Returns how far c's width/height ratio lies from the default 839/563, which is about 1.4902.
    return std::abs ((double) c.getWidth() / c.getHeight() - 839.0 / 563.0);
}
} // namespace

using EditorShellTest = EditorFixture;

TEST_F (EditorShellTest, OpeningAndClosingRepeatedlyNeverChangesTheSound)
{
    setParameter (P::paramMixKnob, 0.25f);
    setParameter (P::paramLowCutoff, 90.0f);
    setParameter (P::paramHighCutoff, 15000.0f);
    const auto before = allParameterValues (*processor);

    // Each of five rounds opens the editor, runs the rate-watch and preset-bar timers, lets the
    // dip pass, and closes it. Afterwards every parameter must match the snapshot taken before.
    for (int i = 0; i < 5; ++i)
    {
        openEditor();

        if (i == 0)
        {
            // once as a real window, as a host shows it
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
            editor->setVisible (true);
            dispatchPendingMessages();
            EXPECT_TRUE (editor->isShowing());
            editor->removeFromDesktop();
        }

        editor->timerCallback (Editor::sampleRateWatchTimer);
        editor->presetBar.timerCallback();
        reachBottomOfDip(); // the switch the editor requests when it opens is swallowed
        closeEditor();
    }

    EXPECT_EQ (allParameterValues (*processor), before);
}

TEST_F (EditorShellTest, OpensAtDefaultSizeAndWritesAnEmptyWindowSizeFile)
{
    openEditor();
    EXPECT_EQ (editor->getWidth(), 839);
    EXPECT_EQ (editor->getHeight(), 563);

    // Opening at default size writes the config file with width and height -99, meaning no size is
    // stored.
    const auto file = SystemConfig::getDefaultConfigFile();
    ASSERT_TRUE (file.existsAsFile());
    SystemConfig reread (file, SystemConfig::getMachineKey());
    EXPECT_EQ (reread.getWindowWidth(), -99);
    EXPECT_EQ (reread.getWindowHeight(), -99);
}

TEST_F (EditorShellTest, InitialSizeComesFromStateThenWindowSizeFileThenDefault)
{
    struct Case
    {
        const char* name;
        int fileWidth, fileHeight; // 0: no file entry
        int stateWidth, stateHeight; // 0: no state entry
        int expectedWidth, expectedHeight;
    };

    // The order of preference is a positive size in the state, then the window-size file, then 839
    // x 563. A state entry with a width of 0 is passed over in favour of the file.
    const Case cases[] {
        { "nothing stored", 0, 0, 0, 0, 839, 563 },
        { "computer default", 1100, 738, 0, 0, 1100, 738 },
        { "project beats computer", 1100, 738, 1000, 671, 1000, 671 },
        { "non-positive project size", 1100, 738, 0, 671, 1100, 738 },
        { "project size alone", 0, 0, 1000, 671, 1000, 671 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // the processor reads the window-size file when it is built
        auto file = SystemConfig::getDefaultConfigFile();
        // Deleting the file first makes the cases without a file entry start with no file at all.
        file.deleteFile();

        if (c.fileWidth != 0)
            SystemConfig (file, SystemConfig::getMachineKey()).saveConfigFile (SystemConfig::makeSizeJson (c.fileWidth, c.fileHeight));

        replaceProcessor();

        if (c.stateWidth != 0 || c.stateHeight != 0)
        {
            auto& state = processor->parameters.state;
            // Width and height go into the state as MODERNW and MODERNH children with id and value
            // properties. That is the shape getEXTRAState reads back in the settled-resize test.
            state.appendChild (juce::ValueTree ("MODERNW", { { "id", "width" }, { "value", c.stateWidth } }), nullptr);
            state.appendChild (juce::ValueTree ("MODERNH", { { "id", "height" }, { "value", c.stateHeight } }), nullptr);
        }

        openEditor();
        EXPECT_EQ (editor->getWidth(), c.expectedWidth);
        EXPECT_EQ (editor->getHeight(), c.expectedHeight);
    }
}

TEST_F (EditorShellTest, SetDefaultSizeAppliesToLaterInstances)
{
    openEditor();
    editor->setSize (1100, 738);
    // Set Default Size writes 1100 x 738 to the window-size file. This processor keeps -99,
    // because it read the file when it was built, so only a new processor opens at that size.
    editor->handleMenuResult (Editor::setDefaultSizeItem);

    EXPECT_EQ (processor->getSystemConfig().getWindowWidth(), -99) << "this instance keeps what it read";

    replaceProcessor();
    openEditor();
    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 738);
}

TEST_F (EditorShellTest, ResizingKeepsTheRatioBetweenDefaultAndNinetyPercentOfTheDisplays)
{
    openEditor();
    EXPECT_TRUE (editor->isResizable());

    // The limits are 90 % of the combined bounds of all displays, truncated to int.
    const auto displays = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    const auto maxWidth = (int) (0.9 * displays.getWidth());
    const auto maxHeight = (int) (0.9 * displays.getHeight());

    // Each request ends between 839 x 563 and the limits with its ratio within 0.005 of 839/563.
    // The requests cover too small, too wide, too large and already in ratio.
    for (auto [w, h] : { std::pair { 400, 300 }, { 1000, 500 }, { 5000, 4000 }, { 1000, 671 } })
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        editor->setSize (w, h);
        EXPECT_GE (editor->getWidth(), 839);
        EXPECT_GE (editor->getHeight(), 563);
        EXPECT_LE (editor->getWidth(), maxWidth);
        EXPECT_LE (editor->getHeight(), maxHeight);
        EXPECT_LT (aspectError (*editor), 0.005);
    }

    // A request below the minimum lands exactly on the default size.
    editor->setSize (300, 200);
    EXPECT_EQ (editor->getWidth(), 839);
    EXPECT_EQ (editor->getHeight(), 563);
}

TEST_F (EditorShellTest, ASettledResizeStoresTheSizeInTheStateWithoutCountingAsAnEdit)
{
    openEditor();
    const auto lowCut = parameter (P::paramLowCutoff);
    HostAnnouncements host;
    processor->addListener (&host);

    // The first resize only starts the settling. The size-store timer starts only for a resize
    // made after settleTimer has run.
    editor->setSize (1000, 671);
    EXPECT_FALSE (editor->isTimerRunning (Editor::sizeStoreTimer)) << "not settled yet";

    editor->timerCallback (Editor::settleTimer);
    editor->setSize (1100, 738);
    ASSERT_TRUE (editor->isTimerRunning (Editor::sizeStoreTimer));

    // The counter and undo history are reset just before the store, so any count or undo step seen
    // afterwards comes from storing the size.
    processor->parameterChangeCounter = 0;
    processor->undoManager.clearUndoHistory();
    editor->timerCallback (Editor::sizeStoreTimer);
    const auto announced = host.nonParameterChanges;
    EXPECT_GE (announced, 1) << "the host hears of the new size";
    // A second store with the size unchanged must not announce the size again.
    editor->timerCallback (Editor::sizeStoreTimer);
    dispatchPendingMessages();

    EXPECT_FALSE (editor->isTimerRunning (Editor::sizeStoreTimer));
    // The stored size is read back from the state through the preset bar.
    EXPECT_EQ ((int) editor->presetBar.getEXTRAState ("width", "MODERNW"), 1100);
    EXPECT_EQ ((int) editor->presetBar.getEXTRAState ("height", "MODERNH"), 738);
    EXPECT_EQ (host.nonParameterChanges, announced) << "an unchanged size is not announced again";
    EXPECT_TRUE (host.parameterChanges.empty()) << "no parameter moves to tell the host";
    EXPECT_FLOAT_EQ (parameter (P::paramLowCutoff), lowCut);
    EXPECT_EQ (processor->parameterChangeCounter.load(), 0) << "resizing is not an edit";
    EXPECT_FALSE (processor->undoManager.canUndo()) << "the size is no undo step";
    processor->removeListener (&host);
}

TEST_F (EditorShellTest, HighCutRangeFollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        double maximum;
    };

    // The knob's maximum, its double-click value and the processor's upper limit are 20000 Hz at
    // 44100 Hz, 22000 Hz at 48000 Hz and 24000 Hz at 96000 Hz. The minimum stays 20 Hz throughout.
    for (const auto& c : { Case { 44100.0, 20000.0 }, Case { 48000.0, 22000.0 }, Case { 96000.0, 24000.0 } })
    {
        SCOPED_TRACE (c.rate);
        replaceProcessor();
        processor->setRateAndBufferSizeDetails (c.rate, 512);
        processor->prepareToPlay (c.rate, 512);
        openEditor();
        // One tick of the rate-watch timer applies the prepared rate to the panel.
        editor->timerCallback (Editor::sampleRateWatchTimer);

        auto& highCut = panel().knob (ModernGui::highCutKnob);
        EXPECT_EQ (highCut.getMinimum(), 20.0);
        EXPECT_EQ (highCut.getMaximum(), c.maximum);
        EXPECT_EQ (highCut.getDoubleClickReturnValue(), c.maximum);
        EXPECT_EQ (processor->getHighCutUpperLimit(), (float) c.maximum);
    }
}

TEST_F (EditorShellTest, HighCutAboveTheNewRangeIsPulledDownWhenTheRateDrops)
{
    processor->setRateAndBufferSizeDetails (96000.0, 512);
    openEditor();
    editor->timerCallback (Editor::sampleRateWatchTimer);
    // 23000 Hz fits only the 96000 Hz range, which reaches up to 24000 Hz.
    setParameter (P::paramHighCutoff, 23000.0f);
    ASSERT_NEAR (parameter (P::paramHighCutoff), 23000.0f, 0.01f);

    // After the rate drops to 44100 Hz, the next rate-watch tick clamps both the knob and the
    // parameter to 20000 Hz.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    editor->timerCallback (Editor::sampleRateWatchTimer);
    dispatchPendingMessages();

    EXPECT_EQ (panel().knob (ModernGui::highCutKnob).getValue(), 20000.0);
    EXPECT_NEAR (parameter (P::paramHighCutoff), 20000.0f, 0.01f);
}

TEST_F (EditorShellTest, OversamplingControlsFollowTheSampleRate)
{
    // up to 96000 Hz all three types, up to 192000 Hz two, above that no oversampling
    setParameter (P::paramOversamplingButton, 1.0f);
    setParameter (P::paramOversamplingTypeSlider, 2.0f);
    processor->setRateAndBufferSizeDetails (96000.0, 512);
    openEditor();
    editor->timerCallback (Editor::sampleRateWatchTimer);
    EXPECT_TRUE (editor->oversamplingTypeSlider.isVisible());
    EXPECT_EQ (editor->oversamplingTypeLook.numberOfTypes, 3);
    EXPECT_EQ (parameter (P::paramOversamplingTypeSlider), 2.0f);

    // At 176400 Hz only two types remain, so the selected type 2 is lowered to 1.
    processor->setRateAndBufferSizeDetails (176400.0, 512);
    editor->timerCallback (Editor::sampleRateWatchTimer);
    EXPECT_EQ (editor->oversamplingTypeLook.numberOfTypes, 2);
    EXPECT_EQ (parameter (P::paramOversamplingTypeSlider), 1.0f) << "HD falls back to INTEL";
    EXPECT_TRUE (editor->oversamplingButton.isVisible());

    // Back at 44100 Hz the type returns to 2, the one chosen before the rate rose, so the editor
    // remembers it across the fall-back.
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    editor->timerCallback (Editor::sampleRateWatchTimer);
    EXPECT_EQ (editor->oversamplingTypeLook.numberOfTypes, 3);
    EXPECT_EQ (parameter (P::paramOversamplingTypeSlider), 2.0f) << "the type in use when the rate rose";

    processor->setRateAndBufferSizeDetails (192000.0, 512);
    editor->timerCallback (Editor::sampleRateWatchTimer);
    EXPECT_TRUE (editor->oversamplingButton.isVisible());
    EXPECT_EQ (parameter (P::paramOversamplingButton), 1.0f);

    // Above 192000 Hz the button hides and oversampling is switched off. Back at 48000 Hz the
    // button shows again.
    processor->setRateAndBufferSizeDetails (384000.0, 512);
    editor->timerCallback (Editor::sampleRateWatchTimer);
    EXPECT_FALSE (editor->oversamplingButton.isVisible());
    EXPECT_EQ (parameter (P::paramOversamplingButton), 0.0f);

    processor->setRateAndBufferSizeDetails (48000.0, 512);
    editor->timerCallback (Editor::sampleRateWatchTimer);
    EXPECT_TRUE (editor->oversamplingButton.isVisible());
}

TEST_F (EditorShellTest, OversamplingTypeSelectorShowsWithTheOversamplingButton)
{
    openEditor();
    EXPECT_FALSE (editor->oversamplingTypeSlider.isVisible());

    // The type selector stays hidden until the oversampling button turns oversampling on.
    editor->oversamplingButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (parameter (P::paramOversamplingButton), 1.0f);
    EXPECT_TRUE (editor->oversamplingTypeSlider.isVisible());
}

TEST_F (EditorShellTest, MenuOffersItsEntriesAndTogglesMuAndDelayPosition)
{
    openEditor();

    // Flattens the menu, submenus included, into item texts, with a * after each ticked item.
    const auto texts = [this]
    {
        juce::StringArray all;
        const auto menu = editor->buildMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            all.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
        return all;
    };

    // In the default state WET is ticked and MU is not.
    EXPECT_EQ (texts().joinIntoString ("|"), "About|User Guide|English|Deutsch|Set Default Size|MU|Delay on =>|WET*|DRY");

    editor->handleMenuResult (Editor::muItem);
    EXPECT_EQ (parameter (P::paramMuButton), 1.0f);
    EXPECT_TRUE (texts().contains ("MU*"));

    // The DRY and WET items set the delay-position parameter to 1 and 0 instead of toggling it, so
    // choosing DRY twice leaves it at 1.
    editor->handleMenuResult (Editor::delayOnDryItem);
    EXPECT_EQ (parameter (P::paramDelayPosButton), 1.0f);
    editor->handleMenuResult (Editor::delayOnDryItem);
    EXPECT_EQ (parameter (P::paramDelayPosButton), 1.0f) << "choosing DRY again leaves it on";
    EXPECT_TRUE (texts().contains ("DRY*"));

    editor->handleMenuResult (Editor::delayOnWetItem);
    EXPECT_EQ (parameter (P::paramDelayPosButton), 0.0f);
}

TEST_F (EditorShellTest, ManualsOpenWhenPresentAndWarnWhenMissing)
{
    openEditor();
    // Both manuals lie in the same User Guide folder under XDG_DATA_HOME and differ only in file
    // name.
    EXPECT_TRUE (editor->englishManual.getFullPathName().endsWith ("Orvalle/Vessin Filter Set/User Guide/Vessin Filter Set User Manual.pdf"));
    EXPECT_TRUE (editor->germanManual.getFullPathName().endsWith ("Orvalle/Vessin Filter Set/User Guide/Vessin Filter Set User Manual Deutsch.pdf"));
    EXPECT_TRUE (editor->englishManual.isAChildOf (juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))));

    juce::Array<juce::File> opened;
    // Replacing openDocument records the file instead of opening it, and returning true reports
    // success.
    editor->openDocument = [&opened] (const juce::File& f)
    {
        opened.add (f);
        return true;
    };

    // The English manual does not exist, so nothing is opened. Instead a WARNING window with a
    // label and a 0xff555555 background appears, and exitModalState closes it.
    editor->handleMenuResult (Editor::englishManualItem);
    EXPECT_TRUE (opened.isEmpty());
    ASSERT_NE (editor->missingManualDialog.getComponent(), nullptr);
    EXPECT_EQ (editor->missingManualDialog->getName(), "WARNING");
    auto* label = dynamic_cast<juce::Label*> (editor->missingManualDialog->getContentComponent());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "File does not exist!");
    EXPECT_EQ (editor->missingManualDialog->getBackgroundColour(), juce::Colour (0xff555555));
    editor->missingManualDialog->exitModalState (0);
    dispatchPendingMessages();

    // An empty file at the German manual's path is enough for it to be passed to openDocument; the
    // file is deleted afterwards.
    editor->germanManual.create();
    editor->handleMenuResult (Editor::germanManualItem);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], editor->germanManual);
    editor->germanManual.deleteFile();
}

TEST_F (EditorShellTest, AboutBoxHidesThePanelUntilClickedAway)
{
    openEditor();
    // While the about box shows, the panel and the preset bar are hidden. Its size is 0.7 and 0.3
    // of the editor width, truncated: 587 x 251 at a width of 839.
    editor->handleMenuResult (Editor::aboutItem);

    EXPECT_TRUE (editor->aboutBox.isVisible());
    EXPECT_FALSE (editor->mainPanel.isVisible());
    EXPECT_FALSE (editor->presetBar.isVisible());
    EXPECT_TRUE (editor->aboutBox.getText().startsWith ("Vessin Filter Set v1.1.0\n\nBuild date: 15 August 2022\n\n"));
    EXPECT_TRUE (editor->aboutBox.getText().contains (" plug-in for "));
    EXPECT_EQ (editor->aboutBox.getWidth(), (int) (0.7 * editor->getWidth()));
    EXPECT_EQ (editor->aboutBox.getHeight(), (int) (0.3 * editor->getWidth()));

    // The close button brings back the panel and the preset bar.
    editor->aboutBox.closeButton.triggerClick();
    dispatchPendingMessages();

    EXPECT_FALSE (editor->aboutBox.isVisible());
    EXPECT_TRUE (editor->mainPanel.isVisible());
    EXPECT_TRUE (editor->presetBar.isVisible());
}

TEST_F (EditorShellTest, ABRoundTripWithCopy)
{
    openEditor();
    // Opening requests a switch. Letting the dip pass must leave the state XML unchanged with A
    // playing, shown by abButton being on.
    const auto opened = processor->parameters.copyState().createXml()->toString();
    reachBottomOfDip(); // the switch that opening requests is swallowed
    EXPECT_EQ (processor->parameters.copyState().createXml()->toString(), opened);
    EXPECT_TRUE (editor->abButton.getToggleState());

    setParameter (P::paramMixKnob, 0.3f);
    editor->copyButton.triggerClick(); // A is playing: copy into B
    dispatchPendingMessages();
    EXPECT_EQ (editor->copyLook.flashing, 1);

    setParameter (P::paramMixKnob, 0.7f);
    editor->abButton.triggerClick(); // to B
    dispatchPendingMessages();
    EXPECT_FALSE (editor->abButton.getToggleState());
    EXPECT_FLOAT_EQ (parameter (P::paramMixKnob), 0.7f) << "nothing changes before the dip";

    // The swap to B happens at the bottom of the dip. B then holds the copied 0.3, and the copy
    // target becomes 1.
    reachBottomOfDip();
    EXPECT_NEAR (parameter (P::paramMixKnob), 0.3f, 1e-6f);
    EXPECT_EQ (processor->abComparison.getActiveSlot(), ABComparison::slotB);
    EXPECT_EQ (editor->copyLook.copyTarget, 1) << "B playing: copy goes to A";

    editor->abButton.triggerClick(); // back to A
    dispatchPendingMessages();
    // Back on A, the 0.7 stored when A was left comes back, and the copy target returns to 0.
    reachBottomOfDip();
    EXPECT_NEAR (parameter (P::paramMixKnob), 0.7f, 1e-6f);
    EXPECT_EQ (processor->abComparison.getActiveSlot(), ABComparison::slotA);
    EXPECT_EQ (editor->copyLook.copyTarget, 0);
}

TEST_F (EditorShellTest, SteppedButtonSnapsBothCutsToTheirSteps)
{
    openEditor();
    // The 90 Hz and 16000 Hz are set after opening, so pressing the stepped button must snap the
    // current values.
    setParameter (P::paramLowCutoff, 90.0f);
    setParameter (P::paramHighCutoff, 16000.0f);

    // Turning stepped mode on moves the low cut to step 2, which is 100 Hz. 16000 Hz is at or
    // above 15000 Hz, so the high cut goes to step 11, the knob's maximum.
    editor->steppedButton.triggerClick();
    dispatchPendingMessages();

    EXPECT_EQ (editor->steppedChanged, 1);
    EXPECT_TRUE (panel().knob (ModernGui::lowCutSteppedKnob).isVisible());
    EXPECT_EQ (panel().knob (ModernGui::lowCutSteppedKnob).getValue(), 2.0);
    EXPECT_EQ (panel().knob (ModernGui::highCutSteppedKnob).getValue(), 11.0);
    EXPECT_NEAR (parameter (P::paramLowCutoff), 100.0f, 0.01f);
    EXPECT_NEAR (parameter (P::paramHighCutoff), panel().getHighCutMaximum(), 0.01f) << "the top step is the top of the knob";

    // Pressing the button again hides both stepped knobs.
    editor->steppedButton.triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (panel().knob (ModernGui::lowCutSteppedKnob).isVisible());
    EXPECT_FALSE (panel().knob (ModernGui::highCutSteppedKnob).isVisible());
}
