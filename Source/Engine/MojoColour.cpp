/*
 * Adds to the signal only the difference between two saturated copies of it. One pair of stages
 * has blends that follow the drive, or a drift draw. The other pair stays at the mojo reference
 * blends. prepare sizes the four stages and both copy buffers, then sets the drive; update and
 * applyDrift change only the driven pair. process copies the block twice, runs each copy through
 * its pair, subtracts the reference copy from the driven one and adds the result back.
 */
#include "MojoColour.h"

#include "DerivedSettings.h"
#include "../DSP/StageRendering.h"

using namespace DerivedSettings;

MojoColour::MojoColour()
{
    // Both pairs start at the same reference blends and the second stages share a cascade mode, so
    // the chains differ only once setDrive or applyDrift moves the driven pair.
    driven1.setAmount (mojoReference.first);
    reference1.setAmount (mojoReference.first);
    driven2.setCascadeMode (SaturationStage::stageCascade);
    reference2.setCascadeMode (SaturationStage::stageCascade);
    driven2.setAmount (mojoReference.second);
    reference2.setAmount (mojoReference.second);
}

void MojoColour::prepare (int rate, int blockSize, int numChannels, const EngineSettings& s)
{
    for (auto* stage : { &driven1, &driven2, &reference1, &reference2 })
        stage->prepare ({ (double) rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, numChannels) });
    for (auto* b : { &drivenCopy, &referenceCopy })
        b->setSize (juce::jmax (1, numChannels), blockSize, false, true, false);
    setDrive (s.drive);
}

void MojoColour::update (const EngineSettings& previous, const EngineSettings& s)
{
    if (s.drive != previous.drive)
        setDrive (s.drive);
}

void MojoColour::setDrive (float drive)
{
    const auto amounts = mojoAmounts (drive);
    driven1.setAmount (amounts.first);
    driven2.setAmount (amounts.second);
}

void MojoColour::applyDrift (float draw, float drive)
{
    // The drift scales the reference blend plus the drive's offset by 0.75 * draw + 1: a draw of 0
    // leaves it as it is, a draw of 1 multiplies it by 1.75.
    const auto b = (float) mojoDriveOffset (drive);
    driven1.setAmount ((mojoReference.first + b) * (0.75f * draw + 1.0f));
    driven2.setAmount ((mojoReference.second + b) * (0.75f * draw + 1.0f));
}

void MojoColour::process (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    // makeCopyOf is told to avoid reallocating, so a block no longer than the size set in prepare
    // reuses the copy buffers.
    drivenCopy.makeCopyOf (buffer, true);
    referenceCopy.makeCopyOf (buffer, true);

    // the second stages keep one state for all channels, so they visit the samples interleaved
    StageRendering::stateless ({ &driven1 }, juce::dsp::AudioBlock<float> (drivenCopy));
    StageRendering::stateless ({ &reference1 }, juce::dsp::AudioBlock<float> (referenceCopy));
    SaturationStage::renderInterleavedTogether (driven2, drivenCopy.getArrayOfWritePointers(), reference2, referenceCopy.getArrayOfWritePointers(), channels, n);

    for (int ch = 0; ch < channels; ++ch)
    {
        // Driven minus reference leaves only what the extra drive adds, and addFrom lays that on
        // top of the untouched input.
        juce::FloatVectorOperations::subtract (drivenCopy.getWritePointer (ch), referenceCopy.getReadPointer (ch), n);
        buffer.addFrom (ch, 0, drivenCopy, ch, 0, n);
    }
}
