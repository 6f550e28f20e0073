/*
 * Look for the drive knob: a 180-frame strip drawn at full width, centred at height / 2.4, with a
 * fading value box.
 */
#include "DriveKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 180.0f, 1.0, 0.5, 2.4, 1.0, 1.0, 0.75, 0.2, 0.5, 0.9, 0.16, FilmStripKnobStyle::ValueBox::hoverFade };

DriveKnobLAF::DriveKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::driveKnobStrip_png, BinaryData::driveKnobStrip_pngSize } })
{
}
