/*
 * Shared look for the film-strip knobs. The constructor loads strip 0, drawRotarySlider picks a
 * frame from the slider position, and getSliderLayout and createSliderTextBox size the slider and
 * its value box from the style and from knobWidth and knobHeight. The first paint after
 * setupPending is set configures the slider, and each paint with the pointer over the knob bumps
 * hoverCount. timerCallback then calls advanceFade, which waits until the control is idle and a
 * few ticks have passed before the value box loses 0.02 alpha per tick and is hidden. The
 * permanent readout style never fades.
 */
#include "FilmStripKnobLAF.h"

FilmStripKnobLAF::FilmStripKnobLAF (const FilmStripKnobStyle& s, std::vector<EmbeddedPicture> p)
    : style (s)
    , pictures (std::move (p))
{
    loadStripOfType (KnobType0);
}

FilmStripKnobLAF::~FilmStripKnobLAF() { stopTimer(); }

void FilmStripKnobLAF::loadStrip (const void* data, int numBytes) { frames.load (data, numBytes, style.numFrames); }

// Example: DriveKnobLAF passes one picture, so any type other than 0 returns here and keeps the
// frames.
void FilmStripKnobLAF::loadStripOfType (KnobTypes type)
{
    if (type < 0 || (size_t) type >= pictures.size())
        return;
    loadStrip (pictures[(size_t) type].data, pictures[(size_t) type].numBytes);
}

int FilmStripKnobLAF::getFrameIndex (double sliderPosProportional) const
{
    // Example: with 180 frames, position 0.5 gives roundf(179 × 0.5) = roundf(89.5) = 90, and
    // positions 0 and 1 give frames 0 and 179.
    return (int) std::roundf ((style.numFrames - 1.0f) * (float) sliderPosProportional);
}

void FilmStripKnobLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPosProportional, float, float, juce::Slider& s)
{
    const auto permanent = style.valueBox == FilmStripKnobStyle::ValueBox::permanentReadout;

    // Setup runs on the first paint after each layout, because the text box size depends on
    // knobWidth and knobHeight.
    if (setupPending == 1)
    {
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) knobWidth, (int) (0.4 * knobHeight));
        slider = &s;
        // holding Ctrl, Alt or Cmd while dragging gives fine, velocity-based adjustment
        s.setVelocityModeParameters (0.01, 0, 0.1, true, (juce::ModifierKeys::Flags) (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier));
        // A hover-style box starts hidden and appears only once the pointer is over the knob.
        if (! permanent && valueBox != nullptr)
            valueBox->setVisible (false);
    }

    const auto width = (float) (style.pictureWidth * knobWidth);
    const auto height = width * frames.getAspectRatio();
    const auto cx = (float) (style.centreX * knobWidth), cy = (float) (knobHeight / style.centreYDivisor);
    frames.draw (g, getFrameIndex (sliderPosProportional), cx - width * 0.5f, cy - height * 0.5f, width, height);

    if (! permanent && (s.isMouseOverOrDragging() || (valueBox != nullptr && valueBox->isMouseOverOrDragging())))
    {
        // The counter wraps from 100 to 0, so it changes on every hovered paint. advanceFade sees
        // that change and restarts the fade delay.
        hoverCount = hoverCount >= 100 ? 0 : hoverCount + 1;
        // A disabled box, or a dimmed slider with alpha 0.9 or less, never shows its box.
        // Restarting the 250 ms timer pushes the next fade step back for as long as the pointer
        // stays.
        if (valueBox != nullptr && valueBox->isEnabled() && s.getAlpha() > 0.9f)
        {
            valueBox->setVisible (true);
            valueBox->setAlpha (1.0f);
            startTimer (250);
        }
    }

    if (setupPending == 1)
    {
        setupPending = 0;
        startTimer (250);
        // On the first setup timerArmed is still 0, so this immediate call changes nothing; after
        // a later layout it runs one fade step at once.
        timerCallback();
        timerArmed = 1;
        if (! permanent)
            setValueBoxColours();
        // Matching the counts here keeps the next tick from treating the setup paint as fresh
        // hover.
        lastHoverCount = hoverCount;
    }
}

void FilmStripKnobLAF::setValueBoxColours()
{
    if (valueBox == nullptr)
        return;
    valueBox->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    valueBox->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffffffff));
    valueBox->setColour (juce::Label::backgroundColourId, juce::Colour (0x99000000));
    valueBox->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xff000000));
    valueBox->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
}

void FilmStripKnobLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    // Nothing is painted here; the method only centres the inline editor and gives it the look's
    // font.
    if (editor.getJustificationType() != juce::Justification::centred)
        editor.setJustification (juce::Justification::centred);
    // applying the font repaints the editor, so only when it differs
    if (editor.getFont() != font)
        editor.applyFontToAllText (font);
}

juce::Slider::SliderLayout FilmStripKnobLAF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 0, (int) (style.sliderWidth * knobWidth), (int) (style.sliderHeight * knobHeight) };
    const auto w = (int) (style.boxWidth * knobWidth), h = (int) (style.boxHeight * knobHeight);
    // Example with the drive style (box 0.75 × 0.2, centred at 0.5 and 0.9) and W = 85, H = 84: w
    // = 63, h = 16, left = 42 − 31 = 11, top = 75 − 8 = 67.
    layout.textBoxBounds = { (int) (style.boxCentreX * knobWidth) - w / 2, (int) (style.boxCentreY * knobHeight) - h / 2, w, h };
    return layout;
}

juce::Label* FilmStripKnobLAF::createSliderTextBox (juce::Slider& s)
{
    auto* label = LookAndFeel_V4::createSliderTextBox (s);
    // The label is kept through a SafePointer so that later paints and timer ticks can show, fade
    // and hide it.
    valueBox = label;
    label->setJustificationType (juce::Justification::centred);

    float fontHeight = 0.0f;
    if (style.valueBox == FilmStripKnobStyle::ValueBox::permanentReadout)
    {
        // the frequency readout: red text straight on the panel
        const auto clear = juce::Colour (0x00000000), red = juce::Colours::red.withAlpha ((juce::uint8) 0xcc);
        label->setColour (juce::Label::backgroundColourId, clear);
        label->setColour (juce::Label::backgroundWhenEditingColourId, clear);
        label->setColour (juce::Label::outlineColourId, clear);
        label->setColour (juce::Label::textColourId, red);
        label->setColour (juce::Label::textWhenEditingColourId, red);
        fontHeight = (float) (style.fontFactor * knobHeight);
    }
    else
    {
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        // This uses the slider's height at the moment the box is made, which can differ from
        // knobHeight.
        fontHeight = (float) (style.fontFactor * s.getHeight());
    }

    // The clamp keeps the font height positive when the slider has no height yet.
    font.setHeight (juce::jlimit (0.1f, 10000.0f, fontHeight));
    label->setFont (font);
    return label;
}

bool FilmStripKnobLAF::isControlInUse() const
{
    if (valueBox != nullptr && valueBox->isBeingEdited())
        return true;
    // Any mouse button held anywhere counts as use, so the box does not fade during a drag
    // elsewhere.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return true;

    const auto isOver = [] (const juce::Component* target, const juce::Component* under)
    { return target != nullptr && (under == target || target->isParentOf (under)); };
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        const auto* under = source.getComponentUnderMouse();
        // A touch or pen over the slider or its box counts even when it is not dragging; a plain
        // mouse counts only while dragging.
        if (under != nullptr && (isOver (slider, under) || isOver (valueBox, under)) && (source.isDragging() || ! source.isMouse()))
            return true;
    }
    return false;
}

bool FilmStripKnobLAF::advanceFade()
{
    if (timerArmed == 0)
        return false;

    // New hover since the last tick starts the fade delay again from zero.
    if (hoverCount != lastHoverCount)
    {
        fadeTicks = 0;
        fading = 0;
        lastHoverCount = hoverCount;
    }

    if (isControlInUse())
    {
        held = 1;
    }
    else
    {
        held = 0;
        if (lastHoverCount == hoverCount)
        {
            fading = 1;
            // This switches the timer from 250 ms to 10 ms ticks for the fade.
            startTimer (10);
        }
    }

    if (fading != 0)
        ++fadeTicks;
    // Returns true from the sixth counted fade tick onward; only then does timerCallback lower the
    // alpha.
    return fadeTicks >= 6;
}

void FilmStripKnobLAF::timerCallback()
{
    if (style.valueBox == FilmStripKnobStyle::ValueBox::permanentReadout || ! advanceFade())
        return;

    if (valueBox == nullptr)
        return;
    const auto alpha = valueBox->getAlpha();
    if (alpha <= 0.0f)
        return;

    // From full alpha, 0.02 per 10 ms tick takes about 50 ticks, roughly half a second, to reach
    // zero.
    valueBox->setAlpha (alpha - 0.02f);
    // Once invisible, the box is hidden and the timer stopped; the next hover restarts the timer
    // at 250 ms.
    if (valueBox->getAlpha() <= 0.0f)
    {
        valueBox->setVisible (false);
        stopTimer();
        fadeTicks = 0;
        fading = 0;
    }
}
