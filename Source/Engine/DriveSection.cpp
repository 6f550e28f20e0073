/*
 * Drives a block in place. With overdrive on, colour module 0 and the compressor module run in
 * series on the buffer, modules 1 to 3 process three copies of that result, and the copies are
 * added back. The six saturation stages always run last, with a gain that pulls the summed RMS
 * level after them back toward the level before. prepare must come first; update resets the stage
 * blends to a factor of 1, so a drift factor from applyDrift holds only until the drive next
 * changes.
 */
#include "DriveSection.h"

#include "../DSP/OutputGain.h"
#include "../DSP/StageRendering.h"
#include "../DSP/VectorDispatch.h"

#include <algorithm>
#include <iterator>

using namespace DerivedSettings;

namespace
{
// The sum of the channels' RMS levels, each taken as AudioBuffer::getRMSLevel takes it: a float
// square added to a double sum, sample after sample. Two channels' sums run in one loop, so that
// their chains of additions overlap.
float sumOfRMSLevels (const juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    // An empty block or one flagged cleared gives 0, which processStages takes as no level and so
    // leaves its gain alone.
    if (n <= 0 || buffer.hasBeenCleared())
        return 0.0f;

    const auto level = [n] (double sumOfSquares) { return static_cast<float> (std::sqrt (sumOfSquares / n)); };
    float sum = 0.0f;
    for (int ch = 0; ch < channels; ch += 2)
    {
        const auto* one = buffer.getReadPointer (ch);
        // With an odd channel count the last pass reads one channel twice but adds only its first
        // level; three channels give passes (0,1) and (2,2).
        const auto* two = buffer.getReadPointer (ch + 1 < channels ? ch + 1 : ch);
        double sumOne = 0.0, sumTwo = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto a = one[i], b = two[i];
            sumOne += a * a;
            sumTwo += b * b;
        }
        sum += level (sumOne);
        if (ch + 1 < channels)
            sum += level (sumTwo);
    }
    return sum;
}

// sum += a, then += b, then += c: the three sums of adding the buffers in turn, in one pass
VESSIN_DISPATCHED
void addThree (float* sum, const float* a, const float* b, const float* c, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        sum[i] = ((sum[i] + a[i]) + b[i]) + c[i];
}
} // namespace

DriveSection::DriveSection()
{
    for (auto& module : tamsk)
        module = std::make_unique<ColourModule>();
}

ColourModule::Settings DriveSection::colourModuleSettings (int index, float drive, float mix)
{
    // what the four modules share; every setting not named here keeps the module default
    ColourModule::Settings shared;
    shared.inputSatLogic = true;
    shared.reversedDIFilter = true;
    shared.diLowpassOn = false;
    shared.diHighpass = 71.0f;
    shared.highBandOn = true;
    shared.secondBandOn = true;
    shared.secondBandFrequency = 5000.0f;
    shared.mix = mix;

    // Copies the shared settings and overrides the ten fields that differ per module, so each
    // entry below is read positionally against this parameter list.
    const auto module = [&shared] (bool invertPolarity, bool saturatorFirst, bool diHighpassOn, float highBandFrequency, float highBandGain, float secondBandGain, float saturation, float trim, float outputGain, ColourModule::MidSide midSide)
    {
        auto s = shared;
        s.invertPolarity = invertPolarity;
        s.saturatorFirst = saturatorFirst;
        s.diHighpassOn = diHighpassOn;
        s.highBandFrequency = highBandFrequency;
        s.highBandGain = highBandGain;
        s.secondBandGain = secondBandGain;
        s.saturation = saturation;
        s.trim = trim;
        s.outputGain = outputGain;
        s.midSide = midSide;
        return s;
    };

    // the fourth module works on the side signal only
    using MidSide = ColourModule::MidSide;
    // Only module 0's saturation follows the drive; modules 1 to 3 use fixed values. An index
    // outside 0 to 3 is clamped below, so 7 gives module 3.
    const ColourModule::Settings modules[4] = {
        module (true, true, true, 361.0f, moduleGain (0.74), moduleGain (0.0), colourModuleSaturation (drive), (float) std::pow (10.0, 0.6), (float) std::pow (10.0, -0.934), MidSide::stereo),
        module (false, false, false, 150.0f, moduleGain (9.05), moduleGain (10.0), 0.978f, (float) std::pow (10.0, 0.6), (float) std::pow (10.0, -1.2), MidSide::stereo),
        module (true, false, false, 150.0f, moduleGain (9.05), moduleGain (6.2), 0.723f, (float) std::pow (10.0, 0.2855), (float) std::pow (10.0, -1.2), MidSide::stereo),
        module (false, false, false, 150.0f, moduleGain (9.05), moduleGain (10.0), 1.5f, (float) std::pow (10.0, 0.296), (float) std::pow (10.0, -1.2), MidSide::sideOnly),
    };

    return modules[juce::jlimit (0, 3, index)];
}

