/*
 * Draws the preset list's pop-up menu items and its combo box. Both methods first fill with
 * backgroundColour, so with the transparent default whatever lies beneath shows through. Every
 * other colour is looked up from the framework's colour ids on the look or on the box.
 */
#include "MyLookAndFeel.h"

void MyLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    g.setColour (backgroundColour);
    // Fills the whole clip region, not just the item's area, so any margin the menu leaves around
    // an item also takes backgroundColour.
    g.fillRect (g.getClipBounds());

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // A separator is a 1-pixel line at the item's vertical middle. For example, a 9-pixel-high
        // item drops round(4.5 − 0.5) = 4 rows, so the line falls on row 4.
        r.removeFromTop (juce::roundToInt (((float) r.getHeight() * 0.5f) - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
    }
    else
    {
        const auto textColour = textColourToUse == nullptr ? findColour (juce::PopupMenu::textColourId) : *textColourToUse;
        auto r = area.reduced (1);

        // Only an enabled item shows the highlight; a highlighted but inactive item falls through
        // to the dimmed text colour.
        if (isHighlighted && isActive)
        {
            g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (r);
            g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
        }
        else
        {
            g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
        }

        // The horizontal inset is a twentieth of the item's width, at most 5 pixels: 60 pixels
        // wide gives 3, 200 wide gives 5.
        r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

        // the text may be as tall as the item
        auto font = getPopupMenuFont();
        const auto maxFontHeight = (float) r.getHeight();
        // The font only ever shrinks, never grows, to fit the item. The 0.1 floor keeps the height
        // positive when the item has no height.
        if (font.getHeight() > maxFontHeight)
            font.setHeight (juce::jmax (0.1f, maxFontHeight));
        g.setFont (font);

        // A square column as wide as the item height is always cut off, so the text of every item
        // starts at the same x whether or not it has an icon or a tick.
        const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
        if (icon != nullptr)
        {
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            // A real icon also gets a gap of half the item height before the text.
            r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
        }
        else if (isTicked)
        {
            const auto tick = getTickShape (1.0f);
            // The tick is scaled to fit the icon column, inset by a fifth of the column's width on
            // the left and right.
            g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
        }

        if (hasSubMenu)
        {
            // The arrow's size follows the ascent of the unshrunk menu font. Its strip is cut from
            // the right before the text is fitted, so the text never runs under the arrow.
            const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
            const auto x = (float) r.removeFromRight ((int) arrowH).getX();
            const auto halfH = (float) r.getCentreY();

            juce::Path path;
            path.startNewSubPath (x, halfH - arrowH * 0.5f);
            path.lineTo (x + arrowH * 0.6f, halfH);
            path.lineTo (x, halfH + arrowH * 0.5f);
            g.strokePath (path, juce::PathStrokeType (2.0f));
        }

        r.removeFromRight (3);
        // The text is fitted on one line. The shortcut is then drawn right-aligned in the same
        // rectangle, sharing its space with the text.
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

        if (shortcutKeyText.isNotEmpty())
        {
            auto shortcutFont = font;
            shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
            shortcutFont.setHorizontalScale (0.95f);
            g.setFont (shortcutFont);
            g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
        }
    }
}

void MyLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Square corners when the box sits inside a ChoicePropertyComponent, 3-pixel rounded corners
    // everywhere else.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> boxBounds (0, 0, width, height);

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (boxBounds.toFloat(), cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // The outline is inset by half a pixel so the 1-pixel stroke lands on whole pixels inside the
    // box.
    g.drawRoundedRectangle (boxBounds.toFloat().reduced (0.5f, 0.5f), cornerSize, 1.0f);

    // The arrow zone is 20 pixels wide and starts 25 pixels from the right edge, which leaves a
    // 5-pixel margin. The chevron spans the zone less 3 pixels on each side, from 2 pixels above
    // its centre to 3 below.
    const juce::Rectangle<int> arrowZone (width - 25, 0, 20, height);
    juce::Path path;
    path.startNewSubPath ((float) arrowZone.getX() + 3.0f, (float) arrowZone.getCentreY() - 2.0f);
    path.lineTo ((float) arrowZone.getCentreX(), (float) arrowZone.getCentreY() + 3.0f);
    path.lineTo ((float) arrowZone.getRight() - 3.0f, (float) arrowZone.getCentreY() - 2.0f);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}
