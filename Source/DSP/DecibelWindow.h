#pragma once

#include <cmath>
#include <limits>

/** A band of decibels as the compressor module's level tests see a level: toDecibels (level)
    against the band's edges. Away from the edges a level's place follows from comparing the level
    with the edges' own levels, without a logarithm. Within 0.01 % of an edge (about 0.001 dB,
    many times the logarithm's rounding), and for a level with no number, only the logarithm can
    tell: such a level is reported at an edge, for the caller's own test.

    Edges the level comparison cannot stand for (at or below -99 dB, where toDecibels floors its
    result, or from 700 dB up) leave every level at an edge. */
class DecibelWindow
{
public:
    /** Where a level lies against the band. */
    enum class Place
    {
        below,
        inside,
        above,
        atEdge
    };

    /** A window that leaves every level at an edge. */
    DecibelWindow() = default;

    /** The band from lowDb to highDb. */
    DecibelWindow (double lowDb, double highDb) noexcept
    {
        if (! (lowDb > -99.0 && highDb < 700.0 && lowDb <= highDb))
            return;

        const auto low = std::pow (10.0, lowDb / 20.0), high = std::pow (10.0, highDb / 20.0);
        belowLow = (float) (low * (1.0 - margin));
        aboveLow = (float) (low * (1.0 + margin));
        belowHigh = (float) (high * (1.0 - margin));
        aboveHigh = (float) (high * (1.0 + margin));
    }

    /** 20·log10 of a gain, -100 dB at and below 1e-5, as the module's tests take it. */
    static float toDecibels (float gain) noexcept
    {
        if (! (gain > 0.0f))
            return -100.0f;
        const auto decibels = 20.0f * std::log10 (gain);
        return decibels < -100.0f ? -100.0f : decibels;
    }

    bool isBelow (float level) const noexcept { return level <= belowLow; }
    bool isInside (float level) const noexcept { return (level >= aboveLow) & (level <= belowHigh); }
    bool isAbove (float level) const noexcept { return level >= aboveHigh; }
    bool isAtEdge (float level) const noexcept { return ! (isBelow (level) | isInside (level) | isAbove (level)); }

    Place place (float level) const noexcept
    {
        return isBelow (level) ? Place::below : (isInside (level) ? Place::inside : (isAbove (level) ? Place::above : Place::atEdge));
    }

private:
    static constexpr double margin = 1.0e-4;
    static constexpr float noLevel = std::numeric_limits<float>::quiet_NaN();

    // the edges' levels, rounded to floats: a shift of 6e-8 at most, well within the margin
    float belowLow = noLevel, aboveLow = noLevel, belowHigh = noLevel, aboveHigh = noLevel;
};