void DriveSection::setCompressorModuleDrive (CompressorModule::Settings& settings, float drive)
{
    // Only release, attack and knee follow the drive, so update can rewrite them on the current
    // settings without touching the fixed fields.
    const auto moduleDrive = compressorModuleDrive (drive);
    settings.releaseSeconds = moduleDrive.releaseSeconds;
    settings.attackSeconds = moduleDrive.attackSeconds;
    settings.kneeDb = moduleDrive.kneeDb;
}

CompressorModule::Settings DriveSection::compressorModuleSettings (float drive)
{
    CompressorModule::Settings s;
    s.linked = true;
    setCompressorModuleDrive (s, drive);
    s.ratio = 20.0f;
    s.thresholdDb = -50.0f;
    s.inputGain = (float) std::pow (10.0, 0.6);
    s.inputClass = CompressorModule::ClassStage::second;
    s.outputGain = (float) std::pow (10.0, 0.82);
    s.outputClass = CompressorModule::ClassStage::first;
    s.masterGain = (float) std::pow (10.0, -0.385);
    s.clipperDb = 0.0f;
    s.clipperReleaseMs = 100.0f;
    s.mix = 0.0f;
    return s;
}

void DriveSection::prepare (double sampleRate, int blockSize, int inputs, int outputs, const EngineSettings& s)
{
    // Each colour module is prepared for the output channel count, the compressor module below for
    // the larger of inputs and outputs, and the stages for at least one channel.
    const auto prepareTamsk = [&] (int index)
    {
        tamsk[(size_t) index]->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (0, outputs) });
        tamsk[(size_t) index]->setSettings (colourModuleSettings (index, s.drive, s.dryShare));
    };

    prepareTamsk (0);
    dravik.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (inputs, outputs) });
    dravik.setSettings (compressorModuleSettings (s.drive));
    prepareTamsk (1);
    prepareTamsk (2);
    prepareTamsk (3);

    for (auto* stage : stages)
        stage->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, outputs) });
    setStageAmounts (s.drive, 1.0f);
    // The ramp lasts floor(0.1·rate) samples, 4410 at 44.1 kHz, and starts at 0: the first block
    // with signal comes out at gain 0 and later blocks rise toward the level ratio.
    compensation.reset ((int) std::floor (0.1 * sampleRate));
    compensation.setCurrentAndTargetValue (0.0f);

    // Sized ahead so that process, which resizes with reallocation avoided, need not allocate
    // while blocks stay within these sizes.
    for (auto& b : overdriveCopies)
        b.setSize (juce::jmax (1, inputs, outputs), blockSize, false, true, false);
}

void DriveSection::update (const EngineSettings& previous, const EngineSettings& s)
{
    if (s.drive == previous.drive)
        return;

    setStageAmounts (s.drive, 1.0f);

    // Settings are read back and only their drive-dependent fields replaced, keeping the fixed
    // values prepare set.
    auto compressorSettings = dravik.getSettings();
    setCompressorModuleDrive (compressorSettings, s.drive);
    dravik.setSettings (compressorSettings);

    auto colourSettings = tamsk[0]->getSettings();
    colourSettings.saturation = colourModuleSaturation (s.drive);
    tamsk[0]->setSettings (colourSettings);
}

void DriveSection::setStageAmounts (float drive, float factor)
{
    for (size_t k = 0; k < stages.size(); ++k)
        stages[k]->setAmount (driveStageAmount ((int) k, drive) * factor);
}

