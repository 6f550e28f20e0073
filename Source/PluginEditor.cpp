/*
 * Builds and runs the plug-in's editor window: a scaled main panel, a row of top-bar buttons bound
 * to host parameters, an A/B comparison with a copy button, a preset bar, a popup menu and an
 * About overlay. Four timers drive it. A 30 ms poll tracks sample-rate changes, preset-bar events
 * and pending A/B swaps. The others repaint once after an A/B change, store the window size after
 * a resize, and mark the window as settled 2.5 s after opening. Sizes always scale from the base
 * layout with a fixed aspect ratio. The chosen size is kept in the preset bar's extra state, so it
 * travels with the project.
 */
#include "PluginEditor.h"

#include "GUI/SystemConfig.h"
#include "Presets/DataFolders.h"

namespace
{
using P = FilterSetVessinAudioProcessor;
using Box = ModernGui::Box;

// top-bar places in the 839 x 563 base layout
constexpr Box bypassBox { 20.0f, 12.5f, 30.0f, 19.0f };
// Each box gives x, y, width and height in base-layout units; resized scales them to the current
// window size.
constexpr Box dryPhaseBox { 53.0f, 12.5f, 31.0f, 19.0f };
constexpr Box wetPhaseBox { 87.0f, 12.5f, 31.0f, 19.0f };
constexpr Box sideChainBox { 121.0f, 12.5f, 31.0f, 19.0f };
constexpr Box steppedBox { 155.0f, 12.5f, 31.0f, 19.0f };
constexpr Box oversamplingBox { 189.0f, 12.5f, 30.0f, 19.0f };
constexpr Box oversamplingTypeBox { 238.0f, 12.5f, 55.0f, 19.0f };
constexpr Box abBox { 340.0f, 12.0f, 48.0f, 19.0f };
constexpr Box copyBox { 380.0f, 12.0f, 31.0f, 19.0f };
constexpr Box presetBarBox { 600.0f, 12.0f, 330.0f, 19.0f };
constexpr Box menuBox { 820.0f, 12.5f, 31.0f, 19.0f };

// JUCE's ImageCache keys on the data pointer, so loading the same embedded picture again reuses
// the decoded image.
juce::Image loadPicture (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }
} // namespace

