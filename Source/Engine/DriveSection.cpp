#include "DriveSection.h"

#include "StageRendering.h"

using namespace DerivedSettings;

DriveSection::DriveSection (int numChannels)
{
    for (auto& module : tamsk)
        module = std::make_unique<ColourModule>();
}

void DriveSection::configureColourModule (ColourModule& m, int index, float drive, float mix)
{
    // the four colour modules differ in these settings; every other one keeps the module default
    struct Settings
    {
        float phase, satorder, hpbtn, hpfreq, hpgain, sechpgain, classAB, trim, outvol;
    };

    const Settings settings[4] = {
        { 1, 1, 1, 361, moduleGain (0.74), moduleGain (0.0), colourModuleSaturation (drive), (float) std::pow (10.0, 0.6), (float) std::pow (10.0, -0.934) },
        { 0, 0, 0, 150, moduleGain (9.05), moduleGain (10.0), 0.978f, (float) std::pow (10.0, 0.6), (float) std::pow (10.0, -1.2) },
        { 1, 0, 0, 150, moduleGain (9.05), moduleGain (6.2), 0.723f, (float) std::pow (10.0, 0.2855), (float) std::pow (10.0, -1.2) },
        { 0, 0, 0, 150, moduleGain (9.05), moduleGain (10.0), 1.5f, (float) std::pow (10.0, 0.296), (float) std::pow (10.0, -1.2) },
    };

    const auto& s = settings[juce::jlimit (0, 3, index)];
    m.parameterChanged (ColourModule::paramInputSatLogic, 1.0f);
    m.parameterChanged (ColourModule::paramPhaseFlipButton, s.phase);
    m.parameterChanged (ColourModule::paramRevButton, 1.0f);
    m.parameterChanged (ColourModule::paramSatOrderButton, s.satorder);
    m.parameterChanged (ColourModule::paramLpButton, 0.0f);
    m.parameterChanged (ColourModule::paramHpButton, s.hpbtn);
    m.parameterChanged (ColourModule::paramDIHighpassSlider, 71.0f);
    m.parameterChanged (ColourModule::paramHighShelfButton, 1.0f);
    m.parameterChanged (ColourModule::paramLowShelfButton, 0.0f);
    m.parameterChanged (ColourModule::paramHighpassShelfingFreq, s.hpfreq);
    m.parameterChanged (ColourModule::paramHighpassShelfingGain, s.hpgain);
    m.parameterChanged (ColourModule::paramSecondShelfingFilterButton, 1.0f);
    m.parameterChanged (ColourModule::paramSecondShelfingFilterFreq, 5000.0f);
    m.parameterChanged (ColourModule::paramSecondShelfingFilterGain, s.sechpgain);
    m.parameterChanged (ColourModule::paramSaturation, s.classAB);
    m.parameterChanged (ColourModule::paramTrimSlider, s.trim);
    m.parameterChanged (ColourModule::paramOutputGain, s.outvol);
    m.parameterChanged (ColourModule::paramMixKnob, mix);

    if (index == 3)
        m.parameterChanged (ColourModule::paramMidSideSlider, 2.0f);
}

void DriveSection::configureCompressorModule (CompressorModule& m, float drive)
{
    const auto moduleDrive = compressorModuleDrive (drive);
    m.parameterChanged (CompressorModule::paramLinkUnlinkButton, 1.0f);
    m.parameterChanged (CompressorModule::paramReleaseTime, moduleDrive.releaseSeconds);
    m.parameterChanged (CompressorModule::paramAttackTime, moduleDrive.attackSeconds);
    m.parameterChanged (CompressorModule::paramKnee, moduleDrive.kneeDb);
    m.parameterChanged (CompressorModule::paramRatio, 20.0f);
    m.parameterChanged (CompressorModule::paramThreshold, -50.0f);
    m.parameterChanged (CompressorModule::paramInputGain, (float) std::pow (10.0, 0.6));
    m.parameterChanged (CompressorModule::paramInClassSlider, 2.0f);
    m.parameterChanged (CompressorModule::paramOutputGain, (float) std::pow (10.0, 0.82));
    m.parameterChanged (CompressorModule::paramOutClassSlider, 1.0f);
    m.parameterChanged (CompressorModule::paramMasterGain, (float) std::pow (10.0, -0.385));
    m.parameterChanged (CompressorModule::paramClipperSlider, 0.0f);
    m.parameterChanged (CompressorModule::paramMix, 0.0f);
}

