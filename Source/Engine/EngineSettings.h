#pragma once

#include "../ParameterTable.h"

#include <array>

/** The slope selector is ordered 12, 24, 18 dB per octave. */
enum class Slope : int
{
    twelveDb = 0,
    twentyFourDb = 1,
    eighteenDb = 2
};

/** The three kinds of oversampling, in the order of the type selector. */
enum class OversamplingType : int
{
    intelligent = 0, ///< the product's own ×2 ("Intel.")
    vintage = 1, ///< the framework's half-band ×2
    hd = 2 ///< the framework's half-band ×8 (×4 at 88.2 and 96 kHz)
};

/** The parameter values of one block as the audio thread read them, in the order of Param. */
using ParameterValues = std::array<float, ParameterTable::numParameters>;

/**
    The settings one processed block runs with: every parameter value in its own unit and type,
    read once at the top of the block. The engine's sections compare it with the previous block's
    settings and recompute their coefficients only when their inputs changed.
*/
struct EngineSettings
{
    struct CutFilter
    {
        float frequency = 0.0f; ///< Hz as set (the high cut limited to the control's top)
        bool on = true;
        float slopeSelector = 0.0f; ///< the raw selector value: 0, 1, 2 (12, 24, 18 dB)
        float resonance = 0.707f;

        Slope slope() const noexcept { return (Slope) (int) slopeSelector; }
    };

    struct Band
    {
        float frequency = 20.0f; ///< Hz
        bool on = false;
        int curve = 3; ///< 0 Notch-3 … 5 Peak-3
        bool bell = true; ///< bell, else band-pass
        int range = 0; ///< ×1, ×10, ×100
        bool rangeOn = false;
    };

    struct Follower
    {
        bool on = false;
        bool followsAlternative = false; ///< follower 1: band 1 instead of the low cut; follower 2: the high cut instead of band 2
        float attack = 0.0f, release = 0.0f; ///< the controls' values (the attack runs backwards)
        float amount = 0.0f; ///< -1 … 1
        float speed = 0.0015f; ///< seconds off the ramp base
        float levelDb = 0.0f; ///< detector trim
    };

    CutFilter lowCut, highCut;
    Band bandOne, bandTwo;
    Follower followerOne, followerTwo;
    bool stepped = false, mu = false, sideChain = false;

    bool effectOn = true;
    float dryShare = 0.0f; ///< the mix control: 0 all wet, 1 all dry
    float outputDb = 0.0f;
    bool dryPolarityFlipped = false, wetPolarityFlipped = false;

    float drive = 0.0f; ///< 0 … 1
    bool driveAfterFilters = false, overdrive = false;

    bool oversampling = false;
    float oversamplingSelector = 1.0f; ///< the raw type selector value

    float wetDelayMs = 0.0f;
    bool delayOnDryPath = false;

    OversamplingType oversamplingType() const noexcept { return (OversamplingType) (int) oversamplingSelector; }

    /** The typed settings of a set of parameter values; the high cut is limited to the
        control's top at the current sample rate. */
    static EngineSettings fromValues (const ParameterValues& values, float highCutUpperLimit) noexcept;
};
