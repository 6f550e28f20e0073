/*
 * Checks DIEngineLoop against a reference that runs the same units one at a time. Each test builds
 * twin Engines, each with a high-pass filter, two band filters with gains and a saturation stage,
 * feeds both the same noise, and compares the outputs bit for bit. Engine::units hands the loop
 * raw pointers into an Engine, so an Engine must stay at one address while its units are in use.
 * The first test follows the band gains' ramps from block to block and compares the end states.
 * The others check which buffer shapes takes accepts, and that processTogether either runs several
 * alike engines exactly as each would run alone or refuses and leaves everything untouched.
 */
#include "DSP/DIEngineLoop.h"
#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

using vessin::test::bitsOf;

namespace
{
// Picks the saturation stage's setup: a cascade mode at a nonzero amount, or amount 0 for off,
// which keeps stageCascade mode.
enum class StageKind
{
    stageCascade,
    clipCascade,
    off
};

// one DI engine's units, set up as the colour module sets up its own
struct Engine
{
    // Each Engine owns its units' state, so two Engines built alike start equal: one can feed the
    // loop and the other the reference.
    StateVariableFilter highpass, bandFilters[2];
    OutputGain bandGains[2];
    SaturationStage stage;

    // variants differ in their filters' corners, gains and stage amount
    Engine (int channels, StageKind stageKind, int variant = 0)
    {
        for (auto* filter : { &highpass, &bandFilters[0], &bandFilters[1] })
        {
            filter->prepare ({ 48000.0, 512, (juce::uint32) channels });
            filter->setType (StateVariableFilter::Type::highpass);
            filter->setResonance (0.70710678f);
        }
        // For variant 1, spread is 1.3, giving cutoffs of 92.3, 195 and 6500 Hz, gains of 3.64 and
        // about 2.46, and a stage amount of about 0.23. Variant 0 keeps the written values.
        const auto spread = 1.0f + 0.3f * (float) variant;
        highpass.setCutoffFrequency (71.0f * spread);
        bandFilters[0].setCutoffFrequency (150.0f * spread);
        bandFilters[1].setCutoffFrequency (5000.0f * spread);
        bandGains[0].setCurrentAndTargetGain (2.8f * spread);
        bandGains[1].setCurrentAndTargetGain (3.2f / spread);

        stage.prepare ({ 48000.0, 512, (juce::uint32) channels });
        stage.setCascadeMode (stageKind == StageKind::clipCascade ? SaturationStage::clipCascade : SaturationStage::stageCascade);
        stage.setAmount (stageKind == StageKind::off ? 0.0f : 0.3f / spread);
    }

    // Both band slots are always filled, and numBands alone says how many run; a null highpass
    // leaves that filter out. The pointers tie the Units to this Engine, so the Engine must
    // outlive them and not move.
    DIEngineLoop::Units units (bool withHighpass, int numBands)
    {
        DIEngineLoop::Units u;
        u.highpass = withHighpass ? &highpass : nullptr;
        u.numBands = numBands;
        for (int b = 0; b < 2; ++b)
        {
            u.bandFilters[b] = &bandFilters[b];
            u.bandGains[b] = &bandGains[b];
        }
        u.stage = &stage;
        return u;
    }

    // the units one after another, each over the whole block
    void runInTurn (juce::AudioBuffer<float>& buffer, bool withHighpass, int numBands)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        if (withHighpass)
            highpass.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int b = 0; b < numBands; ++b)
        {
            // Each band filters a copy of the buffer as it stands now, so with two bands the
            // second also hears the first band's output already summed in; the gained band is then
            // added onto the buffer.
            juce::AudioBuffer<float> band (buffer);
            juce::dsp::AudioBlock<float> bandBlock (band);
            bandFilters[b].process (juce::dsp::ProcessContextReplacing<float> (bandBlock));
            bandGains[b].process (band);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.addFrom (ch, 0, band, ch, 0, buffer.getNumSamples());
        }

        // The stage runs last, in place through the per-channel write pointers, after every band
        // has been summed.
        stage.renderInterleaved (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
    }
};