FilterSetVessinAudioProcessorEditor::FilterSetVessinAudioProcessorEditor (FilterSetVessinAudioProcessor& p)
    : AudioProcessorEditor (p)
    , presetBar (p)
    , aboutBox (p.wrapperTypeName, p.operatingSystemName)
    , mainPanel (p)
    , processor (p)
    , comparison (p.abComparison)
{
    // Index 0 puts the panel at the back of the z-order, so the top-bar buttons and the preset bar
    // are drawn over it.
    addAndMakeVisible (mainPanel, 0);
    mainPanel.setInterceptsMouseClicks (false, true); // clicks between controls reach nothing

    oversamplingTypeLook.numberOfTypes = 3;
    oversamplingLook.pictureOn = loadPicture (BinaryData::osButtonOn_png, BinaryData::osButtonOn_pngSize);
    oversamplingLook.pictureOff = loadPicture (BinaryData::osButtonOff_png, BinaryData::osButtonOff_pngSize);

    // Every top-bar button toggles on click; the menu button's look is made momentary further
    // down.
    for (auto* button : { &bypassButton, &dryPhaseButton, &wetPhaseButton, &sideChainButton, &steppedButton, &oversamplingButton, &abButton, &copyButton, &menuButton })
    {
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
    }

    // These three start hidden. The type slider appears only while oversampling is on. The
    // delay-position and MU buttons are never shown; they carry their parameters, and the menu
    // reads and sets their toggle states.
    addChildComponent (oversamplingTypeSlider);
    addChildComponent (delayPositionButton);
    addChildComponent (muButton);
    addAndMakeVisible (presetBar);

    // Only these five need editor logic on a click; the rest act purely through their parameter
    // attachments.
    for (auto* button : { &menuButton, &abButton, &copyButton, &oversamplingButton, &steppedButton })
        button->addListener (this);

    bypassButton.setLookAndFeel (&bypassLook);
    dryPhaseButton.setLookAndFeel (&dryPhaseLook);
    wetPhaseButton.setLookAndFeel (&wetPhaseLook);
    sideChainButton.setLookAndFeel (&sideChainLook);
    steppedButton.setLookAndFeel (&steppedLook);
    menuButton.setLookAndFeel (&menuLook);
    oversamplingButton.setLookAndFeel (&oversamplingLook);
    oversamplingTypeLook.attachTo (oversamplingTypeSlider);

    abLook.mode = 0;
    abLook.checkAndSetImages();
    copyLook.mode = 2;
    copyLook.checkAndSetImages();
    abButton.setLookAndFeel (&abLook);
    copyButton.setLookAndFeel (&copyLook);

    // Each pair binds a button to the parameter identifier it mirrors; the attachments keep toggle
    // state and parameter value in step in both directions.
    const std::pair<juce::Button*, const juce::String*> attached[] {
        { &bypassButton, &P::paramOnOffToggle },
        { &dryPhaseButton, &P::paramPhaseFlipButtonForDry },
        { &wetPhaseButton, &P::paramPhaseFlipButtonForWet },
        { &sideChainButton, &P::paramSideChainButton },
        { &steppedButton, &P::paramSteppedButton },
        { &oversamplingButton, &P::paramOversamplingButton },
        { &delayPositionButton, &P::paramDelayPosButton },
        { &muButton, &P::paramMuButton },
    };

    for (const auto& [button, id] : attached)
        buttonAttachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (p.parameters, *id, *button));

    oversamplingTypeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        p.parameters,
        P::paramOversamplingTypeSlider,
        oversamplingTypeSlider);

    // initial size: the size stored with the project, else this computer's default, else 839 x 563
    auto& config = p.getSystemConfig();
    // A stored config size below 1 in either dimension counts as absent and falls back to the
    // default.
    const auto w0 = config.getWindowWidth() < 1 ? defaultWidth : config.getWindowWidth();
    const auto h0 = config.getWindowHeight() < 1 ? defaultHeight : config.getWindowHeight();
    // The project's own size wins only when both values are positive. A stored 0 width, for
    // example, means the computer default w0 x h0 is used instead.
    const auto storedWidth = (int) presetBar.getEXTRAState ("width", "MODERNW");
    const auto storedHeight = (int) presetBar.getEXTRAState ("height", "MODERNH");

    if (storedWidth > 0 && storedHeight > 0)
        setSize (storedWidth, storedHeight);
    else
        setSize (w0, h0);

    // Called after setSize so the limits and aspect ratio apply to the size just chosen.
    updateResizingSpecs();

    englishManual = getManualFile (false);
    germanManual = getManualFile (true);
    // Kept as a replaceable function so openManual does not depend on how the file is shown.
    openDocument = [] (const juce::File& file)
    { return juce::URL (file).launchInDefaultBrowser(); };

    presetBar.lookMode = 1;
    presetBar.presetListLook.backgroundColour = juce::Colour (0xff555555);
    presetBar.resized();

    bypassLook.setButtonType (static_cast<ButtonTypes> (1));
    dryPhaseLook.setButtonType (static_cast<ButtonTypes> (8));
    wetPhaseLook.setButtonType (static_cast<ButtonTypes> (7));
    sideChainLook.setButtonType (static_cast<ButtonTypes> (9));
    steppedLook.setButtonType (static_cast<ButtonTypes> (10));
    menuLook.setButtonType (static_cast<ButtonTypes> (11));
    menuLook.momentary = 1;
    // Flashes the menu button only on press, not on release.
    menuButton.onStateChange = [this]
    {
        if (menuButton.isDown())
            menuLook.startFlash (menuButton);
    };

    // Runs the oversampling branch once by hand, so the type slider's visibility matches the
    // oversampling state restored at opening.
    buttonClicked (&oversamplingButton);

    background = loadPicture (BinaryData::panelBackground_png, BinaryData::panelBackground_pngSize);

    // opening asks for the playing slot again; that first swap changes nothing
    abButton.setToggleState (comparison.getActiveSlot() == ABComparison::slotA, juce::dontSendNotification);
    comparison.open();
    copyButton.repaint();
    // One-shot timer: timerCallback repaints once after 200 ms and then stops it.
    startTimer (abRepaintTimer, 200);

    // This 30 ms poll also performs deferred A/B swaps and follows preset-bar events.
    startTimer (sampleRateWatchTimer, 30);

    aboutBox.onClose = [this]
    {
        aboutShown = 0;
        applyAboutBoxVisibility();
    };
    addChildComponent (aboutBox);

    // Until this fires, resized does not store the size, so the host's early resizes while opening
    // cannot overwrite the stored size.
    startTimer (settleTimer, 2500);
}

