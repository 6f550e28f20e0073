/*
 * Builds the about box's text once, at construction, and paints it beside the logo over a
 * translucent black veil. A fully transparent toggle button spans the whole box and catches
 * clicks: it hides the box and then calls onClose. The link is added after that button, so it lies
 * on top and keeps its own clicks.
 */
#include "GUI/VersionWindowGui.h"

VersionWindowGui::VersionWindowGui (const juce::String& formatName, const juce::String& operatingSystemName)
    : text (juce::String ("Vessin Filter Set v") + versionText + "\n\nBuild date: " + buildDate + "\n\n" + formatName
            + " plug-in for " + operatingSystemName.substring (0, 7))
{
    logo = juce::ImageCache::getFromMemory (BinaryData::aboutLogo_png, BinaryData::aboutLogo_pngSize);

    // At alpha 0 the button is invisible but still receives clicks.
    closeButton.setAlpha (0.0f);
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);
    addAndMakeVisible (webLink); // in front of the close button
}

VersionWindowGui::~VersionWindowGui() { closeButton.removeListener (this); }

juce::String VersionWindowGui::getText() const { return text; }

void VersionWindowGui::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.fillAll (juce::Colours::black.withAlpha (0.8f));

    if (logo.isValid())
    {
        // The logo is a square 35% of the width wide, centred 30% of the way across. At 400 by 200
        // that is a 140-pixel square centred at (120, 100).
        const auto side = 0.35f * width;
        g.drawImage (logo, juce::Rectangle<float> (side, side).withCentre ({ 0.3f * width, 0.5f * height }));
    }

    g.setColour (juce::Colours::white);
    // The font height scales with the box height: 15 at baseHeight (200), 30 at 400.
    g.setFont (juce::jlimit (0.1f, 10000.0f, 15.0f * height / (float) baseHeight));

    // The text is confined to the right half of the box, in up to 10 lines.
    const auto c = juce::jmin ((int) (0.5f * width), getWidth());
    g.drawFittedText (text, getWidth() - c, 0, c, getHeight(), juce::Justification::centredLeft, 10, 1.0f);
}

void VersionWindowGui::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    closeButton.setBounds (getLocalBounds());
    webLink.setBounds (juce::Rectangle<float> (0.6f * width, 0.12f * height)
                           .withCentre ({ 0.5f * width, 0.95f * height })
                           .toNearestInt());
}

void VersionWindowGui::buttonClicked (juce::Button* button)
{
    // Only the close button acts; the box listens to no other button.
    if (button != &closeButton)
        return;

    setVisible (false);

    if (onClose != nullptr)
        onClose();
}
