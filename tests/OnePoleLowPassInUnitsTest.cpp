#include "DSP/OnePoleLowPassInUnits.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// the saturation stage's coefficient at a sample rate: a pole at 0.5 Hz
float poleAt (double sampleRate) { return (float) std::exp (-2.0 * 3.141592653589793238 * 0.5 / sampleRate); }

bool sameBits (float a, float b)
{
    std::uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

struct Case
{
    const char* name;
    float coefficient;
    float startState;
    std::function<float (int, int)> input; // (sample, channel)
};

// what the low-pass gives sample after sample, channels interleaved
std::vector<std::vector<float>> reference (const Case& c, int numChannels, int n)
{
    OnePoleLowPass filter;
    filter.setCoefficient (c.coefficient);
    filter.setState (c.startState);
    std::vector<std::vector<float>> states ((size_t) numChannels, std::vector<float> ((size_t) n));
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < numChannels; ++ch)
            states[(size_t) ch][(size_t) i] = filter.processSample (c.input (i, ch));
    return states;
}
} // namespace

// Every state is the float step's, bit for bit: where the whole-unit steps hold (curves like the
// stage cascade's around its resting level), where they cannot (the state crossing binades and
// zero, inputs half-way between units, not-a-number and infinite inputs), and where no run in
// units can start (a zero state, a coefficient below 0.5); one and two channels, one and two
// filters side by side, runs shorter and longer than a pass.
TEST (OnePoleLowPassInUnits, GivesTheFloatStepsStatesBitForBit)
{
    juce::Random random (11);
    std::vector<float> noise (4096);
    for (auto& v : noise)
        v = random.nextFloat() * 2.0f - 1.0f;
    const auto noiseAt = [&noise] (int i, int ch) { return noise[(size_t) (i * 2 + ch) % noise.size()]; };

    const Case cases[] = {
        { "curves at rest, 48 kHz", poleAt (48000.0), -0.2590427f, [&] (int i, int ch) { return -0.259f + 0.05f * noiseAt (i, ch); } },
        { "loud curves, 44.1 kHz", poleAt (44100.0), -0.2590427f, [&] (int i, int ch) { return 0.8f + 1.1f * noiseAt (i, ch); } },
        { "loud low sine, 96 kHz", poleAt (96000.0), 0.3f, [] (int i, int ch) { return 1.9f * (float) std::sin (0.002 * i + ch); } },
        { "low rate, fast pole", poleAt (8000.0), 1.0e-3f, [&] (int i, int ch) { return noiseAt (i, ch); } },
        { "state through zero", 0.5f, 0.3f, [] (int, int) { return -0.25f; } },
        { "state at a binade's edge", poleAt (48000.0), 0.25f, [] (int i, int) { return i % 2 == 0 ? 0.25f : 0.2500001f; } },
        { "inputs half-way between units", 0.75f, 0.5f, [] (int i, int) { return (float) (i % 5) * 0x1p-24f; } },
        { "not a number and infinity", poleAt (48000.0), -0.2590427f,
          [&] (int i, int ch) { return i == 100 ? std::numeric_limits<float>::quiet_NaN() : (i == 200 + ch ? std::numeric_limits<float>::infinity() : noiseAt (i, ch)); } },
        { "huge inputs", poleAt (48000.0), -0.2590427f, [&] (int i, int ch) { return i == 50 ? 1.0e30f : noiseAt (i, ch); } },
        { "zero state", poleAt (48000.0), 0.0f, [&] (int i, int ch) { return noiseAt (i, ch); } },
        { "coefficient below one half", 0.3f, 0.7f, [&] (int i, int ch) { return noiseAt (i, ch); } },
    };

    for (const auto& c : cases)
        for (const int numChannels : { 1, 2, 3 })
            for (const int n : { 1, 7, 256, 300, 1000 })
            {
                SCOPED_TRACE (testing::Message() << c.name << ", " << numChannels << " channels, " << n << " samples");
                const auto expected = reference (c, numChannels, n);

                // the case's filter beside one that starts elsewhere on other inputs
                OnePoleLowPass filters[2];
                filters[0].setCoefficient (c.coefficient);
                filters[0].setState (c.startState);
                filters[1].setCoefficient (poleAt (48000.0));
                filters[1].setState (-0.26f);

                std::vector<std::vector<float>> inputs[2], states[2];
                std::vector<const float*> inputPointers[2];
                std::vector<float*> statePointers[2];
                for (int f = 0; f < 2; ++f)
                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        inputs[f].emplace_back ((size_t) n);
                        for (int i = 0; i < n; ++i)
                            inputs[f].back()[(size_t) i] = f == 0 ? c.input (i, ch) : -0.26f + 0.3f * noiseAt (i + 7, ch);
                        states[f].emplace_back ((size_t) n, 0.0f);
                    }
                for (int f = 0; f < 2; ++f)
                    for (int ch = 0; ch < numChannels; ++ch)
                    {
                        inputPointers[f].push_back (inputs[f][(size_t) ch].data());
                        statePointers[f].push_back (states[f][(size_t) ch].data());
                    }

                const OnePoleLowPassInUnits::Run runs[] = { { &filters[0], inputPointers[0].data(), statePointers[0].data() },
                                                            { &filters[1], inputPointers[1].data(), statePointers[1].data() } };
                OnePoleLowPassInUnits::run (runs, 2, numChannels, n);

                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (sameBits (states[0][(size_t) ch][(size_t) i], expected[(size_t) ch][(size_t) i]))
                            << "channel " << ch << ", sample " << i << ": " << states[0][(size_t) ch][(size_t) i] << " against " << expected[(size_t) ch][(size_t) i];
                EXPECT_TRUE (sameBits (filters[0].getState(), expected[(size_t) numChannels - 1][(size_t) n - 1]));

                // the second filter alone gives what it gave beside the first
                OnePoleLowPass alone;
                alone.setCoefficient (poleAt (48000.0));
                alone.setState (-0.26f);
                for (int i = 0; i < n; ++i)
                    for (int ch = 0; ch < numChannels; ++ch)
                        ASSERT_TRUE (sameBits (alone.processSample (inputs[1][(size_t) ch][(size_t) i]), states[1][(size_t) ch][(size_t) i]));
            }
}

