#pragma once

#include <JuceHeader.h>

#include <functional>

/**
    The about box: the maker's logo, the version and build date, the plug-in format and the
    operating system, and a link to the maker's web site, over a dark veil.

    A transparent close button covers the whole box, so a click anywhere except on the link
    closes it; the editor hides the box through onClose.
*/
class VersionWindowGui : public juce::Component, public juce::Button::Listener
{
public:
    /** The version shown in the box and written into the plug-in state. */
    static constexpr const char* versionText = "1.1.0";

    /** The build date shown in the box. */
    static constexpr const char* buildDate = "15 August 2022";

    /** formatName and operatingSystemName are the texts the processor stored at construction. */
    VersionWindowGui (const juce::String& formatName, const juce::String& operatingSystemName);
    ~VersionWindowGui() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** The text of the box, e.g. "Vessin Filter Set v1.1.0\n\nBuild date: ...\n\nVST3 plug-in for Linux". */
    juce::String getText() const;

    /** Called when the close button is clicked, after the box has hidden itself. */
    std::function<void()> onClose;

    /** Base size of the box; only the height enters the font rule. */
    const int baseWidth = 400;
    const int baseHeight = 200;

    juce::HyperlinkButton webLink { "orvalle.com", juce::URL ("http://orvalle.com") };
    juce::ToggleButton closeButton { "X" };

private:
    const juce::String text;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
