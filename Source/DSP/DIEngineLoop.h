#pragma once

#include "DSP/OutputGain.h"
#include "DSP/SaturationStage.h"
#include "DSP/StateVariableFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The colour module's DI engine after its band-limiting filter: the DI high-pass, the high bands
    (each adds a gained, high-passed copy of what reaches it to it) and the stage-cascade
    saturation, whose one DC blocker visits the channels interleaved.

    Run one after another over a block, each of them is a serial chain per channel. Here each
    sample goes through all of them in one loop, the filters skewed as in the filter bank and the
    saturation a curve run behind them, so that their recursions overlap; the samples are the
    same as running them block after block. Alike engines (the parallel colour modules) can share
    the loop: their filters run side by side in vector lanes, their DC blockers in step.
*/
class DIEngineLoop
{
public:
    /** What runs, in order; a missing filter or stage is left out. */
    struct Units
    {
        StateVariableFilter* highpass = nullptr;
        StateVariableFilter* bandFilters[2] {};
        OutputGain* bandGains[2] {};
        int numBands = 0;
        SaturationStage* stage = nullptr;
    };

    /** One engine's units and the buffer they run on. */
    struct Engine
    {
        juce::AudioBuffer<float>* buffer = nullptr;
        Units units;
    };

    /** The most channels the loop takes, and the most engines it runs together. */
    static constexpr int maxChannels = 2;
    static constexpr int maxEngines = 3;

    /** Whether process takes the buffer: at most maxChannels, and a filter state for each. */
    static bool takes (const juce::AudioBuffer<float>& buffer, const Units& units) noexcept;

    /** The same samples as the high-pass's process, then per band: a copy, the band filter's
        process, the band gain's process and the copy added; then the stage's renderInterleaved.
        Only for a buffer the loop takes. */
    static void process (juce::AudioBuffer<float>& buffer, const Units& units) noexcept;

    /** process for each engine, all in one loop, when their buffers are alike (channels, length)
        and so are their units (which run, and the filters' types); returns false, with nothing
        done, when they are not or the loop does not take one of them. */
    static bool processTogether (const Engine* engines, int numEngines) noexcept;
};
