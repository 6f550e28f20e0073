/*
 * Builds the typed per-block settings from the raw parameter array, reading each value by its
 * Param index.
 */
#include "EngineSettings.h"

#include <algorithm>

EngineSettings EngineSettings::fromValues (const ParameterValues& v, float highCutUpperLimit) noexcept
{
    const auto value = [&v] (Param p)
    { return v[(size_t) p]; };
    // switches are stored as 0 or 1; anything but 0 is on
    const auto on = [&v] (Param p)
    { return v[(size_t) p] != 0.0f; };

    EngineSettings s;

    s.lowCut = { value (Param::lowCutFrequency), on (Param::lowCutOn), value (Param::lowCutSlope), value (Param::lowCutResonance) };
    // Only the high cut's frequency is capped, at the limit the caller passes for the current
    // rate; 22000 set against a limit of 20000 becomes 20000.
    s.highCut = { std::min (value (Param::highCutFrequency), highCutUpperLimit), on (Param::highCutOn), value (Param::highCutSlope), value (Param::highCutResonance) };

    // Curve and range are truncated toward zero, so a selector value of 2.7 reads as 2.
    s.bandOne = { value (Param::bandOneFrequency), on (Param::bandOneOn), (int) value (Param::bandOneCurve), on (Param::bandOnePeakType), (int) value (Param::bandOneRange), on (Param::bandOneRangeOn) };
    s.bandTwo = { value (Param::bandTwoFrequency), on (Param::bandTwoOn), (int) value (Param::bandTwoCurve), on (Param::bandTwoPeakType), (int) value (Param::bandTwoRange), on (Param::bandTwoRangeOn) };

    s.followerOne = { on (Param::followerOneOn), on (Param::followerOneRoute), value (Param::followerOneAttack), value (Param::followerOneRelease), value (Param::followerOneAmount), value (Param::followerOneSpeed), value (Param::followerOneLevel) };
    s.followerTwo = { on (Param::followerTwoOn), on (Param::followerTwoRoute), value (Param::followerTwoAttack), value (Param::followerTwoRelease), value (Param::followerTwoAmount), value (Param::followerTwoSpeed), value (Param::followerTwoLevel) };

    s.stepped = on (Param::stepped);
    s.mu = on (Param::mu);
    s.sideChain = on (Param::sideChain);

    // Unlike the switches read with on(), effectOn and delayOnDryPath need a value above 0.5, so
    // 0.5 itself reads as off.
    s.effectOn = value (Param::effectOn) > 0.5f;
    s.dryShare = value (Param::mix);
    s.outputDb = value (Param::outputLevel);
    s.dryPolarityFlipped = on (Param::dryPolarity);
    s.wetPolarityFlipped = on (Param::wetPolarity);

    s.drive = value (Param::drive);
    // Drive position and oversampling need at least 0.5, so exactly 0.5 reads as on here.
    s.driveAfterFilters = value (Param::drivePosition) >= 0.5f;
    s.overdrive = on (Param::overdrive);

    s.oversampling = value (Param::oversampling) >= 0.5f;
    s.oversamplingSelector = value (Param::oversamplingType);

    s.wetDelayMs = value (Param::wetDelay);
    s.delayOnDryPath = value (Param::delayPosition) > 0.5f;

    return s;
}