FilterSetVessinAudioProcessorEditor::~FilterSetVessinAudioProcessorEditor()
{
    // Pairs with comparison.open() in the constructor.
    comparison.close();
    stopTimer (sampleRateWatchTimer);
    stopTimer (sizeStoreTimer);
    stopTimer (abRepaintTimer);
    stopTimer (settleTimer);

    // Attachments go first so no parameter callback reaches a button that is being torn down.
    buttonAttachments.clear();
    oversamplingTypeAttachment.reset();

    for (auto* button : { &menuButton, &abButton, &copyButton, &oversamplingButton, &steppedButton })
        button->removeListener (this);

    // Each button drops its look before the look objects are destroyed with the editor; JUCE
    // asserts when a LookAndFeel in use is deleted.
    for (auto* button : { &bypassButton, &dryPhaseButton, &wetPhaseButton, &sideChainButton, &steppedButton, &oversamplingButton, &abButton, &copyButton, &menuButton })
        button->setLookAndFeel (nullptr);

    // Undoes attachTo from the constructor.
    oversamplingTypeLook.detach();
}

juce::File FilterSetVessinAudioProcessorEditor::getManualFile (bool german)
{
    // the user's own data folder first, then those of a system-wide install
    return DataFolders::standard().findManual (german);
}

//==============================================================================
void FilterSetVessinAudioProcessorEditor::updateResizingSpecs()
{
    // setResizable and setResizeLimits can trigger resized, which calls back here; the flag stops
    // that recursion.
    if (updatingResizeSpecs)
        return;

    const juce::ScopedValueSetter<bool> guard (updatingResizeSpecs, true);

    setResizable (true, true);

    const auto displays = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    // The limit is 90% of the whole desktop. A total of 1920 x 1080 gives a maximum of 1728 x 972.
    const auto maximumWidth = (int) (0.9 * displays.getWidth());
    const auto maximumHeight = (int) (0.9 * displays.getHeight());

    if (defaultWidth == maximumWidth && defaultHeight == maximumHeight)
    {
        // the display leaves no room to grow: pin the size
        setResizeLimits (getWidth(), getHeight(), getWidth(), getHeight());
        setResizable (false, false);
    }
    else
    {
        // The window can only grow from the default size, never shrink below it.
        setResizeLimits (defaultWidth, defaultHeight, maximumWidth, maximumHeight);
    }

    if (auto* limits = getConstrainer())
    {
        // Brings the current bounds inside the new limits before the ratio is fixed. With 839 x
        // 563 defaults the ratio is about 1.49.
        limits->checkComponentBounds (this);
        limits->setFixedAspectRatio ((double) defaultWidth / (double) defaultHeight);
    }
}

void FilterSetVessinAudioProcessorEditor::resized()
{
    // Re-applies limits on every resize because the displays may have changed.
    updateResizingSpecs();

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    mainPanel.setBounds (0, 0, getWidth(), getHeight());

    const auto place = [W, H] (juce::Component& c, const Box& box)
    { c.setBounds (ModernGui::scaledBounds (box, W, H)); };
    const auto placeWithLook = [&] (juce::Component& c, ButtonsLAF& look, const Box& box)
    {
        // The look gets the scaled button size for drawing. At twice the 839 x 563 base, for
        // example, the 30-unit bypass width becomes 60 pixels.
        look.buttonWidth = (double) box.w * W / ModernGui::baseWidth;
        look.buttonHeight = (double) box.h * H / ModernGui::baseHeight;
        place (c, box);
    };

    placeWithLook (bypassButton, bypassLook, bypassBox);
    placeWithLook (dryPhaseButton, dryPhaseLook, dryPhaseBox);
    placeWithLook (wetPhaseButton, wetPhaseLook, wetPhaseBox);
    placeWithLook (sideChainButton, sideChainLook, sideChainBox);
    placeWithLook (steppedButton, steppedLook, steppedBox);
    placeWithLook (menuButton, menuLook, menuBox);
    place (oversamplingButton, oversamplingBox);
    place (oversamplingTypeSlider, oversamplingTypeBox);
    place (abButton, abBox);
    place (copyButton, copyBox);
    place (presetBar, presetBarBox);

    // The About box is 70% of the width wide and centred in the window.
    aboutBox.setBounds (juce::Rectangle<int> ((int) (0.7f * W), (int) (0.3f * W))
                            .withCentre ({ getWidth() / 2, getHeight() / 2 }));

    if (settled)
    {
        // Each resize restarts the store cycle. storeSize writes on its first and second tick, and
        // stops after the second.
        resizeSaveCounter = 0;
        startTimer (sizeStoreTimer, 100);
    }
}

void FilterSetVessinAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();

    // While the About box is shown, the panel and buttons are hidden; a blurred picture of them is
    // drawn instead, under a 20% overlay tint.
    if (aboutShown != 0)
    {
        if (blurredSnapshot.isValid())
            g.drawImage (blurredSnapshot, area);

        g.setColour (overlayColour.withAlpha (0.2f));
        g.fillAll();
    }
    else if (background.isValid())
    {
        g.drawImage (background, area);
    }
}

void FilterSetVessinAudioProcessorEditor::applyAboutBoxVisibility()
{
    aboutBox.setVisible (aboutShown != 0);
    // Controls are hidden while the About box shows and come back when it closes.
    setVisibilityOfGuiParts (aboutShown == 0 ? 1 : 0);
    repaint();
}

void FilterSetVessinAudioProcessorEditor::followPresetBar()
{
    // The preset bar raises this flag; clearing it first makes each load or save handled once.
    if (presetBar.justLoaded != 0)
    {
        // a loaded or saved preset becomes both A and B
        presetBar.justLoaded = 0;
        abButton.setToggleState (true, juce::dontSendNotification);
        comparison.takeCurrentStateIntoBoth();
        copyButton.repaint();
        startTimer (abRepaintTimer, 200);
        // Records the editor's version text in the preset bar's extra state along with the preset.
        presetBar.setEXTRAState (VersionWindowGui::versionText, "ver", "VERSION");
    }

    const int changes = processor.parameterChangeCounter;

    // The red dot refreshes only when the processor's change counter has moved since the last
    // poll.
    if (changes != lastChangeCount)
    {
        presetBar.refreshRedDot();
        lastChangeCount = changes;
    }
}

void FilterSetVessinAudioProcessorEditor::setVisibilityOfGuiParts (int visible)
{
    const auto show = visible != 0;

    mainPanel.setVisible (show);
    presetBar.setVisible (show);

    for (auto* button : { &menuButton, &bypassButton, &dryPhaseButton, &wetPhaseButton, &sideChainButton, &steppedButton, &oversamplingButton, &abButton, &copyButton })
        button->setVisible (show);

    // The type slider stays hidden while oversampling is off, even when the rest is shown.
    oversamplingTypeSlider.setVisible (show && oversamplingButton.getToggleState());
}

//==============================================================================
void FilterSetVessinAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &menuButton)
    {
        // The menu returns asynchronously; SafePointer drops the result if the editor was deleted
        // while the menu was open.
        buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (menuButton),
                                   [safeThis = SafePointer<FilterSetVessinAudioProcessorEditor> (this)] (int result)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->handleMenuResult (result);
                                   });
        repaint();
    }
    else if (button == &abButton)
    {
        handleABClick();
    }
    else if (button == &copyButton)
    {
        handleCopyClick();
    }
    else if (button == &oversamplingButton)
    {
        // Hides or shows the oversampling type choice together with the oversampling toggle.
        oversamplingTypeSlider.setVisible (oversamplingButton.getToggleState());
    }
    else if (button == &steppedButton)
    {
        handleSteppedClick();
    }
}

