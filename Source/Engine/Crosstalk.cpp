/*
 * Builds the crosstalk signal. The buffer is copied, the copy is saturated channel by channel and
 * then band-limited by a low-pass followed by a high-pass. The copy is then scaled by a
 * drive-dependent level and added into the mirrored channel. prepare sets the fixed corners and
 * sizes the copy. The level is cached against the drive value it was worked out for.
 */
#include "Crosstalk.h"

#include "DerivedSettings.h"
#include "../DSP/OutputGain.h"
#include "../DSP/StageRendering.h"

Crosstalk::Crosstalk()
{
    stage.setAmount (0.606f);
    lowPass.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
    highPass.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    lowPass.setResonance (0.70710677f);
    highPass.setResonance (0.70710677f);
}

void Crosstalk::prepare (int rate, int blockSize, int numChannels)
{
    // jmax keeps the spec, and so the filter state and the copy buffer, at one channel or more.
    const juce::dsp::ProcessSpec spec { (double) rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, numChannels) };
    stage.prepare (spec);
    lowPass.prepare (spec);
    highPass.prepare (spec);
    // The low-pass corner is capped by the design ceiling: at 22050 Hz the ceiling is 10000 Hz,
    // which replaces 11190, while at 44100 Hz the ceiling is 20000 Hz and 11190 stays.
    lowPass.setCutoffFrequency (juce::jmin (11190.0f, DerivedSettings::designCeiling (rate)));
    highPass.setCutoffFrequency (496.0f);
    copy.setSize (juce::jmax (1, numChannels), blockSize, false, true, false);
}

void Crosstalk::process (const EngineSettings& s, juce::AudioBuffer<float>& buffer)
{
    const auto channels = buffer.getNumChannels();
    // Mono buffers and a band-two range of 0 leave the buffer as it came.
    if (channels < 2 || s.bandTwo.range == 0)
        return;

    const auto n = buffer.getNumSamples();
    copy.makeCopyOf (buffer, true);
    StageRendering::channelByChannel (stage, juce::dsp::AudioBlock<float> (copy));

    juce::dsp::AudioBlock<float> block (copy);
    lowPass.process (juce::dsp::ProcessContextReplacing<float> (block));
    highPass.process (juce::dsp::ProcessContextReplacing<float> (block));
    // the level follows the drive; it is worked out again when the drive moves
    if (s.drive != levelDrive)
    {
        // levelDrive starts at -1, so the first block always computes the level; for example, a
        // drive of 1 gives -55 dB, about 0.00178.
        level = DerivedSettings::decibelsToGainOrZero (DerivedSettings::crosstalkLevelDb (s.drive));
        levelDrive = s.drive;
    }
    OutputGain::applyGain (copy, level);

    // left into right and right into left
    for (int ch = 0; ch < channels; ++ch)
        buffer.addFrom (channels - 1 - ch, 0, copy, ch, 0, n);
}
