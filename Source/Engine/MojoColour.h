#pragma once

#include "../DSP/SaturationStage.h"
#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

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

    const SaturationStage& getStage (int k) const noexcept { return k == 0 ? driven1 : driven2; }

private:
    void setDrive (float drive);

    SaturationStage driven1, driven2, reference1, reference2;
    juce::AudioBuffer<float> drivenCopy, referenceCopy;
};
