/*
 * Holds the four filter frequencies' control values (bases) and one linear smoother per filter.
 * prepare records the rate and high cut start, then snapAll starts every smoother at its control;
 * update sets targets for controls that changed and snaps everything again when a follower's
 * switch, routing or speed or Mu changes. next is called once per filter per block to step a
 * smoother and publish its value.
 */
#include "FilterFrequencies.h"

#include "DerivedSettings.h"

void FilterFrequencies::prepare (int rate, const EngineSettings& s, float highCutStart)
{
    sampleRate = rate;
    highCutControl = highCutStart;
    bases[lowCut] = s.lowCut.frequency;
    bases[highCut] = highCutStart;
    bases[bandOne] = s.bandOne.frequency;
    bases[bandTwo] = s.bandTwo.frequency;
    snapAll (s);
}

void FilterFrequencies::setControl (Index i, float frequency, bool jump)
{
    // A jump sets current and target together so the filter moves at once; otherwise it glides
    // over the current ramp. The base is stored either way, so the followers modulate around the
    // new control.
    if (jump)
        smoothers[(size_t) i].setCurrentAndTargetValue (frequency);
    else
        smoothers[(size_t) i].setTargetValue (frequency);
    bases[(size_t) i] = frequency;
}

void FilterFrequencies::update (const EngineSettings& previous, const EngineSettings& s)
{
    // in stepped mode the low and high cut jump to a new frequency, the bands always glide
    if (s.lowCut.frequency != previous.lowCut.frequency || s.stepped != previous.stepped)
        setControl (lowCut, s.lowCut.frequency, s.stepped);
    if (s.highCut.frequency != previous.highCut.frequency)
    {
        // Kept so a later snapAll restarts the high cut from the latest control rather than the
        // prepared start.
        highCutControl = s.highCut.frequency;
        setControl (highCut, highCutControl, s.stepped);
    }
    if (s.bandOne.frequency != previous.bandOne.frequency || s.bandOne.range != previous.bandOne.range)
        setControl (bandOne, s.bandOne.frequency, false);
    if (s.bandTwo.frequency != previous.bandTwo.frequency || s.bandTwo.range != previous.bandTwo.range)
        setControl (bandTwo, s.bandTwo.frequency, false);

    // a follower switched, re-routed or sped up: every smoother starts again from its control
    const auto followerChanged = [] (const EngineSettings::Follower& a, const EngineSettings::Follower& b)
    { return a.on != b.on || a.followsAlternative != b.followsAlternative || a.speed != b.speed; };

    if (followerChanged (previous.followerOne, s.followerOne) || followerChanged (previous.followerTwo, s.followerTwo) || previous.mu != s.mu)
        snapAll (s);
}

void FilterFrequencies::snapAll (const EngineSettings& s)
{
    const auto ramps = DerivedSettings::smootherRamps (sampleRate, s.followerOne.on, s.followerOne.followsAlternative, s.followerTwo.on, s.followerTwo.followsAlternative, s.mu, s.followerOne.speed, s.followerTwo.speed);
    const std::array<int, numFrequencies> lengths { ramps.lowCut, ramps.highCut, ramps.bandOne, ramps.bandTwo };
    const std::array<float, numFrequencies> controls { s.lowCut.frequency, highCutControl, s.bandOne.frequency, s.bandTwo.frequency };

    for (size_t i = 0; i < smoothers.size(); ++i)
    {
        // reset sets the ramp length in steps, and setting current and target together cancels any
        // glide in progress.
        smoothers[i].reset (lengths[i]);
        smoothers[i].setCurrentAndTargetValue (controls[i]);
        rampLengths[i] = lengths[i];
    }
}

float FilterFrequencies::next (Index i) noexcept
{
    const auto f = smoothers[(size_t) i].getNextValue();
    // A relaxed store is enough because readers only display the value.
    smoothed[(size_t) i].store (f, std::memory_order_relaxed);
    return f;
}
