/*
 * Decodes embedded pictures and cuts them into equal vertical frames for the knob and button
 * looks. load combines loadPicture and cut, and draw scales one stored frame into a rectangle.
 */
#include "FilmStrip.h"

juce::Image FilmStrip::loadPicture (const void* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, numBytes);
}

void FilmStrip::load (const void* data, int numBytes, float numFrames)
{
    cut (loadPicture (data, numBytes), numFrames);
}

void FilmStrip::cut (const juce::Image& picture, float numFrames)
{
    // The frames are cleared first, so a failed load leaves no frames from the previous picture.
    frames.clear();
    if (! picture.isValid() || numFrames < 1.0f)
        return;

    // Example: a 360-pixel-tall picture with 180 frames gives 2-pixel frames. At 100 pixels the
    // frame height truncates to 0, and no frames are kept.
    const auto frameHeight = (float) picture.getHeight() / numFrames;
    if ((int) frameHeight < 1)
        return;

    for (int i = 0; (float) i < numFrames; ++i)
        frames.push_back (picture.getClippedImage ({ 0, (int) ((float) i * frameHeight), picture.getWidth(), (int) frameHeight }));
}

float FilmStrip::getAspectRatio() const
{
    if (frames.empty())
        return 0.0f;
    return (float) frames.front().getHeight() / (float) frames.front().getWidth();
}

void FilmStrip::draw (juce::Graphics& g, int index, float x, float y, float width, float height) const
{
    if (! isValidIndex (index))
        return;

    const auto& frame = frames[(size_t) index];
    g.drawImageTransformed (frame, juce::AffineTransform::scale (width / (float) frame.getWidth(), height / (float) frame.getHeight()).translated (x, y));
}
