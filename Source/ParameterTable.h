#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The plug-in's 52 host parameters, in the order the host sees them. */
enum class Param : int
{
    lowCutFrequency,
    highCutFrequency,
    lowCutStep,
    highCutStep,
    bandOneFrequency,
    bandTwoFrequency,
    effectOn,
    bandOneOn,
    bandTwoOn,
    bandOneRange,
    bandTwoRange,
    bandOneCurve,
    bandTwoCurve,
    presetPosition,
    mix,
    lowCutResonance,
    highCutResonance,
    outputLevel,
    oversampling,
    drive,
    followerOneAttack,
    followerOneRelease,
    followerOneAmount,
    followerTwoAttack,
    followerTwoRelease,
    followerTwoAmount,
    followerOneRoute,
    followerTwoRoute,
    lowCutOn,
    highCutOn,
    followerOneSpeed,
    followerTwoSpeed,
    oversamplingType,
    dryPolarity,
    wetPolarity,
    lowCutSlope,
    highCutSlope,
    drivePosition,
    bandOneRangeOn,
    bandTwoRangeOn,
    overdrive,
    wetDelay,
    sideChain,
    stepped,
    followerOneOn,
    followerTwoOn,
    bandOnePeakType,
    bandTwoPeakType,
    followerOneLevel,
    followerTwoLevel,
    mu,
    delayPosition
};

/** Declaration of one host parameter: identifier, display name, range and the default that
    its mirror starts with (the host sees that default clamped into the range). */
struct ParameterInfo
{
    Param param;
    const char* id;
    const char* name;
    float minimum, maximum, interval, skew;
    float declaredDefault;
    bool spaceLabel; // a single space as unit label instead of the empty string
};

/** The parameter table and the two text conversions the host uses in its parameter views. */
class ParameterTable
{
public:
    static constexpr int numParameters = 52;

    /** All parameters in declaration order. */
    static const std::array<ParameterInfo, numParameters>& all();

    /** One parameter's declaration. */
    static const ParameterInfo& get (Param p) { return all()[(size_t) p]; }

    /** The parameter with this identifier, or nullptr. */
    static const ParameterInfo* find (const juce::String& id);

    /** Value-to-text rule: the real value as the host shows it. */
    static juce::String valueToText (Param p, float value);

    /** Text-to-value rule: the real value for typed text, before the range clamp. */
    static float textToValue (Param p, const juce::String& text);

    /** Reads a leading decimal number (sign, digits, point, exponent) after white space; 0 when there is none. */
    static double readNumber (const juce::String& text);
};
