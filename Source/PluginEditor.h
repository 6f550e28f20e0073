#pragma once

#include <JuceHeader.h>

#include "GUI/ABPresetButtonLAF.h"
#include "GUI/ButtonsLAF.h"
#include "GUI/OversamplingButtonLAF.h"
#include "GUI/OversamplingTypeSliderLAF.h"
#include "GUI/VersionWindowGui.h"
#include "ModernGui.h"
#include "PluginProcessor.h"
#include "Presets/PresetManagerGui.h"

#include <functional>
#include <memory>

/**
    The plug-in's window: the panel background, a top bar of small buttons (bypass, phase flips,
    side-chain, stepped filters, oversampling, A/B compare, menu), the preset bar, the front
    panel and the about box.

    The window keeps a fixed 839:563 aspect ratio between 839 x 563 and 90 % of the display
    area; its size is remembered in the plug-in state, and "Set Default Size" stores a default
    for this computer in the window-size file. Everything here runs on the message thread; the
    A/B swap too: the audio thread only signals the bottom of its A/B dip, and the editor's
    30 ms timer has the processor's ABComparison perform the swap.

    The editor is a view: its parts are plain components that change parameters through the
    parameter objects, and painting changes no state.
*/
class FilterSetVessinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                            public juce::Button::Listener,
                                            public juce::MultiTimer
{
public:
    /** The editor's timers. */
    enum TimerId
    {
        sampleRateWatchTimer = 0, // 30 ms: sample rate, preset bar, A/B swap
        sizeStoreTimer = 2, // 100 ms, two ticks after a resize
        abRepaintTimer = 3, // 200 ms, once after an A/B click
        settleTimer = 4 // 2500 ms, once after opening
    };

    /** The items of the menu button's menu. */
    enum MenuItem
    {
        aboutItem = 1,
        englishManualItem,
        germanManualItem,
        setDefaultSizeItem,
        muItem,
        delayOnWetItem,
        delayOnDryItem
    };

    static constexpr int defaultWidth = 839;
    static constexpr int defaultHeight = 563;

    explicit FilterSetVessinAudioProcessorEditor (FilterSetVessinAudioProcessor&);
    ~FilterSetVessinAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Menu, A/B, copy, oversampling and stepped buttons. */
    void buttonClicked (juce::Button*) override;

    void timerCallback (int timerID) override;

    /** Shows or hides the panel, the preset bar and the top-bar buttons together. */
    void setVisibilityOfGuiParts (int visible);

    /** Corner resizer, size limits (839 x 563 up to 90 % of the displays) and aspect ratio. */
    void updateResizingSpecs();

    /** The menu of the menu button, built afresh for each click. */
    juce::PopupMenu buildMenu();

    /** Runs the action of a menu item (0 does nothing). */
    void handleMenuResult (int result);

    /** The user manuals, under the data folder's "Orvalle/Vessin Filter Set/User Guide". */
    static juce::File getManualFile (bool german);

    //==============================================================================
    /** How a manual is opened; tests replace it. The default hands the file to the desktop. */
    std::function<bool (const juce::File&)> openDocument;

    /** The "WARNING" dialog while it is open (a missing manual). */
    juce::Component::SafePointer<juce::DialogWindow> missingManualDialog;

    /** 1 while the about box is shown (set by the menu, cleared by the box). */
    int aboutShown = 0;

    /** Set whenever the stepped button is handled. */
    int steppedChanged = 0;

    /** The two user manuals the menu opens. */
    juce::File englishManual {}, germanManual {};

    //==============================================================================
    /** The preset bar in the top bar. */
    PresetManagerGui presetBar;

private:
    juce::Image background {}, blurredSnapshot {};
    const juce::Colour overlayColour { 0xff232323 };

public:
    /** The about box, shown over a blurred picture of the editor. */
    VersionWindowGui aboutBox;

    // the top bar: looks, buttons and the oversampling type selector

    ButtonsLAF bypassLook, dryPhaseLook, wetPhaseLook, sideChainLook, steppedLook, menuLook;
    OversamplingButtonLAF oversamplingLook;
    OversamplingTypeSliderLAF oversamplingTypeLook;

    juce::ToggleButton bypassButton, dryPhaseButton, wetPhaseButton, sideChainButton, steppedButton,
        oversamplingButton;
    juce::Slider oversamplingTypeSlider { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::ToggleButton abButton, copyButton, menuButton;
    juce::ToggleButton delayPositionButton, muButton; // carry their parameters only; never shown

    ABPresetButtonLAF abLook, copyLook;

    /** The front panel below the top bar. */
    ModernGui mainPanel;

private:
    void handleABClick();
    void handleCopyClick();
    void showPlayingSlot();
    void handleSteppedClick();
    void watchSampleRate();
    void storeSize();
    void showAboutBox();
    void applyAboutBoxVisibility();
    void followPresetBar();
    void openManual (const juce::File& manual);
    void setDefaultSizeFromCurrent();

    FilterSetVessinAudioProcessor& processor;
    ABComparison& comparison;

    float savedOversamplingType = -1.0f;
    int lastSampleRate = 0;
    int resizeSaveCounter = 0;
    int lastChangeCount = 0;
    bool settled = false;
    bool updatingResizeSpecs = false;

    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> oversamplingTypeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSetVessinAudioProcessorEditor)
};