void DriveSection::prepare (double sampleRate, int blockSize, int inputs, int outputs, const EngineSettings& s)
{
    const auto prepareTamsk = [&] (int index)
    {
        tamsk[(size_t) index]->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, outputs) });
        configureColourModule (*tamsk[(size_t) index], index, s.drive, s.dryShare);
    };

    prepareTamsk (0);
    dravik.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (inputs, outputs) });
    configureCompressorModule (dravik, s.drive);
    prepareTamsk (1);
    prepareTamsk (2);
    prepareTamsk (3);

    for (auto* stage : stages)
        stage->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, outputs) });
    setStageAmounts (s.drive, 1.0f);
    compensation.reset ((int) std::floor (0.1 * sampleRate));
    compensation.setCurrentAndTargetValue (0.0f);

    for (auto& b : overdriveCopies)
        b.setSize (juce::jmax (1, inputs, outputs), blockSize, false, true, false);
}

void DriveSection::update (const EngineSettings& previous, const EngineSettings& s)
{
    if (s.drive == previous.drive)
        return;

    setStageAmounts (s.drive, 1.0f);
    const auto moduleDrive = compressorModuleDrive (s.drive);
    dravik.parameterChanged (CompressorModule::paramReleaseTime, moduleDrive.releaseSeconds);
    dravik.parameterChanged (CompressorModule::paramAttackTime, moduleDrive.attackSeconds);
    dravik.parameterChanged (CompressorModule::paramKnee, moduleDrive.kneeDb);
    tamsk[0]->parameterChanged (ColourModule::paramSaturation, colourModuleSaturation (s.drive));
}

void DriveSection::setStageAmounts (float drive, float factor)
{
    for (size_t k = 0; k < stages.size(); ++k)
        stages[k]->setAmount (driveStageAmount ((int) k, drive) * factor);
}

void DriveSection::applyDrift (float factor, float drive)
{
    setStageAmounts (drive, factor);
    dravik.setCompressorReleaseTime (factor * (dravik.releaseTime.load() * 1000.0f));
}

void DriveSection::setDriftSource (juce::Random& random, std::function<juce::uint32()> clock)
{
    for (auto& module : tamsk)
    {
        module->getDriftSource().setRandom (random);
        module->getDriftSource().setClock (clock);
    }
    dravik.getDriftSource().setRandom (random);
    dravik.getDriftSource().setClock (clock);
    dravik.setRandomSeed (random.nextInt64());
}

void DriveSection::process (const EngineSettings& s, juce::AudioBuffer<float>& buffer)
{
    if (s.overdrive)
    {
        const auto n = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();

        tamsk[0]->process (buffer);
        dravik.process (buffer);

        // three parallel modules on copies of the result, summed with it
        for (int k = 0; k < 3; ++k)
        {
            auto& copy = overdriveCopies[k];
            copy.setSize (channels, n, false, false, true);
            copy.makeCopyOf (buffer, true);
            tamsk[(size_t) k + 1]->process (copy);
        }

        for (int k = 0; k < 3; ++k)
            for (int ch = 0; ch < channels; ++ch)
                buffer.addFrom (ch, 0, overdriveCopies[k], ch, 0, n);
    }

    processStages (buffer);
}

void DriveSection::processStages (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();

    const auto level = [&buffer, n, channels]
    {
        float sum = 0.0f;
        if (! buffer.hasBeenCleared())
            for (int ch = 0; ch < channels; ++ch)
                sum += buffer.getRMSLevel (ch, 0, n);
        return sum;
    };

    const auto inLevel = level();
    StageRendering::stateless ({ &drive1, &drive2, &drive3, &drive4, &drive5, &drive6 }, juce::dsp::AudioBlock<float> (buffer));
    const auto outLevel = level();

    // loudness compensation: rises over 100 ms, falls at once
    const auto previousGain = compensation.getCurrentValue();
    compensation.skip (n);
    if (inLevel > 0.0f && outLevel > 0.0f)
    {
        const auto r = inLevel / outLevel;
        if (r > compensation.getCurrentValue())
            compensation.setTargetValue (r);
        else
            compensation.setCurrentAndTargetValue (r);
    }

    const auto gain = compensation.getCurrentValue();
    if (previousGain == gain)
        buffer.applyGain (gain);
    else
        buffer.applyGainRamp (0, n, previousGain, gain);
}
