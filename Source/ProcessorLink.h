#pragma once

#include <JuceHeader.h>

#include "GUI/SystemConfig.h"
#include "PluginProcessor.h"

/**
    TEMPORARY BRIDGE to processor members the editor needs but the processor does not carry yet.
    Each function names the member it stands for; when the processor gains that member the
    function becomes a one-line forward (or its callers use the member directly). Until then the
    missing members live in a side store keyed by the processor, which forget() releases.
*/
namespace ProcessorLink
{
/** Stands for the processor's SystemConfig member (the window-size file, read when first asked for). */
SystemConfig& systemConfig (FilterSetVessinAudioProcessor&);

/** Stands for the processor's default width and height (set to 839 x 563 by the editor). */
void setDefaultSize (FilterSetVessinAudioProcessor&, float width, float height);
float defaultWidth (FilterSetVessinAudioProcessor&);
float defaultHeight (FilterSetVessinAudioProcessor&);

/** Stands for a public read of the processor's unmodulated band 1 and band 2 frequencies. */
float unmodulatedBandOne (FilterSetVessinAudioProcessor&);
float unmodulatedBandTwo (FilterSetVessinAudioProcessor&);

/** Stands for the atomic store into the processor's `patch` mirror (no dispatch, no counting). */
void storePatchMirror (FilterSetVessinAudioProcessor&, float position);

/** Drops the side store of a processor (tests call it before destroying a processor). */
void forget (FilterSetVessinAudioProcessor&);
} // namespace ProcessorLink
