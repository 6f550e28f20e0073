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

    s.lowCut = { value (Param::lcut), on (Param::lconoff), value (Param::lcslope), value (Param::lcutres) };
    s.highCut = { std::min (value (Param::hcut), highCutUpperLimit), on (Param::hconoff), value (Param::hcslope), value (Param::hcutres) };

    s.bandOne = { value (Param::np1), on (Param::rio1), (int) value (Param::np1st), on (Param::peaktype1), (int) value (Param::range1), on (Param::range1sw) };
    s.bandTwo = { value (Param::np2), on (Param::rio2), (int) value (Param::np2st), on (Param::peaktype2), (int) value (Param::range2), on (Param::range2sw) };

    s.followerOne = { on (Param::env1onoff), on (Param::envsw), value (Param::attack), value (Param::release), value (Param::amount), value (Param::envsp1), value (Param::envtunelowcut) };
    s.followerTwo = { on (Param::env2onoff), on (Param::envsw2), value (Param::attack2), value (Param::release2), value (Param::amount2), value (Param::envsp2), value (Param::envtunehighcut) };

    s.stepped = on (Param::stepped);
    s.mu = on (Param::mubtn);
    s.sideChain = on (Param::sidechain);

    s.effectOn = value (Param::onoff) > 0.5f;
    s.dryShare = value (Param::mix);
    s.outputDb = value (Param::moutvol);
    s.dryPolarityFlipped = on (Param::dphase);
    s.wetPolarityFlipped = on (Param::wphase);

    s.drive = value (Param::drive);
    s.driveAfterFilters = value (Param::drvpos) >= 0.5f;
    s.overdrive = on (Param::overdrv);

    s.oversampling = value (Param::x2) >= 0.5f;
    s.oversamplingSelector = value (Param::oversampletype);

    s.wetDelayMs = value (Param::wetdly);
    s.delayOnDryPath = value (Param::delaypos) > 0.5f;

    return s;
}
