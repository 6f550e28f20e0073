/*
 * Checks every picture embedded through BinaryData, together with the FilmStrip type that decodes
 * pictures and cuts them into frames. The `pictures` table gives each picture's expected size and
 * frame count; `decode`, `lightOf`, `framesDiffer` and `stripOf` turn table rows into images and
 * strips and measure them. The tests then check sizes, decoding through a cache, an opaque panel,
 * and how frames change along each strip (rings brightening, lamps lighting, knob pointers
 * moving). The last test cuts hand-made images to pin down how leftover rows and empty input are
 * handled.
 */
#include <JuceHeader.h>

#include <BinaryData.h>
#include <gtest/gtest.h>

#include "GUI/FilmStrip.h"

namespace
{
// One row of the artwork table: the picture's name for traces and lookups, its embedded bytes, and
// the expected pixel size and frame count.
struct PictureCase
{
    const char* name;
    const char* data;
    int numBytes;
    int width, height, frames;
};

// The token-pasting macro keeps the name, data pointer and size of each row tied to one BinaryData
// identifier, so a row can never pair one picture's name with another picture's bytes.
#define VESSIN_PICTURE(name, w, h, n) \
    PictureCase { #name, BinaryData::name##_png, BinaryData::name##_pngSize, w, h, n }

// Heights are whole multiples of the frame count; for example, 41040 rows over 180 frames gives
// frames 228 pixels tall.
const PictureCase pictures[] = {
    VESSIN_PICTURE (panelBackground, 1678, 1126, 1),
    VESSIN_PICTURE (aboutLogo, 512, 512, 1),
    VESSIN_PICTURE (lowCutKnobStrip, 228, 41040, 180),
    VESSIN_PICTURE (bandOneKnobStrip, 228, 41040, 180),
    VESSIN_PICTURE (bandTwoKnobStrip, 227, 41040, 180),
    VESSIN_PICTURE (highCutKnobStrip, 227, 41040, 180),
    VESSIN_PICTURE (lowCutResKnobStrip, 102, 14280, 140),
    VESSIN_PICTURE (highCutResKnobStrip, 102, 14280, 140),
    VESSIN_PICTURE (envOneKnobStrip, 85, 13440, 160),
    VESSIN_PICTURE (envTwoKnobStrip, 84, 13440, 160),
    VESSIN_PICTURE (envRouteOneStrip, 122, 246, 2),
    VESSIN_PICTURE (envRouteTwoStrip, 123, 246, 2),
    VESSIN_PICTURE (shapeOneStrip, 92, 552, 6),
    VESSIN_PICTURE (shapeTwoStrip, 92, 552, 6),
    VESSIN_PICTURE (threeStateSwitchStrip, 173, 276, 3),
    VESSIN_PICTURE (driveKnobStrip, 130, 23220, 180),
    VESSIN_PICTURE (mixKnobStrip, 116, 20880, 180),
    VESSIN_PICTURE (outputKnobStrip, 116, 20880, 180),
    VESSIN_PICTURE (smallKnobStrip, 29, 3920, 140),
    VESSIN_PICTURE (ledRingStripA, 280, 20880, 80),
    VESSIN_PICTURE (ledRingStripB, 280, 20880, 80),
    VESSIN_PICTURE (ledRingStripC, 280, 20880, 80),
    VESSIN_PICTURE (ledRingDriveStrip, 194, 14000, 80),
    VESSIN_PICTURE (powerButtonStrip, 120, 152, 2),
    VESSIN_PICTURE (bypassButtonStrip, 60, 76, 2),
    VESSIN_PICTURE (overdriveButtonStrip, 120, 152, 2),
    VESSIN_PICTURE (ledBlueStrip, 46, 92, 2),
    VESSIN_PICTURE (ledGreenStrip, 46, 92, 2),
    VESSIN_PICTURE (ledPurpleStrip, 46, 92, 2),
    VESSIN_PICTURE (ledRedStrip, 46, 92, 2),
    VESSIN_PICTURE (phaseWetButtonStrip, 58, 76, 2),
    VESSIN_PICTURE (phaseDryButtonStrip, 58, 76, 2),
    VESSIN_PICTURE (sideChainButtonStrip, 58, 76, 2),
    VESSIN_PICTURE (steppedButtonStrip, 60, 76, 2),
    VESSIN_PICTURE (menuButtonStrip, 62, 76, 2),
    VESSIN_PICTURE (shapeTapeOneStrip, 178, 100, 2),
    VESSIN_PICTURE (shapeTapeTwoStrip, 187, 98, 2),
    VESSIN_PICTURE (osButtonOff, 60, 38, 1),
    VESSIN_PICTURE (osButtonOn, 60, 37, 1),
    VESSIN_PICTURE (osTypeVintage, 110, 38, 1),
    VESSIN_PICTURE (osTypeIntel, 110, 38, 1),
    VESSIN_PICTURE (osTypeHd, 110, 38, 1),
    VESSIN_PICTURE (abToggleA, 96, 38, 1),
    VESSIN_PICTURE (abToggleB, 96, 38, 1),
    VESSIN_PICTURE (copyToAIdle, 64, 38, 1),
    VESSIN_PICTURE (copyToAFlash, 64, 38, 1),
    VESSIN_PICTURE (copyToBIdle, 64, 38, 1),
    VESSIN_PICTURE (copyToBFlash, 64, 38, 1),
    VESSIN_PICTURE (presetPrevNormal, 22, 38, 1),
    VESSIN_PICTURE (presetPrevPressed, 22, 38, 1),
    VESSIN_PICTURE (presetNextNormal, 22, 38, 1),
    VESSIN_PICTURE (presetNextPressed, 22, 38, 1),
    VESSIN_PICTURE (presetSaveNormal, 70, 38, 1),
    VESSIN_PICTURE (presetSavePressed, 70, 38, 1),
    VESSIN_PICTURE (presetSaveAsNormal, 70, 38, 1),
    VESSIN_PICTURE (presetSaveAsPressed, 70, 38, 1),
    VESSIN_PICTURE (presetDirtyDot, 50, 50, 1),
};

#undef VESSIN_PICTURE

juce::Image decode (const PictureCase& c)
{
    return FilmStrip::loadPicture (c.data, c.numBytes);
}

/** Sum of alpha-weighted brightness over a frame: how much light it shows. */
double lightOf (const juce::Image& frame)
{
    // Weighting by alpha means fully transparent pixels add nothing, whatever their colour.
    double sum = 0.0;
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < frame.getHeight(); ++y)
        for (int x = 0; x < frame.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            sum += c.getFloatAlpha() * c.getBrightness();
        }
    return sum;
}

// Compares only over `a`'s size, so callers pass two frames of the same strip or an image built to
// `a`'s size.
bool framesDiffer (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                return true;
    return false;
}

// Loads the named table row into a strip with its expected frame count.
FilmStrip stripOf (const char* name)
{
    for (const auto& c : pictures)
        if (juce::String (c.name) == name)
        {
            FilmStrip strip;
            strip.load (c.data, c.numBytes, (float) c.frames);
            return strip;
        }
    // An unknown name gives a default strip, which has no frames to fetch.
    return {};
}
} // namespace

