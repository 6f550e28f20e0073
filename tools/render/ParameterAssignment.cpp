/*
 * Turns the text of one --set argument into a parameter's real value. parse splits ID=TEXT and
 * looks the identifier up in ParameterTable, then textToValue handles the text. For a stepped
 * parameter it tries the step texts and bare numbers before the table's text-to-value rule; the
 * two static helpers decide whether a text may go to that rule.
 */
#include "ParameterAssignment.h"

namespace vessin::render
{
// true when the whole text (white space aside) is one decimal number
static bool isBareNumber (const juce::String& text)
{
    auto s = text.trim();
    if (s.isEmpty())
        return false;

    auto* start = s.toRawUTF8();
    char* end = nullptr;
    // strtod stops at the first character it cannot read, so an end pointer on the terminator
    // means nothing else followed: "2" passes, "2dB" stops at 'd' and fails.
    std::strtod (start, &end);
    return end != start && *end == 0 && ! s.containsAnyOf ("xXnNiI"); // no hex, inf or nan
}

// a leading number after white space, as the text-to-value rules read it
static bool hasLeadingNumber (const juce::String& text)
{
    auto s = text.trimStart();
    auto* p = s.toRawUTF8();
    // One optional sign, then an optional point, then a digit: "-3dB" and ".5" pass, while "k" and
    // "+-1" fail.
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    return *p >= '0' && *p <= '9';
}

bool ParameterAssignment::textToValue (Param param, const juce::String& text, float& value, juce::String& error)
{
    const auto& info = ParameterTable::get (param);
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
    {
        error = "no value given for '" + juce::String (info.id) + "'";
        return false;
    }

    // Only parameters stepping by whole units try step texts and raw numbers; a continuous
    // parameter goes straight to the leading-number check.
    const bool stepped = info.interval >= 1.0f;

    if (stepped)
    {
        // the parameter's own display text of one of its steps
        for (auto v = info.minimum; v <= info.maximum; v += info.interval)
        {
            // Both sides are trimmed and compared ignoring case, so "on" selects a step displayed
            // as "ON".
            if (ParameterTable::valueToText (param, v).trim().equalsIgnoreCase (trimmed))
            {
                value = v;
                return true;
            }
        }

        if (isBareNumber (trimmed))
        {
            value = (float) trimmed.getDoubleValue();
            return true;
        }
    }

    if (! hasLeadingNumber (trimmed))
    {
        error = "'" + text + "' is not a value for '" + juce::String (info.id) + "' ("
                + ParameterTable::valueToText (param, info.minimum).trim() + " .. "
                + ParameterTable::valueToText (param, info.maximum).trim() + ")";
        return false;
    }

    value = ParameterTable::textToValue (param, trimmed);
    return true;
}

bool ParameterAssignment::parse (const juce::String& argument, ParameterAssignment& result, juce::String& error)
{
    if (! argument.containsChar ('='))
    {
        error = "--set expects ID=TEXT, got '" + argument + "'";
        return false;
    }

    // Only the first '=' splits the argument. The identifier is trimmed, but the text is kept as
    // given for result.text, and param and text are filled even when the value then fails.
    const auto id = argument.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = argument.fromFirstOccurrenceOf ("=", false, false);
    const auto* info = ParameterTable::find (id);

    if (info == nullptr)
    {
        error = "unknown parameter '" + id + "' (--list-params shows all 52)";
        return false;
    }

    result.param = info->param;
    result.text = text;
    return textToValue (info->param, text, result.value, error);
}
} // namespace vessin::render
