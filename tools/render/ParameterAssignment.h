#pragma once

#include <JuceHeader.h>

#include "ParameterTable.h"

namespace vessin::render
{
/**
    One `--set ID=TEXT` of the render tool: a parameter and the real value its text stands for.

    The text is read the way the host reads typed text (the parameter's text-to-value rule),
    with two additions that make the command line usable:
    - a text that the parameter itself displays for one of its steps selects that step
      ("--set x2=ON", "--set lcslope=18dB", "--set np1st=Notch-2", "--set hcutstpslr=OPEN");
    - a bare number given to a selector or switch is its raw value ("--set range1=2").
    A text that is neither must start with a number: "lcut=k" or "mix=loud" does not parse.
*/
class ParameterAssignment
{
public:
    /** Reads "ID=TEXT". Returns false and sets the error text when the form is wrong,
        the identifier is unknown or the text does not parse. */
    static bool parse (const juce::String& argument, ParameterAssignment& result, juce::String& error);

    /** The real value that a text means for a parameter, or false with an error text. */
    static bool textToValue (Param param, const juce::String& text, float& value, juce::String& error);

    /** The parameter being set. */
    Param param = Param::lowCutFrequency;

    /** The real (denormalised) value, before the parameter's range clamps it. */
    float value = 0.0f;

    /** The text as given on the command line. */
    juce::String text;
};
} // namespace vessin::render
