#pragma once

#include <JuceHeader.h>

namespace vessin::render
{
/** Gives the processor a main bus of mainChannels (mono or stereo) in and out, and a side-chain
    bus of sidechainChannels, or switches the side-chain off when that is 0. */
juce::Result applyChannelLayout (juce::AudioProcessor& processor, int mainChannels, int sidechainChannels);
} // namespace vessin::render