// noise with runs of negative and positive zeros, which a band held at gain 0 tells apart; with
// the same samples on every channel, one sample may still differ
void fillInput (juce::AudioBuffer<float>& buffer, juce::Random& random, bool sameOnEveryChannel, bool oneSampleApart = false)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            // With sameOnEveryChannel, channels above 0 copy channel 0's sample i, which this
            // inner loop has just set; only channel 0 then draws from random.
            const auto x = sameOnEveryChannel && ch > 0 ? buffer.getSample (0, i) : random.nextFloat() * 2.0f - 1.0f;
            // The first three of every 37 samples are signed zeros chosen by parity: i = 0 and 2
            // give -0.0, i = 1 gives +0.0, and i = 37 gives +0.0. The random value is still drawn
            // for these samples.
            buffer.setSample (ch, i, i % 37 < 3 ? (i % 2 == 0 ? -0.0f : 0.0f) : x);
        }
    if (oneSampleApart && buffer.getNumChannels() > 1)
    {
        // For a 512-sample block this is sample 384, where channel 1's value x becomes x * 0.5 +
        // 0.25, so the channels differ there and nowhere else.
        const auto i = buffer.getNumSamples() * 3 / 4;
        buffer.setSample (1, i, buffer.getSample (1, i) * 0.5f + 0.25f);
    }
}
} // namespace

TEST (DIEngineLoop, GivesTheSamplesOfRunningTheUnitsInTurn)
{
    struct Case
    {
        const char* name;
        int channels;
        bool withHighpass;
        int numBands;
        StageKind stage;
        bool sameOnEveryChannel; // as the side-only module runs it
        bool oneSampleApart = false;
    };
    const Case cases[] = {
        { "first module", 2, true, 2, StageKind::stageCascade, false },
        { "parallel module", 2, false, 2, StageKind::stageCascade, false },
        { "side-only module", 2, false, 2, StageKind::stageCascade, true },
        { "side-only module, one sample apart", 2, false, 2, StageKind::stageCascade, true, true },
        { "mono", 1, true, 2, StageKind::stageCascade, false },
        { "mono, one band", 1, false, 1, StageKind::stageCascade, false },
        { "high-pass alone", 2, true, 0, StageKind::stageCascade, false },
        { "one band, clip-cascade stage", 2, true, 1, StageKind::clipCascade, false },
        { "stage off", 2, false, 2, StageKind::off, false },
        { "no filters", 2, false, 0, StageKind::stageCascade, false },
    };

    // block lengths (some shorter than the skew, some off the curve runs) and the band gains'
    // targets before each block: ramps, a ramp to 0, a held 0, a ramp from it, a held 1
    struct Block
    {
        int length;
        float firstGain, secondGain;
    };
    // The first block's targets equal the constructor's gains, so it starts with no ramp. The
    // 63-sample block ramps the second gain to 0, the 65-sample block holds it there, and the
    // 64-sample block ramps it back up.
    const Block blocks[] = {
        { 512, 2.8f, 3.2f }, { 1, 0.5f, 3.2f }, { 2, 0.5f, 1.5f }, { 63, 0.5f, 0.0f }, { 65, 0.5f, 0.0f },
        { 64, 1.0f, 2.0f }, { 300, 1.0f, 2.0f }, { 7, 0.0f, 0.0f }, { 129, 0.0f, 0.0f }, { 512, 0.7f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Twin engines with the same setup: inLoop feeds DIEngineLoop and inTurn feeds the
        // reference, so each keeps its own filter, gain and stage state across the blocks.
        Engine inLoop (c.channels, c.stage), inTurn (c.channels, c.stage);
        // Built once; since the units point into inLoop, the target gains set before each block
        // reach the loop too.
        const auto units = inLoop.units (c.withHighpass, c.numBands);
        // Fixed seed, so every case draws the same noise sequence.
        juce::Random random (17);

        for (const auto& block : blocks)
        {
            for (auto* engine : { &inLoop, &inTurn })
            {
                engine->bandGains[0].setTargetGain (block.firstGain);
                engine->bandGains[1].setTargetGain (block.secondGain);
            }

            juce::AudioBuffer<float> input (c.channels, block.length);
            fillInput (input, random, c.sameOnEveryChannel, c.oneSampleApart);

            auto looped = input;
            ASSERT_TRUE (DIEngineLoop::takes (looped, units));
            DIEngineLoop::process (looped, units);

            auto expected = input;
            inTurn.runInTurn (expected, c.withHighpass, c.numBands);

            // bitsOf compares bit patterns, so -0.0 against +0.0, or any difference in the last
            // bit of rounding, fails.
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < block.length; ++i)
                    ASSERT_EQ (bitsOf (looped.getSample (ch, i)), bitsOf (expected.getSample (ch, i)))
                        << "block of " << block.length << ", channel " << ch << ", sample " << i << ": " << looped.getSample (ch, i) << " against " << expected.getSample (ch, i);
        }

        // The state carried into the next call must match too: the stage's DC blocker and each
        // gain's previous gain after the last block.
        EXPECT_EQ (inLoop.stage.getDCBlocker().getState(), inTurn.stage.getDCBlocker().getState());
        for (int b = 0; b < 2; ++b)
            EXPECT_EQ (inLoop.bandGains[b].getPreviousGain(), inTurn.bandGains[b].getPreviousGain());
    }
}

