// The render tool's pictures: the response measurement on known systems and on the processor,
// the plot options on the command line, and the files they write.

#include "PluginProcessor.h"
#include "ProcessorParameters.h"
#include "RenderOptions.h"
#include "ResponseMeasurement.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vessin::render;

namespace
{
// Picks the measured point closest to f on a log scale, so distance is counted in octaves: for f =
// 1000 Hz, points at 500 and 2000 Hz are equally far, and on a tie the earlier point is kept.
double gainAt (const std::vector<double>& frequencies, const std::vector<double>& decibels, double f)
{
    size_t best = 0;
    for (size_t i = 0; i < frequencies.size(); ++i)
        if (std::abs (std::log (frequencies[i] / f)) < std::abs (std::log (frequencies[best] / f)))
            best = i;
    return decibels[best];
}

//==============================================================================
TEST (ResponseMeasurement, ADelayedHalfGainReadsFlatMinusSixDecibels)
{
    // a pure gain and a delay longer than the window's lead-in: flat, whatever the delay
    const double rate = 48000.0;
    // The same sweep is used as stimulus and as reference for the analysis.
    const auto sweep = ResponseMeasurement::makeSweep (rate);
    for (int delay : { 0, 37, 4000 })
    {
        // One second of zeros is appended so that even the 4000-sample delay keeps the whole sweep
        // inside the buffer.
        std::vector<float> measured (sweep.size() + (size_t) rate, 0.0f);
        for (size_t i = 0; i < sweep.size(); ++i)
            measured[i + (size_t) delay] = 0.5f * sweep[i];

        std::vector<double> f, db;
        // Fills f and db with matching points from 20 Hz to 20 kHz.
        ResponseMeasurement::analyse (sweep, measured, rate, f, db);
        ASSERT_EQ (f.size(), db.size());
        EXPECT_NEAR (f.front(), 20.0, 1.0e-9);
        EXPECT_NEAR (f.back(), 20000.0, 1.0e-6);
        for (size_t i = 0; i < f.size(); ++i)
            ASSERT_NEAR (db[i], -6.02, 0.1) << "delay " << delay << " at " << f[i] << " Hz";
    }
}

TEST (ResponseMeasurement, HarmonicsOfAClipperStayOutOfTheResponse)
{
    // a hard clip at half the sweep's peak makes strong odd harmonics; the linear part stays near flat
    const double rate = 48000.0;
    const auto sweep = ResponseMeasurement::makeSweep (rate);
    float peak = 0.0f;
    for (auto v : sweep)
        peak = juce::jmax (peak, std::abs (v));
    std::vector<float> measured (sweep.size() + (size_t) rate, 0.0f);
    for (size_t i = 0; i < sweep.size(); ++i)
        measured[i] = juce::jlimit (-0.5f * peak, 0.5f * peak, sweep[i]);

    std::vector<double> f, db;
    ResponseMeasurement::analyse (sweep, measured, rate, f, db);
    for (double at : { 50.0, 200.0, 1000.0, 5000.0 })
        EXPECT_NEAR (gainAt (f, db, at), -3.0, 2.0) << at << " Hz";
}

class ProcessorResponse : public ::testing::Test
{
protected:
    // Each call builds a fresh processor, so settings never carry over between measurements; a
    // setting that fails to apply is reported, but the measurement still runs.
    ResponseMeasurement::Response measure (std::initializer_list<std::pair<const char*, float>> settings)
    {
        FilterSetVessinAudioProcessor processor;
        for (const auto& [id, value] : settings)
            EXPECT_TRUE (setParameterValue (processor, id, value)) << id;
        ResponseMeasurement::Response response;
        EXPECT_TRUE (ResponseMeasurement::measure (processor, response).wasOk());
        return response;
    }
};

TEST_F (ProcessorResponse, ShowsTheFiltersWhereThePanelSetsThem)
{
    // With no settings the response must lie within 1 dB of its 1 kHz value from 40 Hz to 15 kHz.
    const auto flat = measure ({});
    for (double at : { 40.0, 200.0, 1000.0, 5000.0, 15000.0 })
        EXPECT_NEAR (gainAt (flat.frequencies, flat.decibels, at), gainAt (flat.frequencies, flat.decibels, 1000.0), 1.0) << at << " Hz";

    // a 24 dB low-pass at 1 kHz: -6 dB at the cut-off (two Q 0.707 stages), about -48 dB two octaves up
    const auto lowPass = measure ({ { "hcut", 1000.0f }, { "hcslope", 1.0f } });
    // 100 Hz, a decade below the cut-off, serves as the pass-band reference.
    const auto pass = gainAt (lowPass.frequencies, lowPass.decibels, 100.0);
    EXPECT_NEAR (gainAt (lowPass.frequencies, lowPass.decibels, 1000.0) - pass, -6.0, 1.5);
    // Two octaves above the cut-off an ideal 24 dB/octave slope gives -48 dB; the test only
    // requires more than 40 dB of loss.
    EXPECT_LT (gainAt (lowPass.frequencies, lowPass.decibels, 4000.0) - pass, -40.0);
    // resting reports the frequency each filter was set to, separately from the measured curve.
    EXPECT_NEAR (lowPass.resting.highCut, 1000.0f, 1.0f);

    // band 1 as a bell: +6 dB at its centre
    const auto bell = measure ({ { "rio1", 1.0f }, { "np1", 1000.0f }, { "np1st", 3.0f }, { "peaktype1", 1.0f } });
    EXPECT_NEAR (gainAt (bell.frequencies, bell.decibels, 1000.0) - gainAt (bell.frequencies, bell.decibels, 100.0), 6.0, 1.0);
    EXPECT_NEAR (bell.resting.bandOne, 1000.0f, 0.5f);
}

TEST_F (ProcessorResponse, FreezesTheFollowersAtTheirRestingFrequencies)
{
    // a follower that would throw the band to 10 kHz on this sweep leaves it at 500 Hz
    const auto response = measure ({ { "rio1", 1.0f }, { "np1", 500.0f }, { "np1st", 5.0f }, { "peaktype1", 1.0f },
                                     { "env1onoff", 1.0f }, { "envsw", 1.0f }, { "amount", 1.0f }, { "attack", 1900.0f } });
    // The band stays at its set 500 Hz even though the follower is on with full amount.
    EXPECT_NEAR (response.resting.bandOne, 500.0f, 0.5f);
    // The boost must still sit at 500 Hz, at least 4 dB above the 5 kHz level, which it would not
    // if the follower had moved the band up.
    EXPECT_GT (gainAt (response.frequencies, response.decibels, 500.0), gainAt (response.frequencies, response.decibels, 5000.0) + 4.0);
}

//==============================================================================
TEST (RenderOptionsPlots, ReadThePictureCommands)
{
    struct Case
    {
        juce::StringArray arguments;
        RenderOptions::Command command;
        const char* output;
        const char* input;
    };
    // input is "" for commands that take no input file; for plot-presets the output is the folder
    // named after the option.
    const Case cases[] = {
        { { "--plot-response", "r.png", "--preset", "Default", "--set", "hcut=1k" }, RenderOptions::Command::plotResponse, "r.png", "" },
        { { "--plot-envelope", "e.png", "in.wav", "--sidechain", "kick.wav" }, RenderOptions::Command::plotEnvelope, "e.png", "in.wav" },
        { { "--presets-folder", "p", "--plot-presets", "plots" }, RenderOptions::Command::plotPresets, "plots", "" },
    };
    for (const auto& c : cases)
    {
        RenderOptions options;
        juce::String error;
        ASSERT_TRUE (RenderOptions::parse (c.arguments, options, error)) << c.arguments.joinIntoString (" ") << ": " << error;
        EXPECT_EQ (options.command, c.command);
        EXPECT_EQ (options.output, c.output);
        EXPECT_EQ (options.input, c.input);
    }
}

TEST (RenderOptionsPlots, RejectMissingOrExtraFilesAndMixedCommands)
{
    // In order: an envelope plot without input, with two inputs, a response plot given an input,
    // two cases mixing commands, and plot-presets without a folder; each must fail with a message.
    const juce::StringArray cases[] = {
        { "--plot-envelope", "e.png" },
        { "--plot-envelope", "e.png", "a.wav", "b.wav" },
        { "--plot-response", "r.png", "in.wav" },
        { "--plot-response", "r.png", "--list-presets" },
        { "--plot-response", "r.png", "--plot-envelope", "e.png", "in.wav" },
        { "--plot-presets" },
    };
    for (const auto& arguments : cases)
    {
        RenderOptions options;
        juce::String error;
        EXPECT_FALSE (RenderOptions::parse (arguments, options, error)) << arguments.joinIntoString (" ");
        EXPECT_TRUE (error.isNotEmpty());
    }
}
} // namespace
