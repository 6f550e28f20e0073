/*
 * Look for the route selector, with a two-frame strip per follower. getFrameIndex gives
 * roundf(position), so positions below 0.5 show frame 0 and positions from 0.5 up show frame 1,
 * like a switch.
 */
#include "EnvRouteKnobLAF.h"

#include <BinaryData.h>

static const FilmStripKnobStyle lookStyle { 2.0f, 1.0, 0.5, 2.0, 1.0, 1.0, 0.75, 0.25, 0.5, 0.9, 0.16, FilmStripKnobStyle::ValueBox::hoverFade };

// types: 0 follower 1, 1 follower 2
EnvRouteKnobLAF::EnvRouteKnobLAF()
    : FilmStripKnobLAF (lookStyle, { { BinaryData::envRouteOneStrip_png, BinaryData::envRouteOneStrip_pngSize }, { BinaryData::envRouteTwoStrip_png, BinaryData::envRouteTwoStrip_pngSize } })
{
}

void EnvRouteKnobLAF::setKnobType (KnobTypes type) { loadStripOfType (type); }