TEST (DIEngineLoop, TakesOneOrTwoChannelsWithAFilterStateForEach)
{
    Engine mono (1, StageKind::stageCascade);
    juce::AudioBuffer<float> stereo (2, 16), three (3, 16), single (1, 16);

    // A one-channel buffer fits an engine prepared for one channel. A stereo buffer is refused,
    // even with a single band filter and no high-pass.
    EXPECT_TRUE (DIEngineLoop::takes (single, mono.units (true, 2)));
    EXPECT_FALSE (DIEngineLoop::takes (stereo, mono.units (true, 2)));
    EXPECT_FALSE (DIEngineLoop::takes (stereo, mono.units (false, 1)));

    Engine wide (3, StageKind::stageCascade);
    // An engine prepared for three channels takes a stereo buffer but refuses a three-channel one,
    // so two channels is the most takes accepts.
    EXPECT_TRUE (DIEngineLoop::takes (stereo, wide.units (true, 2)));
    EXPECT_FALSE (DIEngineLoop::takes (three, wide.units (true, 2)));
}

TEST (DIEngineLoop, AlikeEnginesTogetherGiveTheSamplesOfEachOnItsOwn)
{
    struct Case
    {
        const char* name;
        int numEngines;
        int channels;
        bool withHighpass;
        int numBands;
    };
    const Case cases[] = {
        { "three parallel modules", 3, 2, false, 2 }, { "three with a high-pass each", 3, 2, true, 2 },
        { "two", 2, 2, false, 2 },                    { "three mono, one band", 3, 1, false, 1 },
        { "three mono high-passes", 3, 1, true, 0 },
    };
    // lengths shorter than the skew and off the curve runs; the engines' band gains ramp apart,
    // one of them to 0 and on at 0
    const int lengths[] = { 512, 1, 2, 65, 63, 300, 7, 129 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The engines sit in unique_ptrs so the pointers in their Units stay valid while the
        // vectors grow. together feeds processTogether; alone runs the reference for the same
        // variant.
        std::vector<std::unique_ptr<Engine>> together, alone;
        for (int e = 0; e < c.numEngines; ++e)
        {
            together.push_back (std::make_unique<Engine> (c.channels, StageKind::stageCascade, e));
            alone.push_back (std::make_unique<Engine> (c.channels, StageKind::stageCascade, e));
        }
        juce::Random random (5);

        for (int block = 0; block < (int) std::size (lengths); ++block)
        {
            const int length = lengths[block];
            std::vector<juce::AudioBuffer<float>> inputs, outputs;
            std::vector<DIEngineLoop::Engine> engines;
            for (int e = 0; e < c.numEngines; ++e)
            {
                // From block 2 on, engine 1's first gain targets 0: it ramps there in block 2 and
                // is held at 0 after. Otherwise, block 0 gives 1.5 for engine 0 and 2.0 for engine
                // 2.
                const auto firstGain = e == 1 && block >= 2 ? 0.0f : 1.5f + 0.25f * (float) ((block + e) % 3);
                // Block 0 gives 0.5 for every engine; block 3 gives 1.5 for engine 2, since 6 % 4
                // is 2.
                const auto secondGain = 0.5f + 0.5f * (float) ((block * e) % 4);
                for (auto* engine : { together[(size_t) e].get(), alone[(size_t) e].get() })
                {
                    engine->bandGains[0].setTargetGain (firstGain);
                    engine->bandGains[1].setTargetGain (secondGain);
                }
                inputs.emplace_back (c.channels, length);
                fillInput (inputs.back(), random, false);
            }
            // The engines point into outputs only after this assignment, which can replace the
            // vector's storage. inputs keeps the unprocessed samples for the reference.
            outputs = inputs;
            for (int e = 0; e < c.numEngines; ++e)
                engines.push_back ({ &outputs[(size_t) e], together[(size_t) e]->units (c.withHighpass, c.numBands) });

            // Alike engines, even of different variants, are run together here, so this returns
            // true.
            ASSERT_TRUE (DIEngineLoop::processTogether (engines.data(), c.numEngines));

            for (int e = 0; e < c.numEngines; ++e)
            {
                auto expected = inputs[(size_t) e];
                alone[(size_t) e]->runInTurn (expected, c.withHighpass, c.numBands);
                for (int ch = 0; ch < c.channels; ++ch)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (bitsOf (outputs[(size_t) e].getSample (ch, i)), bitsOf (expected.getSample (ch, i)))
                            << "engine " << e << ", block of " << length << ", channel " << ch << ", sample " << i;
            }
        }
    }
}

