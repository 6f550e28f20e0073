#pragma once

#include "../DSP/SaturationStage.h"

#include <JuceHeader.h>

#include <initializer_list>

/** The three ways the engine runs saturation stages over a block. */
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
    for (auto* stage : stages)
    {
        jassert (stage->getCascadeMode() == SaturationStage::clipCascade);
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            stage->renderBlock (block.getChannelPointer (ch), (int) block.getNumSamples());
    }
}

/** Sample 0 of every channel, then sample 1 of every channel, ... through one stage. */
inline void interleaved (SaturationStage& stage, juce::dsp::AudioBlock<float> block)
{
    const auto channels = block.getNumChannels();
    for (size_t i = 0; i < block.getNumSamples(); ++i)
        for (size_t ch = 0; ch < channels; ++ch)
            stage.render (block.getChannelPointer (ch)[i]);
}
} // namespace StageRendering