void FilterSetVessinAudioProcessorEditor::handleSteppedClick()
{
    auto& lowStepped = mainPanel.knob (ModernGui::lowCutSteppedKnob);
    auto& highStepped = mainPanel.knob (ModernGui::highCutSteppedKnob);

    // On switching stepped mode on, each stepped knob jumps to the step derived from the current
    // continuous cutoff. The synchronous notifications and explicit sliderValueChanged calls push
    // those values on at once.
    if (steppedButton.getToggleState())
    {
        const auto lowCut = (float) mainPanel.knob (ModernGui::lowCutKnob).getValue();
        const auto highCut = (float) mainPanel.knob (ModernGui::highCutKnob).getValue();

        lowStepped.setValue (ModernGui::lowCutStepFor (lowCut), juce::sendNotificationSync);
        highStepped.setValue (ModernGui::highCutStepFor (highCut, mainPanel.getHighCutMaximum()), juce::sendNotificationSync);
        lowStepped.setVisible (true);
        highStepped.setVisible (true);
        mainPanel.sliderValueChanged (&lowStepped);
        mainPanel.sliderValueChanged (&highStepped);
    }
    else
    {
        // Switching off only hides the stepped knobs; their values stay as they were.
        lowStepped.setVisible (false);
        highStepped.setVisible (false);
    }

    steppedChanged = 1;
}

//==============================================================================
void FilterSetVessinAudioProcessorEditor::handleABClick()
{
    copyButton.repaint();
    // Toggle on requests A, off requests B. The swap itself happens later in the timer, through
    // performPendingSwap.
    comparison.requestSlot (abButton.getToggleState() ? ABComparison::slotA : ABComparison::slotB);
    startTimer (abRepaintTimer, 200);
}

void FilterSetVessinAudioProcessorEditor::handleCopyClick()
{
    copyLook.startFlash (copyButton);
    // Copies the playing slot into the other one; showPlayingSlot keeps the button's target
    // picture in step.
    comparison.copyIntoOtherSlot();
}

void FilterSetVessinAudioProcessorEditor::showPlayingSlot()
{
    // the copy button copies into the slot that is not playing
    copyLook.copyTarget = comparison.getActiveSlot() == ABComparison::slotA ? 0 : 1;
    copyLook.checkAndSetImages();
    copyButton.repaint();
}

//==============================================================================
void FilterSetVessinAudioProcessorEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case sampleRateWatchTimer:
            // Order matters here: rate limits first, then preset-bar events, then any A/B swap
            // requested since the last tick.
            watchSampleRate();
            followPresetBar();
            if (comparison.performPendingSwap())
                showPlayingSlot();
            break;

        case sizeStoreTimer:
            storeSize();
            break;

        case abRepaintTimer:
            repaint();
            // Stopping here makes this timer a single delayed repaint.
            stopTimer (abRepaintTimer);
            break;

        case settleTimer:
            // From now on, resized stores user resizes.
            settled = true;
            stopTimer (settleTimer);
            break;

        default:
            break;
    }
}

void FilterSetVessinAudioProcessorEditor::watchSampleRate()
{
    const auto rate = (int) processor.getSampleRate();

    // Acts only when the whole-number rate changes, so the 30 ms poll costs almost nothing
    // otherwise.
    if (rate == lastSampleRate)
        return;

    lastSampleRate = rate;

    // above 96 kHz the HD type is not offered; the type in use comes back when the rate drops
    if (rate < 96001)
    {
        // A negative saved type means nothing was saved, so nothing is restored.
        if (savedOversamplingType > -1.0f)
            oversamplingTypeSlider.setValue (savedOversamplingType, juce::sendNotificationSync);

        oversamplingTypeLook.numberOfTypes = 3;
    }
    else
    {
        // For example, at 176400 Hz the current type is saved, only two types are offered, and
        // type 2 falls back to 1. When the rate returns to 88200 Hz, the saved type comes back.
        savedOversamplingType = (float) oversamplingTypeSlider.getValue();
        oversamplingTypeLook.numberOfTypes = 2;

        if ((int) oversamplingTypeSlider.getValue() == 2)
        {
            oversamplingTypeSlider.setValue (1.0, juce::sendNotificationSync);
            oversamplingTypeSlider.repaint();
        }
    }

    // above 192 kHz there is no oversampling
    if (rate < 192001)
    {
        if (oversamplingButton.getToggleState())
            oversamplingButton.setToggleState (true, juce::sendNotificationSync);

        oversamplingButton.setVisible (true);
    }
    else
    {
        // For example, at 384000 Hz oversampling is switched off through its parameter and the
        // button is hidden.
        oversamplingButton.setToggleState (false, juce::sendNotificationSync);
        oversamplingButton.setVisible (false);
    }

    // The high-cut range is re-applied after every rate change.
    mainPanel.applyHighCutRange();
}