TEST (DIEngineLoop, EnginesThatDifferAreLeftForEachToRunOnItsOwn)
{
    struct Case
    {
        const char* name;
        int secondChannels, secondLength;
        bool secondHighpass;
        int secondBands;
        StageKind secondStage;
        StateVariableFilter::Type secondBandType;
    };
    using Type = StateVariableFilter::Type;
    const Case cases[] = {
        { "channels", 1, 64, false, 2, StageKind::stageCascade, Type::highpass },
        { "length", 2, 65, false, 2, StageKind::stageCascade, Type::highpass },
        { "a high-pass in one", 2, 64, true, 2, StageKind::stageCascade, Type::highpass },
        { "bands", 2, 64, false, 1, StageKind::stageCascade, Type::highpass },
        { "a stage without state", 2, 64, false, 2, StageKind::clipCascade, Type::highpass },
        { "a filter's type", 2, 64, false, 2, StageKind::stageCascade, Type::lowpass },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The second engine is variant 1. The test above accepts differing cutoffs, gains and
        // amounts, so each case's refusal comes from the one difference its name gives.
        Engine first (2, StageKind::stageCascade), second (2, c.secondStage, 1);
        // Only the last case makes the band filter's type differ; every other case keeps it a
        // highpass.
        second.bandFilters[1].setType (c.secondBandType);
        // A target away from 2.8 would start a ramp if the first engine ran; the previous-gain
        // check below would catch that step.
        first.bandGains[0].setTargetGain (0.5f);

        juce::AudioBuffer<float> a (2, 64), b (c.secondChannels, c.secondLength);
        juce::Random random (3);
        fillInput (a, random, false);
        fillInput (b, random, false);
        // Copies kept to show that processTogether changed no sample.
        const auto aBefore = a, bBefore = b;

        const DIEngineLoop::Engine engines[] = { { &a, first.units (false, 2) }, { &b, second.units (c.secondHighpass, c.secondBands) } };
        EXPECT_FALSE (DIEngineLoop::processTogether (engines, 2));

        // nothing ran: the samples, the gains' ramps and the filter states are as they were
        for (const auto& [after, before] : { std::pair (&a, &aBefore), std::pair (&b, &bBefore) })
            for (int ch = 0; ch < after->getNumChannels(); ++ch)
                for (int i = 0; i < after->getNumSamples(); ++i)
                    ASSERT_EQ (bitsOf (after->getSample (ch, i)), bitsOf (before->getSample (ch, i)));
        // Still the constructor's 2.8, so the gain took no ramp step.
        EXPECT_EQ (first.bandGains[0].getPreviousGain(), 2.8f);
        // Channel 0's z1 in the first band filter is still 0, as the check expects, so that filter
        // saw none of the noise.
        EXPECT_EQ (first.bandFilters[0].getState (0).z1, 0.0f);
    }

    // more engines than the loop runs together
    std::vector<std::unique_ptr<Engine>> many;
    // maxEngines + 1 stereo buffers of 16 samples. The vector is sized up front, so the buffer
    // addresses taken below never move.
    std::vector<juce::AudioBuffer<float>> buffers (DIEngineLoop::maxEngines + 1, juce::AudioBuffer<float> (2, 16));
    std::vector<DIEngineLoop::Engine> engines;
    for (auto& buffer : buffers)
    {
        many.push_back (std::make_unique<Engine> (2, StageKind::stageCascade));
        // A new JUCE AudioBuffer's samples are undefined, so each one is cleared before use.
        buffer.clear();
        engines.push_back ({ &buffer, many.back()->units (false, 2) });
    }
    // All these engines are alike, so only their count, one more than maxEngines, makes
    // processTogether refuse.
    EXPECT_FALSE (DIEngineLoop::processTogether (engines.data(), (int) engines.size()));
}
