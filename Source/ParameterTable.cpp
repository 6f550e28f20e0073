#include "ParameterTable.h"

#include <cstdlib>
#include <string>

const std::array<ParameterInfo, ParameterTable::numParameters>& ParameterTable::all()
{
    // clang-format off
    static const std::array<ParameterInfo, numParameters> table { {
        { Param::lcut,           "lcut",           "HPF",        20.0f,    7500.0f,  0.001f,    0.5f,  20.0f,     false },
        { Param::hcut,           "hcut",           "LPF",        40.0f,    24000.0f, 0.001f,    0.5f,  20000.0f,  false },
        { Param::lcutstpslr,     "lcutstpslr",     "HPF Stp",    0.0f,     10.0f,    1.0f,      1.0f,  0.0f,      false },
        { Param::hcutstpslr,     "hcutstpslr",     "LPF Stp",    1.0f,     11.0f,    1.0f,      1.0f,  0.0f,      false },
        { Param::np1,            "np1",            "N/P1",       20.0f,    20000.0f, 0.001f,    0.45f, 20.0f,     false },
        { Param::np2,            "np2",            "N/P2",       20.0f,    20000.0f, 0.001f,    0.45f, 20.0f,     false },
        { Param::onoff,          "onoff",          "Bypass",     0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::rio1,           "rio1",           "N/P1 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::rio2,           "rio2",           "N/P2 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::range1,         "range1",         "RNG1",       0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::range2,         "range2",         "RNG2",       0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::np1st,          "np1st",          "N/P1 CRV",   0.0f,     5.0f,     1.0f,      1.0f,  3.0f,      false },
        { Param::np2st,          "np2st",          "N/P2 CRV",   0.0f,     5.0f,     1.0f,      1.0f,  3.0f,      false },
        { Param::patch,          "patch",          "Preset#",    0.0f,     127.0f,   1.0f,      1.0f,  0.0f,      false },
        { Param::mix,            "mix",            "Mix",        0.0f,     1.0f,     0.001f,    1.0f,  0.0f,      false },
        { Param::lcutres,        "lcutres",        "HPF RES",    0.3f,     10.0f,    0.00001f,  0.5f,  0.707f,    false },
        { Param::hcutres,        "hcutres",        "LPF RES",    0.3f,     10.0f,    0.00001f,  0.5f,  0.707f,    false },
        { Param::moutvol,        "moutvol",        "OUTPUT W",   -24.0f,   24.0f,    0.01f,     1.0f,  0.0f,      false },
        { Param::x2,             "x2",             "OS ACTV",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::drive,          "drive",          "DRV",        0.0f,     1.0f,     0.0001f,   1.0f,  0.0f,      false },
        { Param::attack,         "attack",         "EF1 ATK",    0.25f,    1900.0f,  0.000001f, 0.3f,  0.0f,      false },
        { Param::release,        "release",        "EF1 REL",    5.0f,     1900.0f,  0.000001f, 0.5f,  2000.0f,   false },
        { Param::amount,         "amount",         "EF1 AMT",    -1.0f,    1.0f,     0.0001f,   1.0f,  0.0f,      false },
        { Param::attack2,        "attack2",        "EF2 ATK",    0.25f,    2900.0f,  0.000001f, 0.3f,  0.0f,      false },
        { Param::release2,       "release2",       "EF2 REL",    5.0f,     1900.0f,  0.000001f, 0.5f,  1.0f,      false },
        { Param::amount2,        "amount2",        "EF2 AMT",    -1.0f,    1.0f,     0.001f,    1.0f,  0.0f,      false },
        { Param::envsw,          "envsw",          "EF1 ROUTE",  0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::envsw2,         "envsw2",         "EF2 ROUTE",  0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::lconoff,        "lconoff",        "HPF ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::hconoff,        "hconoff",        "LPF ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::envsp1,         "envsp1",         "EF1 SPEED",  0.0011f,  0.0015f,  0.0002f,   1.0f,  0.0015f,   false },
        { Param::envsp2,         "envsp2",         "EF2 SPEED",  0.0011f,  0.0015f,  0.0002f,   1.0f,  0.0015f,   false },
        { Param::oversampletype, "oversampletype", "OS TYPE",    0.0f,     2.0f,     1.0f,      1.0f,  1.0f,      false },
        { Param::dphase,         "dphase",         "PHASE D",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::wphase,         "wphase",         "PHASE W",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::lcslope,        "lcslope",        "HPF SLOPE",  0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::hcslope,        "hcslope",        "LPF SLOPE",  0.0f,     2.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::drvpos,         "drvpos",         "DRV ROUTE",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::range1sw,       "range1sw",       "RNG1 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::range2sw,       "range2sw",       "RNG2 ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::overdrv,        "overdrv",        "OD ACTV",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::wetdly,         "wetdly",         "DELAY",      0.0f,     99.0f,    1.0f,      1.0f,  0.0f,      true  },
        { Param::sidechain,      "sidechain",      "SC ACTV",    0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::stepped,        "stepped",        "STEP ACTV",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::env1onoff,      "env1onoff",      "EF1 ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::env2onoff,      "env2onoff",      "EF2 ACTV",   0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      true  },
        { Param::peaktype1,      "peaktype1",      "PEAK1",      0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      true  },
        { Param::peaktype2,      "peaktype2",      "PEAK2",      0.0f,     1.0f,     1.0f,      1.0f,  1.0f,      true  },
        { Param::envtunelowcut,  "envtunelowcut",  "EF1 LEVEL",  -12.0f,   24.0f,    0.1f,      0.64f, 0.0f,      false },
        { Param::envtunehighcut, "envtunehighcut", "EF2 LEVEL",  -12.0f,   24.0f,    0.1f,      0.64f, 0.0f,      false },
        { Param::mubtn,          "mubtn",          "Mu",         0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
        { Param::delaypos,       "delaypos",       "Delay @ :",  0.0f,     1.0f,     1.0f,      1.0f,  0.0f,      false },
    } };
    // clang-format on
    return table;
}

const ParameterInfo* ParameterTable::find (const juce::String& id)
{
    for (auto& info : all())
        if (id == info.id)
            return &info;

    return nullptr;
}

double ParameterTable::readNumber (const juce::String& text)
{
    // sign, digits, an optional fraction and exponent; anything after the number is ignored
    auto s = text.trimStart();
    auto* p = s.toRawUTF8();
    std::string number;

    if (*p == '+' || *p == '-')
        number += *p++;

    bool hasDigits = false;
    while (*p >= '0' && *p <= '9')
    {
        number += *p++;
        hasDigits = true;
    }

    if (*p == '.')
    {
        number += *p++;
        while (*p >= '0' && *p <= '9')
        {
            number += *p++;
            hasDigits = true;
        }
    }

    if (! hasDigits)
        return 0.0;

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

    return std::strtod (number.c_str(), nullptr);
}

static juce::String fixed (double v, int decimals)
{
    return juce::String::formatted ("%.*f", decimals, v);
}

static juce::String whole (double v)
{
    return juce::String ((juce::int64) v);
}

static juce::String rounded (double v)
{
    return juce::String ((juce::int64) std::llround (v));
}

static juce::String onOff (float v) { return v > 0.5f ? "ON" : "OFF"; }

juce::String ParameterTable::valueToText (Param p, float v)
{
    switch (p)
    {
        case Param::lcut:
        case Param::hcut:
            return v >= 1000.0f ? fixed (v / 1000.0f, 1) + "K" : rounded (v);

        case Param::np1:
        case Param::np2:
            return v >= 1000.0f ? fixed (v / 1000.0f, 1) + "K" : fixed (v, 1);

        case Param::lcutstpslr:
        {
            static const char* steps[] = { "20", "70", "100", "150", "250", "500", "1000", "2000", "3000", "5000", "7500" };
            for (int i = 0; i <= 10; ++i)
                if (v == (float) i)
                    return steps[i];
            return "20000";
        }

        case Param::hcutstpslr:
        {
            static const char* steps[] = { "250", "500", "1000", "2000", "3000", "4000", "5000", "6000", "8000", "10000" };
            for (int i = 1; i <= 10; ++i)
                if (v == (float) i)
                    return steps[i - 1];
            return "OPEN";
        }

        case Param::onoff:
            switch ((int) v)
            {
                case 0:
                    return "ON";
                case 1:
                    return "OFF";
                default:
                    return "NO STATE";
            }

        case Param::rio1:
        case Param::rio2:
            switch ((int) v)
            {
                case 0:
                    return "OFF";
                case 1:
                    return "ON";
                default:
                    return "NO STATE";
            }

        case Param::range1:
        case Param::range2:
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

        case Param::np1st:
        case Param::np2st:
        {
            static const char* curves[] = { "Notch-3", "Notch-2", "Notch-1", "Peak-1", "Peak-2", "Peak-3" };
            const auto k = (int) v;
            return k >= 0 && k <= 5 ? curves[k] : "No Range";
        }

        case Param::patch:
            return fixed (v, 2) + "  ";
        case Param::mix:
            return rounded ((double) v * 100.0) + " % Dry";
        case Param::lcutres:
        case Param::hcutres:
            return fixed (v, 2);
        case Param::moutvol:
            return fixed (v, 1) + " dB";
        case Param::drive:
            return rounded ((double) v * 100.0) + " %";
        case Param::attack:
            return fixed ((v - 0.25f) * 10.0f / 1899.75f, 2);
        case Param::release:
        case Param::release2:
            return fixed ((v - 5.0f) * 10.0f / 1895.0f, 2);
        case Param::attack2:
            return fixed ((v - 0.25f) * 10.0f / 2899.75f, 2);
        case Param::amount:
            return fixed (v * 10.0f, 2);
        case Param::amount2:
            return fixed (v * 10.0f, 1);
        case Param::envsp1:
        case Param::envsp2:
            return fixed ((v - 0.0011f) * 2.0f / 0.0004f + 1.0f, 1);
        case Param::envtunelowcut:
        case Param::envtunehighcut:
        case Param::mubtn:
            return fixed (v, 1);
        case Param::wetdly:
            return whole (v) + " ms";
        case Param::stepped:
            return whole (v);

        case Param::x2:
        case Param::lconoff:
        case Param::hconoff:
        case Param::dphase:
        case Param::wphase:
        case Param::range1sw:
        case Param::range2sw:
        case Param::overdrv:
        case Param::sidechain:
        case Param::env1onoff:
        case Param::env2onoff:
            return onOff (v);

        case Param::envsw:
            return v > 0.5f ? "BP1" : "HPF";
        case Param::envsw2:
            return v > 0.5f ? "LPF" : "BP2";
        case Param::drvpos:
            return v > 0.5f ? "PRE" : "POST";
        case Param::delaypos:
            return v > 0.5f ? "DRY" : "WET";
        case Param::peaktype1:
        case Param::peaktype2:
            return v < 0.5f ? "BP" : "Bell";
        case Param::oversampletype:
            return v == 0.0f ? "Intel." : (v == 1.0f ? "Vint." : "HD");
        case Param::lcslope:
        case Param::hcslope:
            return v == 0.0f ? "12dB" : (v == 1.0f ? "24dB" : "18dB");
    }

    return {};
}

float ParameterTable::textToValue (Param p, const juce::String& text)
{
    switch (p)
    {
        // a trailing k or K multiplies by a thousand
        case Param::lcut:
        case Param::hcut:
        case Param::lcutstpslr:
        case Param::hcutstpslr:
        case Param::np1:
        case Param::np2:
        {
            const auto last = text.getLastCharacter();
            if (last == 'k' || last == 'K')
                return (float) (readNumber (text.dropLastCharacters (1)) * 1000.0);
            return (float) readNumber (text);
        }

        // switches and selectors: the displayed suffix is two characters long
        case Param::onoff:
        case Param::rio1:
        case Param::rio2:
        case Param::range1:
        case Param::range2:
        case Param::np1st:
        case Param::np2st:
        case Param::patch:
        case Param::x2:
        case Param::envsw:
        case Param::envsw2:
        case Param::lconoff:
        case Param::hconoff:
        case Param::oversampletype:
        case Param::dphase:
        case Param::wphase:
        case Param::drvpos:
        case Param::range1sw:
        case Param::range2sw:
        case Param::overdrv:
        case Param::sidechain:
        case Param::stepped:
        case Param::env1onoff:
        case Param::env2onoff:
        case Param::peaktype1:
        case Param::peaktype2:
            return text.length() <= 2 ? 0.0f : (float) readNumber (text.dropLastCharacters (2));

        case Param::mix:
        case Param::drive:
            return (float) (readNumber (text) / 100.0);
        case Param::attack:
            return (float) (readNumber (text) * 1899.75 / 10.0 + 0.25);
        case Param::attack2:
            return (float) (readNumber (text) * 2899.75 / 10.0 + 0.25);
        case Param::release:
        case Param::release2:
            return (float) (readNumber (text) * 1895.0 / 10.0 + 5.0);
        case Param::amount:
        case Param::amount2:
            return (float) (readNumber (text) / 10.0);
        case Param::envsp1:
        case Param::envsp2:
            return (float) ((readNumber (text) - 1.0) * 0.0004 * 0.5 + 0.0011);

        case Param::lcutres:
        case Param::hcutres:
        case Param::moutvol:
        case Param::lcslope:
        case Param::hcslope:
        case Param::wetdly:
        case Param::envtunelowcut:
        case Param::envtunehighcut:
        case Param::mubtn:
        case Param::delaypos:
            return (float) readNumber (text);
    }

    return 0.0f;
}
