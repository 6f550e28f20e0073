/*
 * Turns random draws and a clock into occasional drift steps, and moves a high-cut frequency by a
 * step.
 */
#include "Drift.h"

#include "DerivedSettings.h"

void Drift::setSource (juce::Random* r, std::function<juce::uint32()> c)
{
    random = r != nullptr ? r : &ownRandom;
    clock = c != nullptr ? std::move (c) : []
    { return juce::Time::getMillisecondCounter(); };
}

std::optional<Drift::Step> Drift::next()
{
    const auto draw = (float) (random->nextInt (200) - 100) / 100.0f / 100.0f;
    const auto direction = random->nextInt() >= 0 ? -1.0f : 0.0f;
    const auto now = clock();

    // A step needs a draw different from the last one and about a second since the last move: a
    // draw of -0.01 waits 970 ms, 0.0099 about 1030 ms.
    if (draw == previousDraw || (double) (now - lastMoveTime) < 1000.0 * (3.0 * draw + 1.0))
        return std::nullopt;

    lastMoveTime = now;
    previousDraw = draw;
    return Step { draw, direction };
}

float Drift::driftedHighCut (float f, const Step& step, float resonance) noexcept
{
    using namespace DerivedSettings;
    return f + step.direction * 0.01f * (resonance - resonanceMinimum) / (resonanceMaximum - resonanceMinimum) * f;
}
