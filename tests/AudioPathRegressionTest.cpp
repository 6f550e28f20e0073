// Faults the audio-path fuzzer and the soak run found, each pinned by the smallest host session
// that showed it.

#include "ProcessorTestSupport.h"

#include <cmath>

using namespace vessin::test;

namespace
{
/** The largest magnitude in a buffer, or infinity when any sample is not finite. */
float peakOrInfinity (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const auto x = b.getSample (ch, i);
            if (! std::isfinite (x))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (x));
        }
    return peak;
}
} // namespace

TEST (AudioPathRegression, LowCutAtTheTopOfItsRangeStaysBelowNyquistAtLowRates)
{
    // the low cut reaches 7.5 kHz, above half of 8 and 11.025 kHz: designed there, its filters
    // went unstable and the output turned to NaN within a block; with its resonance peak and the
    // 12, 24 and 18 dB slopes, set directly and reached through the smoother
    struct Case
    {
        double rate;
        float slope;
        bool stepped;
    };
    const Case cases[] = { { 8000, 0, false }, { 8000, 1, false }, { 8000, 2, true }, { 11025, 2, false }, { 11025, 0, true } };

    for (auto& c : cases)
    {
        const auto name = juce::String (c.rate) + " Hz, slope " + juce::String (c.slope) + (c.stepped ? ", stepped" : "");
        TestProcessor p;
        p.prepare (c.rate, 256);
        p.set ({ { Param::lowCutSlope, c.slope }, { Param::stepped, c.stepped ? 1.0f : 0.0f }, { Param::lowCutResonance, 10.0f }, { Param::lowCutFrequency, 7500.0f } });

        auto signal = makeNoise (4, (int) c.rate, 0.3f, 3);
        p.processInBlocks (signal, 256);
        const auto peak = peakOrInfinity (signal);
        EXPECT_TRUE (peak < 2.0f) << name << ": peak " << peak;
    }
}
