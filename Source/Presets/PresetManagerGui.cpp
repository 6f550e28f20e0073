/*
 * Shows the presets from the processor's PresetManager in a list, loads a picked preset by handing
 * its file bytes to setStateInformation, and saves by writing getStateInformation bytes back to a
 * file. The list item id is always the file's position plus one, and presetFiles holds the files
 * in that same order. Until menuShown is set by the menu opening or an arrow click,
 * comboBoxChanged only moves the position and the `patch` slider and never restores a state. The
 * unsaved-changes dot and the preset name are entries of the processor's state tree. resetPending
 * and the one-second timer clear the processor's change counter once after each load.
 */
#include "Presets/PresetManagerGui.h"


#include <cstdlib>

namespace
{
// ImageCache keys on the data pointer, so every bar built in the process shares one decoded copy
// of each picture.
juce::Image loadPicture (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

// Centred rectangle of the bar's layout: integer size, integer halving.
juce::Rectangle<int> centred (int centreX, int centreY, int width, int height)
{
    // Integer halving rounds the left and top edges down: a width of 35 centred at x 17 starts at
    // 0.
    return { centreX - width / 2, centreY - height / 2, width, height };
}

// The marker value "as atoi reads it": a leading integer, 0 when there is none.
int readLeadingInteger (const juce::String& text) { return std::atoi (text.toRawUTF8()); }

const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
} // namespace

PresetManagerGui::PresetManagerGui (FilterSetVessinAudioProcessor& p)
    : processor (p)
    , presetsFolder (p.presetManager.getPresetsFolder())
    , extension (PresetManager::fileExtension)
    , stateTag (PresetManager::stateTag)
    , extensionLength (PresetManager::extensionLength)
{
    saveNormal = loadPicture (BinaryData::presetSaveNormal_png, BinaryData::presetSaveNormal_pngSize);
    savePressed = loadPicture (BinaryData::presetSavePressed_png, BinaryData::presetSavePressed_pngSize);
    saveAsNormal = loadPicture (BinaryData::presetSaveAsNormal_png, BinaryData::presetSaveAsNormal_pngSize);
    saveAsPressed = loadPicture (BinaryData::presetSaveAsPressed_png, BinaryData::presetSaveAsPressed_pngSize);
    previousNormal = loadPicture (BinaryData::presetPrevNormal_png, BinaryData::presetPrevNormal_pngSize);
    previousPressed = loadPicture (BinaryData::presetPrevPressed_png, BinaryData::presetPrevPressed_pngSize);
    nextNormal = loadPicture (BinaryData::presetNextNormal_png, BinaryData::presetNextNormal_pngSize);
    nextPressed = loadPicture (BinaryData::presetNextPressed_png, BinaryData::presetNextPressed_pngSize);
    dirtyDot = loadPicture (BinaryData::presetDirtyDot_png, BinaryData::presetDirtyDot_pngSize);

    // Moving this zero-size slider writes the selected position into the processor's parameter
    // through the attachment.
    presetIndexAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processor.parameters,
        FilterSetVessinAudioProcessor::paramPresetMenuIndexStorer,
        presetIndexHolder);

    for (auto* button : { &saveButton, &previousButton, &nextButton, &saveAsButton })
    {
        button->addListener (this);
        button->setVisible (true);
        addAndMakeVisible (*button);
    }

    addAndMakeVisible (presetIndexHolder);

    presetList.onChange = [this]
    { presetMenuChanged(); };
    // Opening the menu by mouse or keyboard arms loading; the flag is never cleared here.
    presetList.onPopup = [this]
    { presetListLook.menuShown = 1; };
    presetList.setLookAndFeel (&presetListLook);
    presetList.addListener (this);
    presetListLook.setColour (juce::ComboBox::backgroundColourId, juce::Colours::green);
    presetListLook.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    // Shown when the selected id is 0, which happens when `patch` points past the end of the list.
    presetList.setTextWhenNothingSelected ("\t  Default");
    presetList.setJustificationType (juce::Justification::left);
    addAndMakeVisible (presetList);

