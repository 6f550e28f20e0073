#pragma once

#include <JuceHeader.h>

#include "GUI/MyLookAndFeel.h"
#include "PluginProcessor.h"

#include <functional>

/**
    The preset bar in the editor's top bar: the current preset's name in a list, arrows to step
    through the presets, a save area that overwrites the selected preset and a save-as area that
    writes a new preset file, plus the small red unsaved-changes dot.

    It works on the message thread only, on top of the processor's PresetManager: loading a
    preset is setStateInformation with the file's bytes, saving one writes getStateInformation.
    Until the user has opened the preset menu or clicked an arrow, a change of selection only
    moves `patch` and never reloads a preset, so opening the editor never changes the sound.

    The bar also keeps entries of its own and of the editor in the plug-in state tree
    ("EXTRA"/"reddot", "PRESETNAME", and the editor's size and version entries).
*/
class PresetManagerGui : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Timer
{
public:
    explicit PresetManagerGui (FilterSetVessinAudioProcessor&);
    ~PresetManagerGui() override;

    /** Rebuilds the list from the presets folder (full scan, which renumbers and renames the
        files) and selects the entry given by `patch`, without loading it. */
    void scanPresets();

    /** Loads the selected preset once the user has opened the menu or used an arrow; before that
        only moves `patch` and puts the list back on the name stored in the state. */
    void comboBoxChanged (juce::ComboBox*) override;

    /** Gives the selected menu item an action that reloads it, so re-picking it discards edits. */
    void presetMenuChanged();

    /** Previous and next arrows, save area and save-as area. */
    void buttonClicked (juce::Button*) override;

    /** Clears the processor's change counter once after a load or when the bar opens. */
    void timerCallback() override;

    /** Raises the unsaved-changes marker when parameters changed since the last load or save
        (not while a counter reset is pending) and repaints the bar. The editor calls it when
        the change counter moves. */
    void refreshRedDot();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}

    /** Writes the unsaved-changes marker ("EXTRA"/"reddot") into the state tree (see setEXTRAState). */
    void setRedDotState (int state);

    /** The unsaved-changes marker: 0 none, 1 unsaved changes, 9 when the state has no marker. */
    int getRedDotState();

    /** Writes the "PRESETNAME" entry of the state tree (see setEXTRAState). */
    void setPresetNameIntoParameters (juce::String name);

    /** Writes "id" and "value" of the first child of this type, appending one when missing;
        without an undo step, and tells the host that the (non-parameter) state changed. */
    void setEXTRAState (juce::var value, juce::String id, juce::String type);

    /** The "value" of the first child of this type and id (ignoring case), or the int 0. */
    juce::var getEXTRAState (juce::String id, juce::String type);

    //==============================================================================
    /** Layout selector; the editor sets 1, the only layout built. */
    int lookMode = 0;

    /** Set after a load or a save; the editor reads and clears it. */
    int justLoaded = 0;

    /** Asks the timer to clear the processor's change counter once. */
    int resetPending = 1;

    /** The preset files in list order, the same order as the items. */
    juce::Array<juce::File> presetFiles {};

    /** How the save-as area asks for a file: it calls back with the chosen file, or not at all
        when the user cancels. Tests replace it; the default opens the platform's save dialog. */
    std::function<void (std::function<void (const juce::File&)>)> chooseSaveFile;

    /** How a failed save-as is reported (title, message). Tests replace it; the default shows
        an asynchronous warning box. */
    std::function<void (const juce::String&, const juce::String&)> showSaveError;

    //==============================================================================
    /** The bar's click areas (invisible; the bar paints their pictures), the list and the
        zero-size slider that carries a selected position into `patch`. */
    juce::TextButton saveButton { "save" }, previousButton { "previous" }, nextButton { "next" },
        saveAsButton { "save as" };
    struct PresetList : juce::ComboBox
    {
        using juce::ComboBox::ComboBox;
        /** Called as the menu opens, by mouse or keyboard. */
        std::function<void()> onPopup;
        void showPopup() override
        {
            if (onPopup != nullptr)
                onPopup();
            juce::ComboBox::showPopup();
        }
    };
    PresetList presetList { "presets" };
    juce::Slider presetIndexHolder;

    /** Draws the preset list and its menu; holds the menu-shown flag. */
    MyLookAndFeel presetListLook;

private:
    void loadPresetFile (const juce::File& file);
    juce::MemoryBlock currentState() const;
    void selectPreviousOrNext (int step);
    void saveSelectedPreset();
    void saveCurrentStateAs (const juce::File& chosen);
    void launchSaveDialog (std::function<void (const juce::File&)> onChosen);
    juce::ValueTree& state();

    FilterSetVessinAudioProcessor& processor;
    const juce::File presetsFolder;
    const juce::String extension;
    const juce::String stateTag;
    const int extensionLength;

    juce::Image saveNormal, savePressed, saveAsNormal, saveAsPressed, previousNormal, previousPressed, nextNormal,
        nextPressed, dirtyDot;

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> presetIndexAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerGui)
};
