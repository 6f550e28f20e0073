/*
 * Tests a ResonancePeak biquad: how a resonance control maps to a gain factor and Q, the centre
 * gain of the designed coefficients, a real sine run through the filter, the low-frequency floor
 * in designPeak, and how redesigns behave alongside processing. The helpers evaluate a design's
 * magnitude analytically, process a whole AudioBuffer in place and build equal sines on every
 * channel. Each test sets things up in the same order: setFrequency, then setPeakSettings, then
 * prepare. Results are read back through getDesign, or through getAppliedDesign for the design
 * that processing picks up.
 */
#include "DSP/ResonancePeak.h"

#include <gtest/gtest.h>

#include <atomic>
#include <complex>
#include <thread>

namespace
{
// |H(e^jw)| in dB of a normalised biquad, evaluated in double precision
double magnitudeDb (const ResonancePeak::Design& d, double frequency, double sampleRate)
{
    // z1 is e^(-jω) with ω = 2π·f/fs; for example, 1 kHz at 48 kHz gives ω ≈ 0.1309 rad, and z2 is
    // e^(-2jω).
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
    const auto z2 = z1 * z1;
    // The first three design entries are the feed-forward taps and the last two are the feedback
    // taps, with a0 taken as 1. Working in double leaves the float rounding of the coefficients as
    // the only error.
    const auto h = ((double) d[0] + (double) d[1] * z1 + (double) d[2] * z2) / (1.0 + (double) d[3] * z1 + (double) d[4] * z2);
    return 20.0 * std::log10 (std::abs (h));
}

void run (ResonancePeak& filter, juce::AudioBuffer<float>& buffer)
{
    // The block refers to the buffer's own channel memory, so process overwrites the buffer rather
    // than a copy.
    juce::dsp::AudioBlock<float> block (buffer);
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
}

juce::AudioBuffer<float> sine (int channels, int samples, double frequency, double sampleRate)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

    return buffer;
}
} // namespace

TEST (ResonancePeak, ResonanceMapsToGainFactorAndQ)
{
    struct Case
    {
        float resonance;
        double gainFactor;
        float q;
    };

    // gainFactor = 14.7 p + 0.3 with p the resonance normalised to 0.3 ... 10 with skew 1.6
    for (const auto& c : { Case { 0.0f, 0.3, 1.0f },
                           Case { 0.3f, 0.3, 1.0f },
                           Case { 0.707f, 0.39201, 1.0f },
                           Case { 1.7f, 0.96418, 1.0f },
                           Case { 1.75f, 1.00254, 3.0f },
                           Case { 5.0f, 4.91147, 3.0f },
                           Case { 10.0f, 15.0, 3.0f },
                           Case { 12.0f, 15.0, 3.0f } })
    {
        const auto settings = ResonancePeak::settingsForResonance (c.resonance);
        // The tolerance is relative: for a gain factor of 15 it allows 3e-4.
        EXPECT_NEAR (settings.gainFactor, c.gainFactor, 2.0e-5 * c.gainFactor) << c.resonance;
        // An exact comparison works because Q only takes the values 1 and 3 here.
        EXPECT_EQ (settings.q, c.q) << c.resonance;
    }
}

TEST (ResonancePeak, GainAtTheCentreFollowsTheResonance)
{
    struct Case
    {
        float resonance;
        double centreDb;
        float q;
    };

    // -8.13 dB at the default resonance, flat at the switch, +23.52 dB at the top
    for (const auto& c : { Case { 0.707f, -8.1341, 1.0f }, Case { 1.7467f, 0.0, 1.0f }, Case { 10.0f, 23.5218, 3.0f } })
    {
        for (const auto sampleRate : { 44100.0, 96000.0 })
        {
            for (const auto frequency : { 80.0f, 1000.0f, 12000.0f })
            {
                // A fresh filter for each combination, so no design or state carries over between
                // cases.
                ResonancePeak filter;
                filter.setFrequency (frequency);
                filter.setPeakSettings (ResonancePeak::settingsForResonance (c.resonance));
                filter.prepare ({ sampleRate, 512, 2 });

                EXPECT_EQ (filter.getQ(), c.q);

                // float coefficients: the centre gain is exact to well under 0.01 dB
                const auto design = filter.getAppliedDesign();
                EXPECT_NEAR (magnitudeDb (design, frequency, sampleRate), c.centreDb, 0.01)
                    << "resonance " << c.resonance << ", " << frequency << " Hz at " << sampleRate;
            }
        }
    }
}

TEST (ResonancePeak, SineThroughTheFilterMatchesTheDesign)
{
    constexpr double sampleRate = 48000.0, frequency = 1000.0;
    ResonancePeak filter;
    filter.setFrequency ((float) frequency);
    // A resonance of 10 gives a gain factor of 15, so the steady-state amplitude of a unit sine
    // should be 15, about +23.52 dB.
    filter.setPeakSettings (ResonancePeak::settingsForResonance (10.0f));
    filter.prepare ({ sampleRate, 4800, 2 });

    auto buffer = sine (2, 48000, frequency, sampleRate);
    run (filter, buffer);

    // after the q-3 peak has rung in (a few ms), the amplitude is the +23.52 dB gain
    const auto amplitude = buffer.getMagnitude (0, 24000, 24000);
    EXPECT_NEAR (20.0 * std::log10 (amplitude), 23.5218, 0.02);

    // Both channels get the same input, so their outputs must be bit-identical.
    for (int i = 0; i < 48000; ++i)
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
}