    chooseSaveFile = [this] (std::function<void (const juce::File&)> onChosen)
    { launchSaveDialog (std::move (onChosen)); };
    showSaveError = [] (const juce::String& title, const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message); };

    // The first scan rewrites every preset file and selects without loading; the timer's first
    // tick clears the change counter, since resetPending starts at 1.
    scanPresets();
    startTimer (1000);
}

PresetManagerGui::~PresetManagerGui()
{
    stopTimer();
    // The attachment goes before the slider it drives is torn down.
    presetIndexAttachment.reset();
    presetList.removeListener (this);
    // presetListLook is declared after presetList, so it is destroyed first; the list must drop it
    // before that happens.
    presetList.setLookAndFeel (nullptr);
}

juce::ValueTree& PresetManagerGui::state() { return processor.parameters.state; }

juce::MemoryBlock PresetManagerGui::currentState() const
{
    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    return bytes;
}

//==============================================================================
void PresetManagerGui::scanPresets()
{
    repaint();

    // fullScan rewrites every readable file's `patch` and PRESETNAME, so a scan always changes the
    // folder's files.
    auto list = processor.presetManager.fullScan();

    presetList.clear (juce::sendNotificationAsync);
    // Ids start at 1 because a ComboBox reserves 0 for no selection.
    for (int i = 0; i < list.size(); ++i)
        presetList.addItem (list[i].getFileName().dropLastCharacters (extensionLength), i + 1);

    presetFiles = list;

    const auto k = (int) processor.getPresetPosition();
    const auto inList = juce::isPositiveAndBelow (k, presetFiles.size());
    // The text is set before the id so the name shows even when the id is 0. With 5 files and k =
    // 2, the item at index 2 is shown with id 3.
    presetList.setText (inList ? presetList.getItemText (k) : juce::String(), juce::sendNotificationAsync);
    presetList.setSelectedId (inList ? k + 1 : 0, juce::sendNotificationAsync);
}

void PresetManagerGui::comboBoxChanged (juce::ComboBox*)
{
    // Listing and sorting run again here without rewriting anything; index s is only valid if the
    // folder has not changed since the last scan.
    const auto list = processor.presetManager.getOrderedList();
    const auto s = presetList.getSelectedItemIndex();

    juce::MemoryBlock bytes;
    if (juce::isPositiveAndBelow (s, list.size()) && list[s].loadFileAsData (bytes))
    {
        processor.setPresetPosition ((float) s);
        presetIndexHolder.setValue (s, juce::sendNotificationAsync);

        // Before the menu has been opened, only the position moves, so selecting an entry when the
        // editor opens leaves the sound as it is.
        if (presetListLook.menuShown != 0)
        {
            processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
            setRedDotState (0);
            processor.parameterChangeCounter = 0;
            resetPending = 1;
            justLoaded = 1;
        }

        // the list follows the name stored in the (possibly just loaded) state
        const auto nameEntry = state().getChildWithName ("PRESETNAME");
        // A missing entry gives "false", so it leaves the text as it is, and so does a stored name
        // of "false" in any case.
        const auto name = nameEntry.isValid() ? nameEntry.getProperty (idProperty).toString() : juce::String ("false");

        if (! name.equalsIgnoreCase ("false"))
            presetList.setText (name, juce::sendNotificationAsync);
    }

    repaint();
}

void PresetManagerGui::presetMenuChanged()
{
    const auto selectedId = presetList.getSelectedId();

    // The walk goes into submenus too. Only the selected item gets an action, because picking the
    // item that is already selected fires no change.
    for (juce::PopupMenu::MenuItemIterator it (*presetList.getRootMenu(), true); it.next();)
    {
        auto& item = it.getItem();

        if (item.itemID == selectedId)
            item.action = [this]
            { comboBoxChanged (&presetList); };
        else
            item.action = nullptr;
    }
}

void PresetManagerGui::buttonClicked (juce::Button* button)
{
    if (button == &previousButton)
        selectPreviousOrNext (-1);
    else if (button == &nextButton)
        selectPreviousOrNext (1);
    else if (button == &saveButton)
        saveSelectedPreset();
    else if (button == &saveAsButton)
    {
        repaint();
        // The SafePointer makes the callback do nothing if the bar was deleted while the dialog
        // was open.
        chooseSaveFile ([safeThis = juce::Component::SafePointer<PresetManagerGui> (this)] (const juce::File& chosen)
                        {
                            if (safeThis != nullptr)
                                safeThis->saveCurrentStateAs (chosen); });
    }
}

