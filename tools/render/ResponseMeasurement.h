#pragma once

#include <JuceHeader.h>

#include "FilterReadout.h"

#include <vector>

class FilterSetVessinAudioProcessor;

namespace vessin::render
{
/**
    Measures the magnitude response of the processor at its current settings with an
    exponential sine sweep: the sweep (-18 dBFS, 10 Hz to 22 kHz) runs through the real
    processor twice, the first pass settling every level follower and gain ramp; the second
    pass is deconvolved into an impulse response, whose harmonics land before the linear
    part and are cut off by the window. Both envelope followers are switched off first, so
    the filters sit at their resting frequencies (those set on the panel).
*/
class ResponseMeasurement
{
public:
    struct Response
    {
        /** Log-spaced points from 20 Hz to 20 kHz and the gain there in dB, smoothed over 1/24 octave. */
        std::vector<double> frequencies, decibels;
        /** The filter frequencies the processor applied while it was measured. */
        AppliedFrequencies resting;
    };

    /** Measures; changes the processor's follower switches and prepares it at sampleRate. */
    static juce::Result measure (FilterSetVessinAudioProcessor& processor, Response& response, double sampleRate = 48000.0);

    /** The sweep used, at a rate: peak -18 dBFS, with short fades at both ends. */
    static std::vector<float> makeSweep (double sampleRate);

    /** The gain in dB at log-spaced points from 20 Hz to 20 kHz of a system that turned
        `excitation` into `measured` (the measured signal may be longer). */
    static void analyse (const std::vector<float>& excitation, const std::vector<float>& measured, double sampleRate,
                         std::vector<double>& frequencies, std::vector<double>& decibels);
};
} // namespace vessin::render
