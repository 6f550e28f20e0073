#pragma once

#include "Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace artwork
{
enum class KnobStyle
{
    blackFilter, // large black knob with white pointer
    silverDot, // aluminium knob with a dot pointer
    silverLine, // aluminium knob with a line pointer
};

/** A rotary knob strip: numFrames frames of frameWidth × frameHeight over the 300 degree travel. */
std::unique_ptr<Picture> makeKnobStrip (int frameWidth, int frameHeight, int numFrames, KnobStyle style);

/** A pointer knob stepping between fixed angles (degrees from twelve o'clock), one frame each. */
std::unique_ptr<Picture> makeSelectorStrip (int frameWidth, int frameHeight, const std::vector<double>& angles);

/** The three-position slide switch: chrome ball left, middle, right. */
std::unique_ptr<Picture> makeSlideSwitchStrip();

/** An LED ring of 80 frames: frame 0 all unlit, each later frame lights a longer arc. */
std::unique_ptr<Picture> makeLedRingStrip (int frameWidth, int frameHeight, double centreY, double ringRadius, double ledRadius, int numLeds, const Colour& colour);

/** A two-frame lamp: dark, then lit. */
std::unique_ptr<Picture> makeLampStrip (int frameWidth, int frameHeight, double lampRadius, const Colour& colour);

/** A two-frame tape label over a printed legend: the tape with its text, then nothing. */
std::unique_ptr<Picture> makeTapeStrip (int frameWidth, int frameHeight, const std::string& text);
} // namespace artwork