void PresetManagerGui::selectPreviousOrNext (int step)
{
    const auto id = presetList.getSelectedId();
    // Ids run from 1 to getNumItems(). With 4 items and id 4, next is refused. With id 0 (nothing
    // selected), previous is refused and next goes to id 1.
    const auto canMove = step < 0 ? id >= 2 : id < presetList.getNumItems();

    if (! canMove)
        return;

    presetListLook.menuShown = 1;
    presetList.setSelectedId (id + step, juce::sendNotificationAsync);
    // setSelectedId updates the selection at once while its notification is queued, so this direct
    // call already sees the new index and loads it.
    comboBoxChanged (&presetList);
}

void PresetManagerGui::saveSelectedPreset()
{
    // The name and the cleared dot go into the state before it is captured, so the saved file
    // holds them. An index of -1 writes an empty name.
    setPresetNameIntoParameters (presetList.getItemText (presetList.getSelectedItemIndex()));
    setRedDotState (0);
    processor.parameterChangeCounter = 0;
    repaint();

    const auto list = processor.presetManager.getOrderedList();
    const auto bytes = currentState();
    const auto selected = presetList.getSelectedItemIndex();

    // a failed overwrite is not reported
    if (juce::isPositiveAndBelow (selected, list.size()))
        PresetManager::replaceFileAtomically (list[selected], bytes);

    justLoaded = 1;
}

void PresetManagerGui::launchSaveDialog (std::function<void (const juce::File&)> onChosen)
{
    // The chooser is a member, so it stays alive for as long as the asynchronous dialog is open.
    fileChooser = std::make_unique<juce::FileChooser> (TRANS ("Save current state"), presetsFolder, "*" + extension);

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (chooserFlags,
                              [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                              {
                                  const auto chosen = chooser.getResult();

                                  // Cancelling gives an empty File, and then onChosen is never
                                  // called.
                                  if (chosen != juce::File())
                                      onChosen (chosen);
                              });
}

void PresetManagerGui::saveCurrentStateAs (const juce::File& chosen)
{
    const auto fileName = chosen.getFileName();
    // The last 16 characters are dropped whatever they are: "Warm.FilterSetPreset" gives "Warm",
    // and a name shorter than 16 characters gives "".
    setPresetNameIntoParameters (fileName.length() >= extensionLength ? fileName.dropLastCharacters (extensionLength)
                                                                      : juce::String());
    setRedDotState (0);

    if (! PresetManager::replaceFileAtomically (chosen, currentState()))
    {
        showSaveError (TRANS ("Error whilst saving"), TRANS ("Couldn't write to the specified file!"));
        return;
    }

    // The scan gives the new file its position and name. Reloading it next makes the state match
    // the rewritten file.
    scanPresets();

    for (int position = 0; position < presetFiles.size(); ++position)
    {
        if (presetFiles[position].getFileName() != fileName)
            continue;

        loadPresetFile (presetFiles[position]);
        processor.setPresetPosition ((float) position);
        presetList.setSelectedId (position + 1, juce::sendNotificationAsync);
        setRedDotState (0);
        processor.parameterChangeCounter = 0;
        resetPending = 1;
        break;
    }
}

void PresetManagerGui::loadPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (file.loadFileAsData (bytes))
        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
}

void PresetManagerGui::timerCallback()
{
    // Runs once a second and clears the counter only once per request.
    if (resetPending != 0)
    {
        processor.parameterChangeCounter = 0;
        resetPending = 0;
    }
}

void PresetManagerGui::refreshRedDot()
{
    // A pending reset means the counter still holds changes from the load itself, so they do not
    // count as edits.
    if (processor.parameterChangeCounter > 0 && resetPending == 0 && getRedDotState() != 1)
        setRedDotState (1);

    repaint();
}

//==============================================================================
void PresetManagerGui::setRedDotState (int newState)
{
    setEXTRAState (newState, "reddot", "EXTRA");
}

