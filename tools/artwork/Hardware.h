#pragma once

#include "Canvas.h"

namespace artwork
{
/** Knob pointers turn over 300 degrees, from 150 degrees anticlockwise of twelve o'clock. */
constexpr double knobStartAngle = -150.0;
constexpr double knobTravel = 300.0;

/** Knob angle in degrees (0 = twelve o'clock) for a position in 0 … 1. */
constexpr double knobAngle (double position) { return knobStartAngle + knobTravel * position; }

/** A soft shadow under a round part, lit from the top left. */
void drawRoundShadow (cairo_t* cr, double cx, double cy, double radius, double spread, double alpha);

/** The large black filter knob: knurled skirt, satin cap and a white line pointer. */
void drawBlackKnob (cairo_t* cr, double cx, double cy, double radius, double angle);

enum class Pointer
{
    dot,
    line
};

/** A machined aluminium knob with a spun cap and a dot or line pointer. */
void drawSilverKnob (cairo_t* cr, double cx, double cy, double radius, double angle, Pointer pointer);

/** A black pointer ("chicken head") knob for selectors. */
void drawPointerKnob (cairo_t* cr, double cx, double cy, double radius, double angle);

/** A round jewel lamp in a chrome bezel; lit lamps glow beyond the lens. */
void drawLamp (cairo_t* cr, double cx, double cy, double radius, const Colour& colour, bool lit);

/** A recessed slot with a chrome ball at ballX (the slide switches). */
void drawSlideSwitch (cairo_t* cr, double x, double y, double w, double h, double ballX);

/** A single LED of a ring: brightness 0 = unlit lens, 1 = fully lit with halo. */
void drawLed (cairo_t* cr, double cx, double cy, double radius, const Colour& colour, double brightness);

/** Fills a disc with a colour that depends on the angle around it (conic shading). */
void fillConic (cairo_t* cr, double cx, double cy, double radius, const std::function<Colour (double degrees)>& colourAt);
} // namespace artwork
