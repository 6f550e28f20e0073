#pragma once

#include <JuceHeader.h>

#include <vector>

/** A picture of equal frames stacked vertically (frame 0 on top), cut into frames once when
    loaded so that painting only indexes the frame array. A picture that fails to decode gives
    no frames, and drawing then does nothing. */
class FilmStrip
{
public:
    /** Decodes embedded PNG bytes through the framework's image cache (a null image on failure). */
    static juce::Image loadPicture (const void* data, int numBytes);

    /** Decodes embedded bytes and cuts them into numFrames frames, replacing the current ones. */
    void load (const void* data, int numBytes, float numFrames);

    /** Cuts a picture into numFrames frames of height picture height / numFrames (rows left over
        at the bottom are dropped); the frames share the picture's pixels. */
    void cut (const juce::Image& picture, float numFrames);

    /** The number of frames (0 when the picture was missing). */
    int getNumFrames() const { return (int) frames.size(); }

    /** True when index names a frame. */
    bool isValidIndex (int index) const { return index >= 0 && index < getNumFrames(); }

    /** A frame, or a null image for an invalid index. */
    juce::Image getFrame (int index) const { return isValidIndex (index) ? frames[(size_t) index] : juce::Image(); }

    /** The height of frame 0 divided by its width (0 when there are no frames). */
    float getAspectRatio() const;

    /** Draws frame index scaled to width × height with its top-left corner at (x, y);
        draws nothing for an invalid index. */
    void draw (juce::Graphics& g, int index, float x, float y, float width, float height) const;

private:
    std::vector<juce::Image> frames;
};
