/*
 * Keeps one static table with a row for every plugin parameter, finds rows by their string id, and
 * turns parameter values into display text and back. all() builds the table on its first call and
 * hands out the same reference from then on. find() walks that table, so the pointers it returns
 * stay valid for the program's lifetime. valueToText picks a format per Param. textToValue mostly
 * undoes those formats through readNumber, which reads the leading number and ignores whatever
 * follows, so units such as " dB", " ms" or " %" need no stripping.
 */
#include "ParameterTable.h"

#include <cstdlib>
#include <string>

// The function-local static is built once, on first use; C++ makes that first construction
// thread-safe. Row order is the order written below, and find() returns pointers into these rows.
const std::array<ParameterInfo, ParameterTable::numParameters>& ParameterTable::all()
{
    // clang-format off
    static const std::array<ParameterInfo, numParameters> table { {
        { Param::lowCutFrequency,           "lcut",           "HPF",        20.0f,    7500.0f,  0.001f,    0.5f,  20.0f,     false },
        { Param::highCutFrequency,           "hcut",           "LPF",        40.0f,    24000.0f, 0.001f,    0.5f,  20000.0f,  false },
        { Param::lowCutStep,     "lcutstpslr",     "HPF Stp",    0.0f,     10.0f,    1.0f,      1.0f,  0.0f,      false },
        { Param::highCutStep,     "hcutstpslr",     "LPF Stp",    1.0f,     11.0f,    1.0f,      1.0f,  0.0f,      false },
        { Param::bandOneFrequency,            "np1",            "N/P1",       20.0f,    20000.0f, 0.001f,    0.45f, 20.0f,     false },
        { Param::bandTwoFrequency,            "np2",            "N/P2",       20.0f,    20000.0f, 0.001f,    0.45f, 20.0f,     false },
        { Param::effectOn,          "onoff",          "Bypass",     0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::bandOneOn,           "rio1",           "N/P1 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::bandTwoOn,           "rio2",           "N/P2 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::bandOneRange,         "range1",         "RNG1",       0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::bandTwoRange,         "range2",         "RNG2",       0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::bandOneCurve,          "np1st",          "N/P1 CRV",   0.0f,     5.0f,     1.0f,      1.0f,  3.0f,      false },
        { Param::bandTwoCurve,          "np2st",          "N/P2 CRV",   0.0f,     5.0f,     1.0f,      1.0f,  3.0f,      false },
        { Param::presetPosition,          "patch",          "Preset#",    0.0f,     127.0f,   1.0f,      1.0f,  0.0f,      false },
        { Param::mix,            "mix",            "Mix",        0.0f,     1.0f,     0.001f,    1.0f,  0.0f,      false },
        { Param::lowCutResonance,        "lcutres",        "HPF RES",    0.3f,     10.0f,    0.00001f,  0.5f,  0.707f,    false },
        { Param::highCutResonance,        "hcutres",        "LPF RES",    0.3f,     10.0f,    0.00001f,  0.5f,  0.707f,    false },
        { Param::outputLevel,        "moutvol",        "OUTPUT W",   -24.0f,   24.0f,    0.01f,     1.0f,  0.0f,      false },
        { Param::oversampling,             "x2",             "OS ACTV",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::drive,          "drive",          "DRV",        0.0f,     1.0f,     0.0001f,   1.0f,  0.0f,      false },
        { Param::followerOneAttack,         "attack",         "EF1 ATK",    0.25f,    1900.0f,  0.000001f, 0.3f,  0.0f,      false },
        { Param::followerOneRelease,        "release",        "EF1 REL",    5.0f,     1900.0f,  0.000001f, 0.5f,  2000.0f,   false },
        { Param::followerOneAmount,         "amount",         "EF1 AMT",    -1.0f,    1.0f,     0.0001f,   1.0f,  0.0f,      false },
        { Param::followerTwoAttack,        "attack2",        "EF2 ATK",    0.25f,    2900.0f,  0.000001f, 0.3f,  0.0f,      false },
        { Param::followerTwoRelease,       "release2",       "EF2 REL",    5.0f,     1900.0f,  0.000001f, 0.5f,  1.0f,      false },
        { Param::followerTwoAmount,        "amount2",        "EF2 AMT",    -1.0f,    1.0f,     0.001f,    1.0f,  0.0f,      false },
        { Param::followerOneRoute,          "envsw",          "EF1 ROUTE",  0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::followerTwoRoute,         "envsw2",         "EF2 ROUTE",  0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::lowCutOn,        "lconoff",        "HPF ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::highCutOn,        "hconoff",        "LPF ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::followerOneSpeed,         "envsp1",         "EF1 SPEED",  0.0011f,  0.0015f,  0.0002f,   1.0f,  0.0015f,   false },
        { Param::followerTwoSpeed,         "envsp2",         "EF2 SPEED",  0.0011f,  0.0015f,  0.0002f,   1.0f,  0.0015f,   false },
        { Param::oversamplingType, "oversampletype", "OS TYPE",    0.0f,     2.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::dryPolarity,         "dphase",         "PHASE D",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::wetPolarity,         "wphase",         "PHASE W",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::lowCutSlope,        "lcslope",        "HPF SLOPE",  0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::highCutSlope,        "hcslope",        "LPF SLOPE",  0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::drivePosition,         "drvpos",         "DRV ROUTE",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::bandOneRangeOn,       "range1sw",       "RNG1 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::bandTwoRangeOn,       "range2sw",       "RNG2 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::overdrive,        "overdrv",        "OD ACTV",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::wetDelay,         "wetdly",         "DELAY",      0.0f,     99.0f,    1.0f,      1.0f,  0.0f,      true  },
        { Param::sideChain,      "sidechain",      "SC ACTV",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::stepped,        "stepped",        "STEP ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::followerOneOn,      "env1onoff",      "EF1 ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::followerTwoOn,      "env2onoff",      "EF2 ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::bandOnePeakType,      "peaktype1",      "PEAK1",      0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      true  },
        { Param::bandTwoPeakType,      "peaktype2",      "PEAK2",      0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      true  },
        { Param::followerOneLevel,  "envtunelowcut",  "EF1 LEVEL",  -12.0f,   24.0f,    0.1f,      0.64f, 0.0f,      false },
        { Param::followerTwoLevel, "envtunehighcut", "EF2 LEVEL",  -12.0f,   24.0f,    0.1f,      0.64f, 0.0f,      false },
        { Param::mu,          "mubtn",          "Mu",         0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::delayPosition,       "delaypos",       "Delay @ :",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
    } };
    // clang-format on
    return table;
}

// A linear search with an exact comparison, so ids differing only in case do not match. The first
// matching row wins, and an unknown id gives nullptr.
const ParameterInfo* ParameterTable::find (const juce::String& id)
{
    for (auto& info : all())
        if (id == info.id)
            return &info;

    return nullptr;
}

// Never throws; text without a usable number reads as 0.0.
double ParameterTable::readNumber (const juce::String& text)
{
    // sign, digits, an optional fraction and exponent; anything after the number is ignored
    auto s = text.trimStart();
    // The raw pointer stays valid while s is alive. The scan always stops at the terminating null,
    // because no test below accepts it.
    auto* p = s.toRawUTF8();
    std::string number;

    // At most one leading sign is taken, so "--5" reads as 0.
    if (*p == '+' || *p == '-')
        number += *p++;

    bool hasDigits = false;
    while (*p >= '0' && *p <= '9')
    {
        number += *p++;
        hasDigits = true;
    }

    // Digits after the point also count, so ".5" reads as 0.5 and "5." reads as 5.
    if (*p == '.')
    {
        number += *p++;
        while (*p >= '0' && *p <= '9')
        {
            number += *p++;
            hasDigits = true;
        }
    }

    // A lone sign or point, or text starting with a letter such as "abc", ends here with 0.
    if (! hasDigits)
        return 0.0;

    // The exponent is scanned with a separate pointer and appended only once a digit follows it.
    // So "3e" and "3e+" both read as 3, while "1.5e3x" reads as 1500.
    if (*p == 'e' || *p == 'E')
    {
        auto* q = p + 1;
        std::string exponent = "e";
        if (*q == '+' || *q == '-')
            exponent += *q++;

        if (*q >= '0' && *q <= '9')
        {
            while (*q >= '0' && *q <= '9')
                exponent += *q++;
            number += exponent;
        }
    }

    // number holds only the accepted characters, so strtod consumes all of it. For example, "
    // -12.5 dB" becomes "-12.5" and gives -12.5. An exponent too large, as in "1e999", gives
    // HUGE_VAL from strtod.
    return std::strtod (number.c_str(), nullptr);
}

// printf-style formatting with the precision passed as an argument: fixed (7.5, 1) gives "7.5" and
// fixed (0.707, 2) gives "0.71".
static juce::String fixed (double v, int decimals)
{
    return juce::String::formatted ("%.*f", decimals, v);
}

// The cast truncates toward zero, so 99.9 gives "99".
static juce::String whole (double v)
{
    return juce::String ((juce::int64) v);
}

// std::llround rounds halves away from zero, so 0.5 gives "1" and 999.6 gives "1000".
static juce::String rounded (double v)
{
    return juce::String ((juce::int64) std::llround (v));
}

// The threshold is strict, so exactly 0.5 shows "OFF".
static juce::String onOff (float v) { return v > 0.5f ? "ON" : "OFF"; }

// Every case returns. The empty string after the switch is reached only for a value outside the
// Param enumerators.
juce::String ParameterTable::valueToText (Param p, float v)
{
    switch (p)
    {
        case Param::lowCutFrequency:
        case Param::highCutFrequency:
            // At 1000 and above the value is shown in thousands with one decimal and a K: 7500
            // gives "7.5K". Below that it is rounded to whole hertz: 70.4 gives "70".
            return v >= 1000.0f ? fixed (v / 1000.0f, 1) + "K" : rounded (v);

        case Param::bandOneFrequency:
        case Param::bandTwoFrequency:
            // The bands keep one decimal below 1000 as well: 440 gives "440.0" and 2500 gives
            // "2.5K".
            return v >= 1000.0f ? fixed (v / 1000.0f, 1) + "K" : fixed (v, 1);

        case Param::lowCutStep:
        {
            // The match uses exact float equality, so only the whole steps 0 to 10 get a label.
            // 3.0 gives "3000", while 3.0001 or 11 falls through to "20000".
            static const char* steps[] = { "20", "70", "100", "150", "250", "500", "1000", "2000", "3000", "5000", "7500" };
            for (int i = 0; i <= 10; ++i)
                if (v == (float) i)
                    return steps[i];
            return "20000";
        }

        case Param::highCutStep:
        {
            // Steps 1 to 10 index the list at i - 1, so step 1 gives "250". Step 11 and any
            // non-whole value give "OPEN".
            static const char* steps[] = { "250", "500", "1000", "2000", "3000", "4000", "5000", "6000", "8000", "10000" };
            for (int i = 1; i <= 10; ++i)
                if (v == (float) i)
                    return steps[i - 1];
            return "OPEN";
        }

        // The cast truncates, so 0.9 counts as 0. Here 0 shows "ON" and 1 shows "OFF", the other
        // way round from the two band switches below.
        case Param::effectOn:
            switch ((int) v)
            {
                case 0:
                    return "ON";
                case 1:
                    return "OFF";
                default:
                    return "NO STATE";
            }

        case Param::bandOneOn:
        case Param::bandTwoOn:
            switch ((int) v)
            {
                case 0:
                    return "OFF";
                case 1:
                    return "ON";
                default:
                    return "NO STATE";
            }

        // Truncation maps 0, 1 and 2 to x1, x10 and x100; 1.7 counts as 1 and shows "x10".
        case Param::bandOneRange:
        case Param::bandTwoRange:
            switch ((int) v)
            {
                case 0:
                    return "x1";
                case 1:
                    return "x10";
                case 2:
                    return "x100";
                default:
                    return "No Range";
            }

        case Param::bandOneCurve:
        case Param::bandTwoCurve:
        {
            // The index is truncated, so 2.9 gives "Notch-1". Values just below zero, such as
            // -0.5, truncate to 0 and give "Notch-3".
            static const char* curves[] = { "Notch-3", "Notch-2", "Notch-1", "Peak-1", "Peak-2", "Peak-3" };
            const auto k = (int) v;
            return k >= 0 && k <= 5 ? curves[k] : "No Range";
        }

        case Param::presetPosition:
            // Two decimals followed by two spaces: 5 gives "5.00  ".
            return fixed (v, 2) + "  ";
        case Param::mix:
            // The fraction is shown as a rounded percentage: 0.257 gives "26 % Dry".
            return rounded ((double) v * 100.0) + " % Dry";
        case Param::lowCutResonance:
        case Param::highCutResonance:
            return fixed (v, 2);
        case Param::outputLevel:
            return fixed (v, 1) + " dB";
        case Param::drive:
            return rounded ((double) v * 100.0) + " %";
        case Param::followerOneAttack:
            // Maps 0.25 ... 1900 onto 0 ... 10. For example, 950.125 gives 949.875 * 10 / 1899.75
            // = 5, shown as "5.00".
            return fixed ((v - 0.25f) * 10.0f / 1899.75f, 2);
        case Param::followerOneRelease:
        case Param::followerTwoRelease:
            // Maps 5 ... 1900 onto 0 ... 10: 952.5 gives 947.5 * 10 / 1895 = 5, shown as "5.00".
            return fixed ((v - 5.0f) * 10.0f / 1895.0f, 2);
        case Param::followerTwoAttack:
            // Same scale as above over 0.25 ... 2900: 1450.125 gives "5.00".
            return fixed ((v - 0.25f) * 10.0f / 2899.75f, 2);
        case Param::followerOneAmount:
            // -1 ... 1 is shown as -10 ... 10; the first follower uses two decimals and the second
            // uses one.
            return fixed (v * 10.0f, 2);
        case Param::followerTwoAmount:
            return fixed (v * 10.0f, 1);
        case Param::followerOneSpeed:
        case Param::followerTwoSpeed:
            // Maps 0.0011 ... 0.0015 onto 1 ... 3: 0.0013 gives 0.0002 * 2 / 0.0004 + 1 = 2, shown
            // as "2.0".
            return fixed ((v - 0.0011f) * 2.0f / 0.0004f + 1.0f, 1);
        case Param::followerOneLevel:
        case Param::followerTwoLevel:
        case Param::mu:
            return fixed (v, 1);
        case Param::wetDelay:
            // Truncated to whole milliseconds, so 12.8 gives "12 ms".
            return whole (v) + " ms";
        case Param::stepped:
            return whole (v);

        case Param::oversampling:
        case Param::lowCutOn:
        case Param::highCutOn:
        case Param::dryPolarity:
        case Param::wetPolarity:
        case Param::bandOneRangeOn:
        case Param::bandTwoRangeOn:
        case Param::overdrive:
        case Param::sideChain:
        case Param::followerOneOn:
        case Param::followerTwoOn:
            return onOff (v);

        case Param::followerOneRoute:
            // Each two-way selector splits at 0.5, and exactly 0.5 takes the second label.
            return v > 0.5f ? "BP1" : "HPF";
        case Param::followerTwoRoute:
            return v > 0.5f ? "LPF" : "BP2";
        case Param::drivePosition:
            return v > 0.5f ? "PRE" : "POST";
        case Param::delayPosition:
            return v > 0.5f ? "DRY" : "WET";
        case Param::bandOnePeakType:
        case Param::bandTwoPeakType:
            return v < 0.5f ? "BP" : "Bell";
        case Param::oversamplingType:
            // Exact matches for 0 and 1; every other value shows "HD".
            return v == 0.0f ? "Intel." : (v == 1.0f ? "Vint." : "HD");
        case Param::lowCutSlope:
        case Param::highCutSlope:
            // Exact matches: 0 gives "12dB", 1 gives "24dB" and anything else gives "18dB".
            return v == 0.0f ? "12dB" : (v == 1.0f ? "24dB" : "18dB");
    }

    return {};
}

// Mostly undoes valueToText's scaling. Unit text after the number is dropped by readNumber.
float ParameterTable::textToValue (Param p, const juce::String& text)
{
    switch (p)
    {
        // a trailing k or K multiplies by a thousand
        case Param::lowCutFrequency:
        case Param::highCutFrequency:
        case Param::lowCutStep:
        case Param::highCutStep:
        case Param::bandOneFrequency:
        case Param::bandTwoFrequency:
        {
            // "2.5K" reads as 2.5 * 1000 = 2500, and "440 Hz" reads as 440 because its last
            // character is not k. The two step parameters get the number exactly as typed, so
            // "7500" gives 7500.
            const auto last = text.getLastCharacter();
            if (last == 'k' || last == 'K')
                return (float) (readNumber (text.dropLastCharacters (1)) * 1000.0);
            return (float) readNumber (text);
        }

        // switches and selectors: the displayed suffix is two characters long
        case Param::effectOn:
        case Param::bandOneOn:
        case Param::bandTwoOn:
        case Param::bandOneRange:
        case Param::bandTwoRange:
        case Param::bandOneCurve:
        case Param::bandTwoCurve:
        case Param::presetPosition:
        case Param::oversampling:
        case Param::followerOneRoute:
        case Param::followerTwoRoute:
        case Param::lowCutOn:
        case Param::highCutOn:
        case Param::oversamplingType:
        case Param::dryPolarity:
        case Param::wetPolarity:
        case Param::drivePosition:
        case Param::bandOneRangeOn:
        case Param::bandTwoRangeOn:
        case Param::overdrive:
        case Param::sideChain:
        case Param::stepped:
        case Param::followerOneOn:
        case Param::followerTwoOn:
        case Param::bandOnePeakType:
        case Param::bandTwoPeakType:
            // Text of two characters or fewer gives 0. Longer text loses its last two characters
            // and the rest is read by readNumber, so "105" reads as 1 and "OFF" reads as 0.
            return text.length() <= 2 ? 0.0f : (float) readNumber (text.dropLastCharacters (2));

        case Param::mix:
        case Param::drive:
            // Undoes the percentage: "26 % Dry" reads 26 and gives 0.26.
            return (float) (readNumber (text) / 100.0);
        case Param::followerOneAttack:
            // Inverse of the display scale: "5.00" gives 5 * 189.975 + 0.25 = 950.125.
            return (float) (readNumber (text) * 1899.75 / 10.0 + 0.25);
        case Param::followerTwoAttack:
            return (float) (readNumber (text) * 2899.75 / 10.0 + 0.25);
        case Param::followerOneRelease:
        case Param::followerTwoRelease:
            // "5.00" gives 5 * 189.5 + 5 = 952.5.
            return (float) (readNumber (text) * 1895.0 / 10.0 + 5.0);
        case Param::followerOneAmount:
        case Param::followerTwoAmount:
            // Both amounts are divided by ten, so "-7.5" gives -0.75.
            return (float) (readNumber (text) / 10.0);
        case Param::followerOneSpeed:
        case Param::followerTwoSpeed:
            // "2.0" gives (2 - 1) * 0.0002 + 0.0011 = 0.0013.
            return (float) ((readNumber (text) - 1.0) * 0.0004 * 0.5 + 0.0011);

        case Param::lowCutResonance:
        case Param::highCutResonance:
        case Param::outputLevel:
        case Param::lowCutSlope:
        case Param::highCutSlope:
        case Param::wetDelay:
        case Param::followerOneLevel:
        case Param::followerTwoLevel:
        case Param::mu:
        case Param::delayPosition:
            // The number is read as shown, with any suffix dropped: "-3.5 dB" gives -3.5 and "20
            // ms" gives 20.
            return (float) readNumber (text);
    }

    // Reached only when p lies outside the Param enumerators.
    return 0.0f;
}
