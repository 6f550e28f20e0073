#pragma once

#include <array>
#include <optional>

/**
    Every DSP setting that is worked out from parameter values and the sample rate, in one place.
    All functions are pure: the same inputs give the same result on any thread, so the audio
    thread can derive its settings at the top of a block and tests can check them with tables.
*/
namespace DerivedSettings
{
//==============================================================================
// levels

/** 10^(dB/20), or 0 at or below the floor. */
float decibelsToGainOrZero (double dB, double floorDb = -100.0) noexcept;

/** The colour modules' gain rule: v + (w - v)·k/10 with v = 10^-0.95 and w = 10^0.3 (k 0 … 10). */
float moduleGain (double k) noexcept;

//==============================================================================
// frequency limits

constexpr float lowCutMinimum = 20.0f, lowCutMaximum = 7500.0f;
constexpr float highCutMinimum = 40.0f;
constexpr float bandMinimum = 20.0f, bandMaximum = 20000.0f;
constexpr float resonanceMinimum = 0.3f, resonanceMaximum = 10.0f;

/** The top of the high-cut control at a sample rate: 20 kHz below 48 kHz, 22 kHz at 48 kHz,
    24 kHz above. */
float highCutUpperLimit (double sampleRate) noexcept;

/** Every filter design stays below the Nyquist frequency: sampleRate / 2.205 (20 kHz at 44.1 kHz). */
float designCeiling (int sampleRate) noexcept;

/** The highest frequency any high-cut filter is designed at. */
float highCutCeiling (float upperLimit, int sampleRate) noexcept;

/** The highest frequency the low cut is designed at: its top, 7.5 kHz, lies above the Nyquist
    frequency of the lowest sample rates. */
float lowCutCeiling (int sampleRate) noexcept;

//==============================================================================
// stepped mode: both cut filters snap to fixed lists

constexpr int numLowCutSteps = 11;
constexpr int numHighCutSteps = 10; // plus "open", the control's upper limit
constexpr std::array<float, numLowCutSteps> lowCutSteps { 20, 70, 100, 150, 250, 500, 1000, 2000, 3000, 5000, 7500 };
constexpr std::array<float, numHighCutSteps> highCutSteps { 250, 500, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000 };

/** The index in lowCutSteps that a low-cut frequency snaps to. */
int lowCutStepIndex (float frequency) noexcept;

/** The index in highCutSteps that a high-cut frequency snaps to, or numHighCutSteps for "open". */
int highCutStepIndex (float frequency) noexcept;

/** A low-cut frequency snapped to its step. */
float steppedLowCut (float frequency) noexcept;

/** A high-cut frequency snapped to its step; "open" is the upper limit. */
float steppedHighCut (float frequency, float upperLimit) noexcept;

//==============================================================================
// bands and resonance

/** The quality factor of a band curve (0 Notch-3 … 5 Peak-3); the column is chosen by the
    neighbouring cut filter's slope selector (12, 24, 18 dB) and, for the notches, by the band's
    peak type. Nothing for a curve or slope outside the selectors. */
std::optional<float> bandQ (int curve, float slopeSelector, bool peakType) noexcept;

/** The blend of the resonance saturation for a resonance value: on in the top tenth of the
    control, off below. */
float resonanceSaturationAmount (float resonance) noexcept;

//==============================================================================
// envelope followers and the frequency smoothers

/** The followers' attack times in ms: the controls run backwards from 2000 and 3000 ms. */
double followerOneAttackMs (float attackControl) noexcept;
double followerTwoAttackMs (float attackControl) noexcept;

/** Ramp lengths (in blocks) of the four frequency smoothers: low cut, high cut, band 1, band 2. */
struct SmootherRamps
{
    int lowCut = 0, highCut = 0, bandOne = 0, bandTwo = 0;
    bool operator== (const SmootherRamps& o) const noexcept { return lowCut == o.lowCut && highCut == o.highCut && bandOne == o.bandOne && bandTwo == o.bandTwo; }
};

/** Followed filters move at their follower's speed, all others within a tenth of a millisecond. */
SmootherRamps smootherRamps (int sampleRate, bool followerOneOn, bool followerOneOnBand, bool followerTwoOn, bool followerTwoOnHighCut, bool mu, float speedOne, float speedTwo) noexcept;

//==============================================================================
// drive and colour

constexpr int numDriveStages = 6;

/** The blend of drive stage k (0 … 5) for a drive setting, before drift. */
float driveStageAmount (int stage, float drive) noexcept;

/** The blends of the two drive-dependent mojo stages, before drift. */
struct MojoAmounts
{
    float first = 0.0f, second = 0.0f;
};
MojoAmounts mojoAmounts (float drive) noexcept;

/** What the drive adds to both mojo blends: its position on a 0 … 1 range with a skew of 0.35, scaled. */
double mojoDriveOffset (float drive) noexcept;

/** The mojo stages' fixed reference blends (the drive-independent pair). */
constexpr double mojoReferenceFirst = 0.1922, mojoReferenceSecond = 0.0172;
constexpr MojoAmounts mojoReference { (float) mojoReferenceFirst, (float) mojoReferenceSecond };

/** The compressor module's drive-dependent times (seconds) and knee (dB). */
struct CompressorModuleDrive
{
    float releaseSeconds = 0.0f, attackSeconds = 0.0f, kneeDb = 0.0f;
};
CompressorModuleDrive compressorModuleDrive (float drive) noexcept;

/** The saturation of the first colour module for a drive setting. */
float colourModuleSaturation (float drive) noexcept;

/** The crosstalk level in dB for a drive setting. */
double crosstalkLevelDb (float drive) noexcept;

//==============================================================================
// delay and oversampling

/** The wet delay in ten-thousandths of a sample for a delay in ms (at most one second at 44.1 kHz). */
int wetDelayTarget (int sampleRate, float delayMs) noexcept;

/** Which framework oversampler (0: ×2, 1: ×4, 2: ×8) a type uses at a rate, or -1 for none:
    Vintage is ×2, HD ×8 up to 48 kHz and ×4 at 88.2 and 96 kHz, none above; Intel. is the
    product's own oversampler. */
int frameworkOversamplerIndex (float oversamplingType, int sampleRate) noexcept;
} // namespace DerivedSettings
