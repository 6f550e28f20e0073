#pragma once

#include <JuceHeader.h>

#include "FilmStrip.h"
#include "KnobTypes.h"

#include <functional>

/** The ring of LEDs around a frequency knob or the drive knob. Every 30 ms it polls a value in
    0 … 1 and shows it as one frame of an 80-frame strip; an inactive ring shows frame 0, on
    which every LED is unlit.

    Types: 0 low cut, 1 high cut, 2 band 1, 3 band 2, 4 drive. */
class LedCircleComponent : public juce::Component, public juce::MultiTimer
{
public:
    /** Returns the value to show for a ring type (called only for types 0 … 4). */
    using ValueSource = std::function<float (KnobTypes)>;

    /** Keeps the source, cuts the default strip and starts polling every 30 ms. */
    explicit LedCircleComponent (ValueSource source);
    ~LedCircleComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void timerCallback (int timerID) override;

    /** Sets the type and loads its strip (types outside 0 … 4 keep the frames). */
    void setKnobType (KnobTypes newType);

    /** Replaces the frames with those of an embedded picture (nothing drawn if it fails to decode). */
    void loadStrip (const void* data, int numBytes);

    /** The frame the next paint shows; clamps the stored value to 0 … 1 as painting does. */
    int getFrameIndexToDraw();

    /** The position on the strip (0 … 1) for a clamped value and a type. */
    static float getPosition (int type, float value);

    /** The frames in use. */
    const FilmStrip& getFrames() const { return frames; }

    /** The ring's type (KnobTypes). */
    int type = KnobType1;
    /** 1 counts the frame index from the other end (the high-cut ring). */
    int reversed = 0;
    /** 0 always shows frame 0. */
    int active = 1;
    /** The box the picture is drawn in; the owner writes the laid-out size. */
    double ringWidth = 280.0, ringHeight = 261.0;
    /** The last polled value. */
    float value = 0.0f;

private:
    static constexpr float numFrames = 80.0f;
    ValueSource valueSource;
    FilmStrip frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LedCircleComponent)
};
