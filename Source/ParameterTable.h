#pragma once

#include <JuceHeader.h>

#include <array>

/** The plug-in's 52 host parameters, in the order the host sees them. */
enum class Param : int
{
    lcut,
    hcut,
    lcutstpslr,
    hcutstpslr,
    np1,
    np2,
    onoff,
    rio1,
    rio2,
    range1,
    range2,
    np1st,
    np2st,
    patch,
    mix,
    lcutres,
    hcutres,
    moutvol,
    x2,
    drive,
    attack,
    release,
    amount,
    attack2,
    release2,
    amount2,
    envsw,
    envsw2,
    lconoff,
    hconoff,
    envsp1,
    envsp2,
    oversampletype,
    dphase,
    wphase,
    lcslope,
    hcslope,
    drvpos,
    range1sw,
    range2sw,
    overdrv,
    wetdly,
    sidechain,
    stepped,
    env1onoff,
    env2onoff,
    peaktype1,
    peaktype2,
    envtunelowcut,
    envtunehighcut,
    mubtn,
    delaypos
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
