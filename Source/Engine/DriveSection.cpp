#include "DriveSection.h"

#include "StageRendering.h"

using namespace DerivedSettings;

DriveSection::DriveSection (int numChannels)
{
    for (auto& module : tamsk)
        module = std::make_unique<TamskModule> (numChannels, 0, 0);
}

void DriveSection::configureTamskModule (TamskModule& m, int index, float drive, float mix)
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
    m.parameterChanged (TamskModule::paramInputSatLogic, 1.0f);
    m.parameterChanged (TamskModule::paramPhaseFlipButton, s.phase);
    m.parameterChanged (TamskModule::paramRevButton, 1.0f);
    m.parameterChanged (TamskModule::paramSatOrderButton, s.satorder);
    m.parameterChanged (TamskModule::paramLpButton, 0.0f);
    m.parameterChanged (TamskModule::paramHpButton, s.hpbtn);
    m.parameterChanged (TamskModule::paramDIHighpassSlider, 71.0f);
    m.parameterChanged (TamskModule::paramHighShelfButton, 1.0f);
    m.parameterChanged (TamskModule::paramLowShelfButton, 0.0f);
    m.parameterChanged (TamskModule::paramHighpassShelfingFreq, s.hpfreq);
    m.parameterChanged (TamskModule::paramHighpassShelfingGain, s.hpgain);
    m.parameterChanged (TamskModule::paramSecondShelfingFilterButton, 1.0f);
    m.parameterChanged (TamskModule::paramSecondShelfingFilterFreq, 5000.0f);
    m.parameterChanged (TamskModule::paramSecondShelfingFilterGain, s.sechpgain);
    m.parameterChanged (TamskModule::paramSaturation, s.classAB);
    m.parameterChanged (TamskModule::paramTrimSlider, s.trim);
    m.parameterChanged (TamskModule::paramOutputGain, s.outvol);
    m.parameterChanged (TamskModule::paramMixKnob, mix);

    if (index == 3)
        m.parameterChanged (TamskModule::paramMidSideSlider, 2.0f);
}

void DriveSection::configureDravikModule (DravikModule& m, float drive)
{
    const auto moduleDrive = compressorModuleDrive (drive);
    m.parameterChanged (DravikModule::paramLinkUnlinkButton, 1.0f);
    m.parameterChanged (DravikModule::paramReleaseTime, moduleDrive.releaseSeconds);
    m.parameterChanged (DravikModule::paramAttackTime, moduleDrive.attackSeconds);
    m.parameterChanged (DravikModule::paramKnee, moduleDrive.kneeDb);
    m.parameterChanged (DravikModule::paramRatio, 20.0f);
    m.parameterChanged (DravikModule::paramThreshold, -50.0f);
    m.parameterChanged (DravikModule::paramInputGain, (float) std::pow (10.0, 0.6));
    m.parameterChanged (DravikModule::paramInClassSlider, 2.0f);
    m.parameterChanged (DravikModule::paramOutputGain, (float) std::pow (10.0, 0.82));
    m.parameterChanged (DravikModule::paramOutClassSlider, 1.0f);
    m.parameterChanged (DravikModule::paramMasterGain, (float) std::pow (10.0, -0.385));
    m.parameterChanged (DravikModule::paramClipperSlider, 0.0f);
    m.parameterChanged (DravikModule::paramMix, 0.0f);
}

void DriveSection::prepare (double sampleRate, int blockSize, int inputs, int outputs, const EngineSettings& s)
{
    const auto prepareTamsk = [&] (int index)
    {
        tamsk[(size_t) index]->prepareToPlay (sampleRate, blockSize, outputs, 0);
        configureTamskModule (*tamsk[(size_t) index], index, s.drive, s.dryShare);
    };

    prepareTamsk (0);
    dravik.prepare (sampleRate, blockSize, inputs, outputs);
    configureDravikModule (dravik, s.drive);
    prepareTamsk (1);
    prepareTamsk (2);
    prepareTamsk (3);

    saturationContext.setSampleRate (sampleRate);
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
    dravik.parameterChanged (DravikModule::paramReleaseTime, moduleDrive.releaseSeconds);
    dravik.parameterChanged (DravikModule::paramAttackTime, moduleDrive.attackSeconds);
    dravik.parameterChanged (DravikModule::paramKnee, moduleDrive.kneeDb);
    tamsk[0]->parameterChanged (TamskModule::paramSaturation, colourModuleSaturation (s.drive));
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

        tamsk[0]->processBlock (buffer);
        dravik.processBlock (buffer);

        // three parallel modules on copies of the result, summed with it
        for (int k = 0; k < 3; ++k)
        {
            auto& copy = overdriveCopies[k];
            copy.setSize (channels, n, false, false, true);
            copy.makeCopyOf (buffer, true);
            tamsk[(size_t) k + 1]->processBlock (copy);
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