int PresetManagerGui::getRedDotState()
{
    // Only the first "EXTRA" child is read; if its id is not "reddot", the marker counts as
    // missing.
    const auto entry = state().getChildWithName ("EXTRA");

    if (entry.isValid() && entry.getProperty (idProperty).toString().equalsIgnoreCase ("reddot"))
        return readLeadingInteger (entry.getProperty (valueProperty).toString());

    // paint treats any value other than 0 as dirty, so a state without a marker shows the dot.
    return 9;
}

void PresetManagerGui::setPresetNameIntoParameters (juce::String name)
{
    setEXTRAState (0, name, "PRESETNAME");
}

void PresetManagerGui::setEXTRAState (juce::var value, juce::String id, juce::String type)
{
    // these entries are not parameters: no undo step, and the host hears of them as a state change
    auto entry = state().getChildWithName (type);
    // The change is worked out before the writes, so the host hears only of a real change.
    const auto changed = ! entry.isValid() || entry.getProperty (idProperty) != juce::var (id)
                         || entry.getProperty (valueProperty) != value;

    if (! entry.isValid())
    {
        entry = juce::ValueTree (type);
        state().appendChild (entry, nullptr);
    }

    entry.setProperty (idProperty, id, nullptr);
    entry.setProperty (valueProperty, value, nullptr);

    if (changed)
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails {}.withNonParameterStateChanged (true));
}

juce::var PresetManagerGui::getEXTRAState (juce::String id, juce::String type)
{
    // getChildWithName matches the type exactly, but the loop below ignores case; a type that
    // differs only in case returns 0 here.
    if (! state().getChildWithName (type).isValid())
        return 0;

    for (const auto& child : state())
        if (child.getType().toString().equalsIgnoreCase (type)
            && child.getProperty (idProperty).toString().equalsIgnoreCase (id))
            return child.getProperty (valueProperty);

    return 0;
}

//==============================================================================
void PresetManagerGui::resized()
{
    // look mode 1: a 330 x 19 bar scaled to the bar's size
    const auto W = getWidth();
    const auto H = getHeight();
    // For a 330 x 19 bar, a = 35, e = 11, h = 19 and y = 9, since 9.5 is truncated.
    const auto a = (int) (35.0 * W / 330.0);
    const auto e = (int) (11.0 * W / 330.0);
    const auto h = (int) (19.0 / 19.0 * H);
    const auto y = (int) (9.5 / 19.0 * H);

    // At 330 x 19 this gives: the list at x 51, width 228; save at x 0; save-as at x 295; previous
    // at x 37; next at x 282.
    presetList.setBounds (centred ((int) (0.5 * W), (int) (0.5 * H), (int) (228.0 * W / 330.0), H));
    saveButton.setBounds (centred ((int) (0.5 * a), y, a, h));
    saveAsButton.setBounds (centred ((int) (W - 0.5 * a), y, a, h));
    previousButton.setBounds (centred ((int) (0.7 * e + a), y, e, h));
    nextButton.setBounds (centred ((int) (W - a - 0.7 * e), y, e, h));

    presetList.setAlpha (1.0f);
    // The buttons only catch clicks; paint draws their pictures into the same bounds.
    for (auto* button : { &saveButton, &saveAsButton, &previousButton, &nextButton })
        button->setAlpha (0.0f);
}

void PresetManagerGui::paint (juce::Graphics& g)
{
    const auto drawInto = [&g] (const juce::Image& picture, const juce::Button& button)
    {
        if (picture.isValid())
            g.drawImage (picture, button.getBounds().toFloat());
    };

    drawInto (saveButton.isDown() ? savePressed : saveNormal, saveButton);
    drawInto (saveAsButton.isDown() ? saveAsPressed : saveAsNormal, saveAsButton);
    drawInto (nextButton.isDown() ? nextPressed : nextNormal, nextButton);
    drawInto (previousButton.isDown() ? previousPressed : previousNormal, previousButton);

    if (getRedDotState() != 0 && dirtyDot.isValid())
    {
        // The side is one fortieth of the width, so 8 pixels for a bar 330 wide.
        const auto side = getWidth() / 40;
        g.drawImage (dirtyDot, juce::Rectangle<int> (0, 0, side, side).toFloat());
    }
}
