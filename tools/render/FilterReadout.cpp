/*
 * Gathers the processor's four last-applied filter frequencies into one AppliedFrequencies, in
 * low-cut, high-cut, band one, band two order.
 */
#include "FilterReadout.h"

#include "PluginProcessor.h"

namespace vessin::render
{
AppliedFrequencies readAppliedFrequencies (const FilterSetVessinAudioProcessor& processor)
{
    return { processor.getLastAppliedLowCut(), processor.getLastAppliedHighCut(),
             processor.getLastAppliedBandOne(), processor.getLastAppliedBandTwo() };
}
} // namespace vessin::render
