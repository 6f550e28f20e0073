#pragma once

#include "DSP/SaturationCurves.h"
#include "DSP/SaturationStage.h"

#include <juce_dsp/juce_dsp.h>

#include <initializer_list>

/** The three ways the signal path runs saturation stages over a block. */
namespace StageRendering
{
/** All samples of channel 0, then channel 1, ... through one stage (its state runs on across
    the channels). */
inline void channelByChannel (SaturationStage& stage, juce::dsp::AudioBlock<float> block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        stage.renderBlock (block.getChannelPointer (ch), (int) block.getNumSamples());
}

/** Clip-cascade stages keep no state, so rendering them stage by stage over whole channels gives
    the same samples as chaining them sample by sample, and lets the curve run vectorised. */
inline void stateless (std::initializer_list<SaturationStage*> stages, juce::dsp::AudioBlock<float> block)
{
    // the amounts of the stages that are on, in order; one pass over each channel runs them all
    float amounts[16];
    int numAmounts = 0;
    for (auto* stage : stages)
    {
        jassert (stage->getCascadeMode() == SaturationStage::clipCascade);
        jassert (numAmounts < 16);
        if (stage->getRender() == &SaturationStage::satRender && numAmounts < 16)
            amounts[numAmounts++] = stage->getAmount();
    }

    if (numAmounts == 0)
        return;
    // the channels in pairs, whose curves fill each other's waits
    const auto n = (int) block.getNumSamples();
    size_t ch = 0;
    for (; ch + 1 < block.getNumChannels(); ch += 2)
        SaturationCurves::blendClipCascades (block.getChannelPointer (ch), block.getChannelPointer (ch + 1), n, amounts, numAmounts);
    if (ch < block.getNumChannels())
        SaturationCurves::blendClipCascades (block.getChannelPointer (ch), n, amounts, numAmounts);
}

/** Sample 0 of every channel, then sample 1 of every channel, ... through one stage. */
inline void interleaved (SaturationStage& stage, juce::dsp::AudioBlock<float> block)
{
    float* channels[8];
    const auto numChannels = (int) block.getNumChannels();
    if (numChannels > 8)
    {
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                stage.render (block.getChannelPointer ((size_t) ch)[i]);
        return;
    }

    for (int ch = 0; ch < numChannels; ++ch)
        channels[ch] = block.getChannelPointer ((size_t) ch);
    stage.renderInterleaved (channels, numChannels, (int) block.getNumSamples());
}
} // namespace StageRendering