TEST (ResonancePeak, FrequenciesBelowTwoHertzAreDesignedAtTwoHertz)
{
    // The argument order is sample rate, frequency, Q, gain factor.
    const auto atTwo = ResonancePeak::designPeak (44100.0f, 2.0f, 3.0f, 15.0f);

    for (const auto frequency : { 1.9f, 0.5f, 0.0f, -100.0f })
        EXPECT_EQ (ResonancePeak::designPeak (44100.0f, frequency, 3.0f, 15.0f), atTwo) << frequency;

    // 2.5 Hz designs differently, which shows the floor sits at 2 Hz and not above it.
    EXPECT_NE (ResonancePeak::designPeak (44100.0f, 2.5f, 3.0f, 15.0f), atTwo);
}

TEST (ResonancePeak, ANewDesignKeepsTheChannelStates)
{
    constexpr double sampleRate = 44100.0;
    auto configure = [] (ResonancePeak& f)
    {
        f.setFrequency (500.0f);
        f.setPeakSettings (ResonancePeak::settingsForResonance (8.0f));
        f.prepare ({ sampleRate, 256, 2 });
    };

    // Both filters process the same 512 samples in two halves of 256. Only the redesigned one has
    // updateCoefficients called between the halves.
    ResonancePeak continuous, redesigned;
    configure (continuous);
    configure (redesigned);

    // different signals per channel: each channel has its own state under the one shared design
    auto expected = sine (2, 512, 500.0, sampleRate);
    // Channel 1 is scaled by -0.3, so the channels differ and a state shared between them would
    // show.
    expected.applyGain (1, 0, 512, -0.3f);
    juce::AudioBuffer<float> actual;
    actual.makeCopyOf (expected);

    // These buffers point into the memory of expected at offsets 0 and 256, without copying, so
    // processing them fills expected.
    juce::AudioBuffer<float> firstHalf (expected.getArrayOfWritePointers(), 2, 0, 256);
    juce::AudioBuffer<float> secondHalf (expected.getArrayOfWritePointers(), 2, 256, 256);
    run (continuous, firstHalf);
    run (continuous, secondHalf);

    juce::AudioBuffer<float> firstHalfB (actual.getArrayOfWritePointers(), 2, 0, 256);
    juce::AudioBuffer<float> secondHalfB (actual.getArrayOfWritePointers(), 2, 256, 256);
    run (redesigned, firstHalfB);
    redesigned.updateCoefficients (sampleRate); // same settings: a reset would show
    run (redesigned, secondHalfB);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << c << ", " << i;

    // a changed design is in use from the next processed block on
    redesigned.setFrequency (2000.0f);
    redesigned.updateCoefficients (sampleRate);
    const auto newDesign = ResonancePeak::designPeak ((float) sampleRate, 2000.0f, 3.0f, ResonancePeak::settingsForResonance (8.0f).gainFactor);
    EXPECT_EQ (redesigned.getDesign(), newDesign);
    // firstHalfB only serves to run one more block here; actual has already been compared.
    run (redesigned, firstHalfB);
    EXPECT_EQ (redesigned.getAppliedDesign(), newDesign);
}

// A second thread keeps redesigning between 100 Hz and 9000 Hz while blocks are processed. Every
// design the audio side applies must equal one of the two complete designs.
TEST (ResonancePeak, DesignsFromAnotherThreadAreNeverTorn)
{
    constexpr double sampleRate = 44100.0;
    const auto gain = ResonancePeak::settingsForResonance (10.0f).gainFactor;
    const auto low = ResonancePeak::designPeak ((float) sampleRate, 100.0f, 3.0f, gain);
    const auto high = ResonancePeak::designPeak ((float) sampleRate, 9000.0f, 3.0f, gain);

    ResonancePeak filter;
    filter.setFrequency (100.0f);
    filter.setPeakSettings (ResonancePeak::settingsForResonance (10.0f));
    filter.prepare ({ sampleRate, 32, 1 });

    // the designer writes a new design whenever the audio side has run another block, so the
    // writes land while blocks are being processed without starving the reader
    std::atomic<bool> running { true };
    std::atomic<int> blocksDone { 0 };
    std::thread designer ([&]
                          {
                              int seen = 0;
                              // Even n selects 9000 Hz, and the filter starts at 100 Hz, so the
                              // first write is already a change.
                              for (int n = 0; running.load(); ++n)
                              {
                                  // Waits until the audio loop finishes another block. The running
                                  // check lets the thread leave once the loop has stopped.
                                  while (running.load() && blocksDone.load() == seen)
                                      std::this_thread::yield();
                                  seen = blocksDone.load();
                                  filter.setFrequency ((n % 2) == 0 ? 9000.0f : 100.0f);
                                  filter.updateCoefficients (sampleRate);
                              } });

    juce::AudioBuffer<float> buffer (1, 32);
    int changes = 0;
    // This starts as the 100 Hz design installed by prepare.
    auto previous = filter.getAppliedDesign();

    // Ends after 200 observed switches, or after 200000 blocks if the switches are slow to show.
    for (int block = 0; block < 200000 && changes < 200; ++block)
    {
        // Silent input: the block is processed only so that a pending design gets picked up.
        buffer.clear();
        run (filter, buffer);
        const auto applied = filter.getAppliedDesign();
        // A torn design would mix coefficients from both frequencies and so match neither.
        ASSERT_TRUE (applied == low || applied == high);
        changes += applied != previous ? 1 : 0;
        previous = applied;
        ++blocksDone;
    }

    // Clearing the flag before join lets the designer's wait loop and outer loop both exit.
    running = false;
    designer.join();
    EXPECT_GT (changes, 0);
}