// States from the fused step, mended, are the float step's bit for bit. Ties are built on purpose:
// a double sum that rounds onto the point halfway between two floats, where the fused sum rounds
// the other way; each is put in the middle of a run, after inputs that hold the state at 1. Then
// ordinary runs with poles from 1/2 to the DC blockers' at 44.1 kHz to 192 kHz, one and two
// channels, and runs with inputs that are not numbers or infinite.
TEST (OnePoleLowPassInUnits, MendGivesTheFloatStepsStatesFromFusedSteps)
{
    // runs through the fused step, mended, against the float step sample after sample
    const auto check = [] (float b, float start, int numChannels, const std::vector<std::vector<float>>& inputs)
    {
        const auto n = (int) inputs[0].size();
        std::vector<std::vector<float>> states ((size_t) numChannels, std::vector<float> ((size_t) n));
        auto z = start;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                states[(size_t) ch][(size_t) i] = z = OnePoleLowPass::fusedStep (b, z, inputs[(size_t) ch][(size_t) i]);

        OnePoleLowPass filter;
        filter.setCoefficient (b);
        filter.setState (start);
        const float* inputPointers[2] = { inputs[0].data(), inputs.back().data() };
        float* statePointers[2] = { states[0].data(), states.back().data() };
        OnePoleLowPassInUnits::mend ({ &filter, inputPointers, statePointers }, numChannels, n);

        const auto expected = reference ({ "", b, start, [&inputs] (int i, int ch) { return inputs[(size_t) ch][(size_t) i]; } }, numChannels, n);
        int differences = 0;
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                differences += sameBits (states[(size_t) ch][(size_t) i], expected[(size_t) ch][(size_t) i]) ? 0 : 1;
        EXPECT_EQ (differences, 0) << "pole " << b;
        EXPECT_TRUE (sameBits (filter.getState(), expected[(size_t) numChannels - 1][(size_t) n - 1]));
    };

    // A tie: with z = 1 the product b·z is b in [1/2, 1), so the sum sits where floats are 2^-24
    // apart. (1 - b)·x = c·x is exact in double; c = Mc·2^-24 and x = Mx·2^-31 with Mc·Mx one more
    // than an odd multiple of 2^30 put the sum 2^-55 above a halfway point, below half a unit of
    // the double.
    juce::Random random (17);
    int ties = 0;
    for (std::uint32_t mc = (1u << 22) + 1; mc < (1u << 23) && ties < 8; mc += 2)
    {
        std::uint32_t inverse = mc; // mc·inverse = 1 modulo 2^32, by Newton's steps
        for (int k = 0; k < 5; ++k)
            inverse *= 2u - mc * inverse;
        const auto mx = (std::uint64_t) (inverse & ((1u << 30) - 1u));
        const auto product = (std::uint64_t) mc * mx;
        if (mx >= (1u << 24) || ((product >> 30) & 1u) == 0)
            continue;

        const auto b = 1.0f - std::ldexp ((float) mc, -24);
        const auto x = std::ldexp ((float) mx, -31);
        if (sameBits (OnePoleLowPass::fusedStep (b, 1.0f, x), OnePoleLowPass::step (b, 1.0f, x)))
            continue; // the halfway point rounds up to the even float: no tie to mend

        // inputs of 1 hold the state at 1 until the tie, on the second channel's sample 17
        ++ties;
        std::vector<std::vector<float>> inputs (2, std::vector<float> (40, 1.0f));
        inputs[1][17] = x;
        for (int i = 18; i < 40; ++i)
            for (auto& channel : inputs)
                channel[(size_t) i] = random.nextFloat();
        check (b, 1.0f, 2, inputs);
    }
    EXPECT_EQ (ties, 8);

    const float poles[] = { 0.5f, 0.75f, 0.99f, poleAt (44100.0), poleAt (48000.0), poleAt (96000.0), poleAt (192000.0) };
    for (const auto b : poles)
        for (int numChannels = 1; numChannels <= 2; ++numChannels)
            for (int run = 0; run < 50; ++run)
            {
                std::vector<std::vector<float>> inputs ((size_t) numChannels, std::vector<float> (64));
                for (auto& channel : inputs)
                    for (auto& x : channel)
                        x = -0.26f + (random.nextFloat() - 0.5f) * std::ldexp (1.0f, random.nextInt (12) - 8);
                check (b, -0.26f + 0.01f * random.nextFloat(), numChannels, inputs);
            }

    const auto infinity = std::numeric_limits<float>::infinity();
    for (const auto odd : { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity })
    {
        std::vector<std::vector<float>> inputs (2, std::vector<float> (16, 0.3f));
        inputs[0][5] = odd;
        check (poleAt (48000.0), -0.26f, 2, inputs);
    }
}
