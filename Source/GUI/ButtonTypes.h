#pragma once

/** The two-frame picture a ButtonsLAF draws. 12 is unused. */
enum ButtonTypes : int
{
    powerButton = 0,
    bypassButton = 1,
    overdriveButton = 2,
    ledBlue = 3,
    ledGreen = 4,
    ledPurple = 5,
    ledRed = 6,
    phaseWetButton = 7,
    phaseDryButton = 8,
    sideChainButton = 9,
    steppedButton = 10,
    menuButton = 11,
    shapeTapeOne = 13,
    shapeTapeTwo = 14
};