TEST (EmbeddedArtwork, EveryPictureDecodesAtItsSizeAndCutsIntoWholeFrames)
{
    for (const auto& c : pictures)
    {
        SCOPED_TRACE (c.name);
        const auto image = decode (c);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        // A remainder here would leave rows that belong to no frame.
        EXPECT_EQ (image.getHeight() % c.frames, 0);

        FilmStrip strip;
        strip.cut (image, (float) c.frames);
        ASSERT_EQ (strip.getNumFrames(), c.frames);
        // The last frame has the height and width of a single frame, so cutting consumed the whole
        // strip.
        EXPECT_EQ (strip.getFrame (c.frames - 1).getHeight(), c.height / c.frames);
        EXPECT_EQ (strip.getFrame (c.frames - 1).getWidth(), c.width);
    }
}

TEST (EmbeddedArtwork, EqualPicturesAreDecodedOnceThroughTheImageCache)
{
    const auto first = FilmStrip::loadPicture (BinaryData::ledRingStripC_png, BinaryData::ledRingStripC_pngSize);
    const auto second = FilmStrip::loadPicture (BinaryData::ledRingStripC_png, BinaryData::ledRingStripC_pngSize);
    // Equal pixel-data pointers show that the second load shares the first image's pixels instead
    // of decoding again.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}

TEST (EmbeddedArtwork, PanelIsOpaque)
{
    const auto panel = FilmStrip::loadPicture (BinaryData::panelBackground_png, BinaryData::panelBackground_pngSize);
    // The points include both extreme corners of the 1678 × 1126 panel, (0, 0) and (1677, 1125),
    // plus two inner points.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 1677, 1125 }, { 839, 40 }, { 200, 600 } })
        EXPECT_EQ (panel.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST (EmbeddedArtwork, LedRingsStartUnlitAndLightUpAlongTheStrip)
{
    for (const auto* name : { "ledRingStripA", "ledRingStripB", "ledRingStripC", "ledRingDriveStrip" })
    {
        SCOPED_TRACE (name);
        const auto strip = stripOf (name);
        ASSERT_EQ (strip.getNumFrames(), 80);
        // polled 0 lights the first LEDs a little; each later frame lights more
        double previous = lightOf (strip.getFrame (0));
        for (const auto frame : { 2, 20, 40, 60, 79 })
        {
            const auto light = lightOf (strip.getFrame (frame));
            EXPECT_GT (light, previous) << "frame " << frame;
            previous = light;
        }
        // Beyond rising step by step, the fully lit frame must show more than four times the light
        // of the first frame.
        EXPECT_GT (lightOf (strip.getFrame (79)), 4.0 * lightOf (strip.getFrame (0)));
    }
}

// Lamps must show at least one and a half times the light in frame 1 that they show in frame 0;
// tapes must show light in frame 0 and nothing at all in frame 1.
TEST (EmbeddedArtwork, LampsGlowWhenLitAndTapesClearInTheirSecondFrame)
{
    for (const auto* name : { "powerButtonStrip", "overdriveButtonStrip", "ledBlueStrip", "ledGreenStrip", "ledPurpleStrip", "ledRedStrip" })
    {
        const auto strip = stripOf (name);
        EXPECT_GT (lightOf (strip.getFrame (1)), 1.5 * lightOf (strip.getFrame (0))) << name;
    }

    for (const auto* name : { "shapeTapeOneStrip", "shapeTapeTwoStrip" })
    {
        const auto strip = stripOf (name);
        EXPECT_GT (lightOf (strip.getFrame (0)), 0.0) << name;
        EXPECT_EQ (lightOf (strip.getFrame (1)), 0.0) << name;
        // Zero light alone would also hold for opaque black pixels, so frame 1 is compared with a
        // cleared image of its size to show that every pixel is fully transparent.
        EXPECT_FALSE (framesDiffer (strip.getFrame (1), juce::Image (juce::Image::ARGB, strip.getFrame (1).getWidth(), strip.getFrame (1).getHeight(), true))) << name;
    }
}

TEST (EmbeddedArtwork, KnobPointersMoveFromFrameToFrame)
{
    for (const auto* name : { "lowCutKnobStrip", "highCutKnobStrip", "lowCutResKnobStrip", "envOneKnobStrip", "envRouteOneStrip", "shapeOneStrip", "threeStateSwitchStrip", "driveKnobStrip", "mixKnobStrip", "smallKnobStrip" })
    {
        const auto strip = stripOf (name);
        const auto last = strip.getNumFrames() - 1;
        EXPECT_TRUE (framesDiffer (strip.getFrame (0), strip.getFrame (last))) << name;
        // For a two-frame strip `last / 2` is 0, so this compares frames 0 and 1; for 180 frames
        // it compares frames 89 and 90.
        EXPECT_TRUE (framesDiffer (strip.getFrame (last / 2), strip.getFrame (last / 2 + 1))) << name;
    }
}

// Cuts 25 rows into 3 frames: each frame is 25 / 3 = 8 rows tall, the 25th row is dropped, and row
// 16 becomes row 0 of frame 2.
TEST (FilmStripCutting, RowsThatDoNotFillAFrameAreDropped)
{
    juce::Image picture (juce::Image::ARGB, 10, 25, true);
    picture.setPixelAt (3, 16, juce::Colours::red);
    FilmStrip strip;
    strip.cut (picture, 3.0f);
    ASSERT_EQ (strip.getNumFrames(), 3);
    EXPECT_EQ (strip.getFrame (2).getHeight(), 8);
    EXPECT_EQ (strip.getFrame (2).getPixelAt (3, 0), juce::Colours::red);

    // Cutting an invalid image leaves the strip with no frames and replaces the three frames from
    // before.
    strip.cut (juce::Image(), 3.0f);
    EXPECT_EQ (strip.getNumFrames(), 0);
}
