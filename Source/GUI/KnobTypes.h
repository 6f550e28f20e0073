#pragma once

/** Selects the film strip of a knob look or LED ring, and for a ring the value it polls.
    Each look-and-feel reads the number its own way (a filter knob's type 1 is the band 1
    strip, a ring's type 1 is the high-cut ring), so the values carry no single meaning. */
enum KnobTypes : int
{
    KnobType0 = 0,
    KnobType1 = 1,
    KnobType2 = 2,
    KnobType3 = 3,
    KnobType4 = 4
};