void DriveSection::applyDrift (float factor, float drive)
{
    setStageAmounts (drive, factor);
    // The release goes in ms: the set release times 1000 times the factor, so 0.2 s and a factor
    // of 0.97 give 194 ms.
    dravik.setCompressorReleaseTime (factor * (dravik.getSettings().releaseSeconds * 1000.0f));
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
            // makeCopyOf also carries a cleared flag from the buffer into the copy.
            copy.setSize (channels, n, false, false, true);
            copy.makeCopyOf (buffer, true);
        }
        processParallelModules();

        addParallelModules (buffer);
    }

    processStages (buffer);
}

void DriveSection::addParallelModules (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    // The one-pass kernel reads raw samples regardless of cleared flags, so it runs only when
    // neither the buffer nor any copy is flagged cleared.
    const auto anyCleared = buffer.hasBeenCleared() || std::any_of (std::begin (overdriveCopies), std::end (overdriveCopies), [] (const auto& b) { return b.hasBeenCleared(); });
    if (anyCleared)
    {
        // the buffer's own rules for cleared buffers (a copy instead of a sum, nothing from a cleared one)
        for (int k = 0; k < 3; ++k)
            for (int ch = 0; ch < channels; ++ch)
                buffer.addFrom (ch, 0, overdriveCopies[k], ch, 0, n);
        return;
    }

    for (int ch = 0; ch < channels; ++ch)
        addThree (buffer.getWritePointer (ch), overdriveCopies[0].getReadPointer (ch), overdriveCopies[1].getReadPointer (ch), overdriveCopies[2].getReadPointer (ch), n);
}

void DriveSection::processParallelModules()
{
    // each module's steps in its own order; their DI engines run in one loop when it takes them
    ColourModule* started[3];
    DIEngineLoop::Engine engines[3];
    int numStarted = 0;
    // Only modules whose startBlock returns true take part; their engines are packed at the front
    // in module order, so numStarted is 0 to 3.
    for (int k = 0; k < 3; ++k)
    {
        auto& module = *tamsk[(size_t) k + 1];
        if (module.startBlock (overdriveCopies[k]))
        {
            engines[numStarted] = module.getDIEngine();
            started[numStarted++] = &module;
        }
    }

    bool together = false;
    {
        // the modules run their blocks without denormals
        juce::ScopedNoDenormals noDenormals;
        // The returned flag tells whether the engines were run jointly; if not, each started
        // module runs its own engine below before finishing its block.
        together = DIEngineLoop::processTogether (engines, numStarted);
    }

    for (int k = 0; k < numStarted; ++k)
    {
        if (! together)
            started[k]->runDIEngine();
        started[k]->finishBlock();
    }
}

void DriveSection::processStages (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    // Levels are taken right before and after the stages, so the compensation answers only the
    // stages' change in loudness, not the modules'.
    const auto inLevel = sumOfRMSLevels (buffer);
    StageRendering::stateless ({ &drive1, &drive2, &drive3, &drive4, &drive5, &drive6 }, juce::dsp::AudioBlock<float> (buffer));
    const auto outLevel = sumOfRMSLevels (buffer);

    // loudness compensation: rises over 100 ms, falls at once
    const auto previousGain = compensation.getCurrentValue();
    // The smoother advances over the whole block before a new target is set, so a new rise shows
    // only from the next block on.
    compensation.skip (n);
    if (inLevel > 0.0f && outLevel > 0.0f)
    {
        // Stages lifting the summed level from 0.5 to 1.0 give r = 0.5; below the current gain it
        // applies at once, while a ratio above it starts a 100 ms rise.
        const auto r = inLevel / outLevel;
        if (r > compensation.getCurrentValue())
            compensation.setTargetValue (r);
        else
            compensation.setCurrentAndTargetValue (r);
    }

    const auto gain = compensation.getCurrentValue();
    // An unchanged gain takes OutputGain's constant path; otherwise the block ramps linearly from
    // the previous gain to the new one.
    if (previousGain == gain)
        OutputGain::applyGain (buffer, gain);
    else
        buffer.applyGainRamp (0, n, previousGain, gain);
}
