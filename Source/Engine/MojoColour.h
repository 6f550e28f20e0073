#pragma once

#include "../DSP/Selk.h"
#include "../DSP/Stk.h"
#include "EngineSettings.h"

#include <JuceHeader.h>

/**
    The mojo: two pairs of saturation stages on copies of the signal, one pair's blends rising
    with the drive, the other fixed; only their difference is added, so the pair adds just the
    harmonics the drive brings beyond the reference.
*/
class MojoColour
{
public:
    MojoColour();

    void prepare (int sampleRate, int maximumBlockSize, int numChannels, const EngineSettings& settings);

    /** Follows a changed drive. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Moves the drive-dependent pair's blends by a drift draw. */
    void applyDrift (float draw, float drive);

    void process (juce::AudioBuffer<float>& buffer);

    const Selk& getStage (int k) const noexcept { return k == 0 ? driven1 : driven2; }

private:
    void setDrive (float drive);

    stk::Stk saturationContext;
    Selk driven1 { saturationContext }, driven2 { saturationContext }, reference1 { saturationContext }, reference2 { saturationContext };
    juce::AudioBuffer<float> drivenCopy, referenceCopy;
};