void FilterSetVessinAudioProcessorEditor::storeSize()
{
    ++resizeSaveCounter;

    // the size is no parameter: the preset bar's entries tell the host that the state changed
    presetBar.setEXTRAState (getWidth(), "width", "MODERNW");
    presetBar.setEXTRAState (getHeight(), "height", "MODERNH");

    // The counter reaches 2 on the second tick, so each resize writes the size twice and then
    // stops.
    if (resizeSaveCounter > 1)
        stopTimer (sizeStoreTimer);
}

//==============================================================================
juce::PopupMenu FilterSetVessinAudioProcessorEditor::buildMenu()
{
    // The item numbers are the IDs that handleMenuResult switches on.
    juce::PopupMenu manuals;
    manuals.addItem (englishManualItem, "English");
    manuals.addItem (germanManualItem, "Deutsch");

    // The tick marks mirror the hidden delay-position and MU buttons, so the menu always shows the
    // current parameter values.
    const auto delayOnDry = delayPositionButton.getToggleState();
    juce::PopupMenu delayPosition;
    delayPosition.addItem (delayOnWetItem, "WET", true, ! delayOnDry);
    delayPosition.addItem (delayOnDryItem, "DRY", true, delayOnDry);

    juce::PopupMenu menu;
    menu.addItem (aboutItem, "About");
    menu.addSubMenu ("User Guide", manuals);
    menu.addItem (setDefaultSizeItem, "Set Default Size");
    menu.addItem (muItem, "MU", true, muButton.getToggleState());
    menu.addSubMenu ("Delay on =>", delayPosition);
    return menu;
}

void FilterSetVessinAudioProcessorEditor::handleMenuResult (int result)
{
    switch (result)
    {
        case aboutItem:
            showAboutBox();
            break;
        case englishManualItem:
            openManual (englishManual);
            break;
        case germanManualItem:
            openManual (germanManual);
            break;
        case setDefaultSizeItem:
            setDefaultSizeFromCurrent();
            break;
        case muItem:
            // Changing the hidden buttons with synchronous notification lets their attachments set
            // the parameters.
            muButton.setToggleState (! muButton.getToggleState(), juce::sendNotificationSync);
            break;
        case delayOnWetItem:
            delayPositionButton.setToggleState (false, juce::sendNotificationSync);
            break;
        case delayOnDryItem:
            delayPositionButton.setToggleState (true, juce::sendNotificationSync);
            break;
        // A dismissed menu returns 0 and lands here, doing nothing.
        default:
            break;
    }
}

void FilterSetVessinAudioProcessorEditor::showAboutBox()
{
    // The snapshot is taken before the controls are hidden, so the blurred picture shows them.
    const auto snapshot = createComponentSnapshot (getLocalBounds());
    aboutShown = 1;

    // A cleared image of the snapshot's size receives the blur of the snapshot, through a 7-tap
    // Gaussian kernel.
    blurredSnapshot = juce::Image (juce::Image::ARGB, snapshot.getWidth(), snapshot.getHeight(), true);
    juce::ImageConvolutionKernel blur (7);
    blur.createGaussianBlur (7.0f);
    blur.applyToImage (blurredSnapshot, snapshot, snapshot.getBounds());
    applyAboutBoxVisibility();
}

void FilterSetVessinAudioProcessorEditor::openManual (const juce::File& manual)
{
    if (manual.existsAsFile())
    {
        openDocument (manual);
        return;
    }

    // A missing manual opens a non-modal warning instead; the dialog owns the label once release
    // hands it over.
    auto label = std::make_unique<juce::Label> ("message", "File does not exist!");
    label->setSize (300, 200);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::whitesmoke);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colour (0xff555555);
    options.content.setOwned (label.release());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    // The returned window is kept so the editor can refer to the dialog it opened.
    missingManualDialog = options.launchAsync();
}

void FilterSetVessinAudioProcessorEditor::setDefaultSizeFromCurrent()
{
    auto& config = processor.getSystemConfig();
    // Stores the current size as this computer's default. The JSON is parsed and written back on
    // one line before being saved to the config file.
    config.lastWrittenJson = SystemConfig::makeSizeJson (getWidth(), getHeight());
    config.saveConfigFile (juce::JSON::toString (juce::JSON::parse (config.lastWrittenJson), true));
}
