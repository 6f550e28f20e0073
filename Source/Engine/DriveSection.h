#pragma once

#include "../DSP/CompressorModule.h"
#include "../DSP/DriftSource.h"
#include "../DSP/SaturationStage.h"
#include "../DSP/ColourModule.h"
#include "DerivedSettings.h"
#include "EngineSettings.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

/**
    The drive, placed before or after the filters: with overdrive on, the first colour module and
    the compressor module in series, summed with three colour modules in parallel on copies of
    their result; then six saturation stages in series with loudness compensation that rises over
    100 ms and falls at once.
*/
class DriveSection
{
public:
    DriveSection();

    /** Prepares the modules with their fixed settings and sets the stages from the drive. */
    void prepare (double sampleRate, int maximumBlockSize, int numInputChannels, int numOutputChannels, const EngineSettings& settings);

    /** Follows a changed drive. */
    void update (const EngineSettings& previous, const EngineSettings& current);

    /** Scales the stages' blends and the compressor module's release by a drift factor. */
    void applyDrift (float factor, float drive);

    /** The random draws and clock of the modules' own drift. */
    void setDriftSource (juce::Random& random, std::function<juce::uint32()> clock);

    /** Drives a block in place. */
    void process (const EngineSettings& settings, juce::AudioBuffer<float>& buffer);

    /** The settings of the four colour modules (index 0 to 3) and of the compressor module
        for a drive and mix, as prepare applies them. */
    static ColourModule::Settings colourModuleSettings (int index, float drive, float mix);
    static CompressorModule::Settings compressorModuleSettings (float drive);

    const SaturationStage& getDriveStage (int k) const noexcept { return *stages[(size_t) k]; }
    const CompressorModule& getCompressorModule() const noexcept { return dravik; }
    const ColourModule& getColourModule (int k) const noexcept { return *tamsk[(size_t) k]; }

private:
    static void setCompressorModuleDrive (CompressorModule::Settings& settings, float drive);
    void setStageAmounts (float drive, float factor);
    void processParallelModules();
    // the three parallel modules' outputs added to the buffer
    void addParallelModules (juce::AudioBuffer<float>& buffer);
    void processStages (juce::AudioBuffer<float>& buffer);

    std::array<std::unique_ptr<ColourModule>, 4> tamsk;
    CompressorModule dravik;
    juce::AudioBuffer<float> overdriveCopies[3];

    SaturationStage drive1, drive2, drive3,
        drive4, drive5, drive6;
    std::array<SaturationStage*, DerivedSettings::numDriveStages> stages { &drive1, &drive2, &drive3, &drive4, &drive5, &drive6 };
    juce::LinearSmoothedValue<float> compensation;
};
