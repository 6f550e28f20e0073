/*
 * Draws an LED ring as one frame of a strip chosen by ring type. A 30 ms timer polls valueSource
 * for the current type's value and repaints. paint clamps that value to 0 … 1, shapes it with
 * getPosition's curve for the type, and picks a frame; active can force that frame to 0 and
 * reversed mirrors it. setKnobType records the type and loads its strip.
 */
#include "LedCircleComponent.h"

#include <BinaryData.h>

#include <cmath>

LedCircleComponent::LedCircleComponent (ValueSource source)
    : valueSource (std::move (source))
{
    loadStrip (BinaryData::ledRingStripB_png, BinaryData::ledRingStripB_pngSize);
    startTimer (0, 30);
}

LedCircleComponent::~LedCircleComponent() { stopTimer (0); }

void LedCircleComponent::loadStrip (const void* data, int numBytes) { frames.load (data, numBytes, numFrames); }

void LedCircleComponent::setKnobType (KnobTypes newType)
{
    // The type is stored even when it has no strip, which stops polling and makes getPosition
    // return 0.
    type = newType;
    switch (newType)
    {
        case KnobType0:
            loadStrip (BinaryData::ledRingStripA_png, BinaryData::ledRingStripA_pngSize);
            break;
        case KnobType1:
            loadStrip (BinaryData::ledRingStripB_png, BinaryData::ledRingStripB_pngSize);
            break;
        case KnobType2:
        case KnobType3:
            loadStrip (BinaryData::ledRingStripC_png, BinaryData::ledRingStripC_pngSize);
            break;
        case KnobType4:
            loadStrip (BinaryData::ledRingDriveStrip_png, BinaryData::ledRingDriveStrip_pngSize);
            break;
        default:
            break;
    }
}

void LedCircleComponent::timerCallback (int timerID)
{
    if (timerID != 0)
        return;
    // Without a source, or with an out-of-range type, the last value is kept but the ring still
    // repaints.
    if (type >= KnobType0 && type <= KnobType4 && valueSource != nullptr)
        value = valueSource ((KnobTypes) type);
    repaint();
}

float LedCircleComponent::getPosition (int ringType, float v)
{
    // every curve pulls the ends of the travel a little towards the middle;
    // the pulls marked double are worked out in double precision
    const auto pullUp = [] (float f, double amount)
    { return (float) ((double) f + (0.5 - (double) f) * amount); };
    float f = 0.0f;
    switch (ringType)
    {
        case KnobType0:
            f = std::pow (v, 0.55f);
            f = f < 0.5f ? pullUp (f, 0.06) : f - (f - 0.5f) * 0.09f;
            break;
        case KnobType1:
            f = std::pow (v, 0.45f);
            // Below v = 0.1 the pull is stronger: v = 0 gives 0.075 instead of 0.
            f = f - (f - 0.5f) * (v > 0.1f ? 0.038f : 0.15f);
            break;
        case KnobType2:
            f = std::pow (v, 0.45f);
            f = f < 0.5f ? pullUp (f, 0.06) : f - (f - 0.5f) * 0.06f;
            break;
        case KnobType3:
            f = std::pow (v, 0.45f);
            f = f < 0.5f ? pullUp (f, 0.062) : f - (f - 0.5f) * 0.06f;
            break;
        case KnobType4:
            f = v;
            f = f < 0.5f ? pullUp (f, 0.07) : f - (f - 0.5f) * 0.09f;
            break;
        default:
            break;
    }
    return f;
}

int LedCircleComponent::getFrameIndexToDraw()
{
    // The clamp writes back into value, so an out-of-range reading stays clamped until the next
    // poll.
    value = juce::jlimit (0.0f, 1.0f, value);
    const auto z = std::roundf ((numFrames - 1.0f) * getPosition (type, value));

    // An inactive ring shows frame 0 whatever the value.
    if (active == 0)
        return 0;
    // Reversed mirrors the frame, so z = 0 shows the last frame.
    if (reversed != 0)
        return (int) ((numFrames - 1.0f) - z);
    return (int) z;
}

void LedCircleComponent::paint (juce::Graphics& g)
{
    const auto index = getFrameIndexToDraw();

    // the full width of the box, vertically centred, aspect ratio kept
    const auto width = (float) ringWidth, height = width * frames.getAspectRatio();
    // The frame is centred in the ringWidth × ringHeight box.
    frames.draw (g, index, (float) (ringWidth / 2.0) - width / 2.0f, (float) (ringHeight / 2.0) - height / 2.0f, width, height);
}
