/*
 * Checks the processor's host-facing frame: its identity and bus layouts, bypass with its
 * one-block crossfade, and how parameter changes reach the filter bank. That covers the Q table,
 * the Butterworth bypass flags, the first-block frequencies and the high-cut clamp, plus the
 * parameter change counter and side-chain copying. Tests drive the processor only by setting
 * parameters through the parameter store and calling processBlock. applyParameterChanges runs an
 * empty block so changes are taken up without audio. Seeded noise makes every compared input
 * repeat exactly.
 */
#include "ProcessorTestSupport.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
void setValue (FilterSetVessinAudioProcessor& p, Param id, float value)
{
    auto* prm = p.parameters.getParameter (FilterSetVessinAudioProcessor::getParameterID (id));
    prm->setValueNotifyingHost (prm->convertTo0to1 (value));
}

// Fills each channel in turn from one seeded Random, so channels differ from each other but the
// same seed always gives the same buffer, with samples in [-0.5, 0.5).
juce::AudioBuffer<float> noise (int channels, int n, int seed)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, random.nextFloat() - 0.5f);
    return b;
}

struct PreparedProcessor : ::testing::Test
{
    // Preparing in the constructor means every TEST_F starts with a processor ready for 512-sample
    // blocks at 44.1 kHz.
    PreparedProcessor() { processor.prepareToPlay (44100.0, 512); }

    // Works on a copy so callers can compare the returned block with their untouched input; the
    // MIDI buffer is always empty.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input)
    {
        auto b = input;
        juce::MidiBuffer midi;
        processor.processBlock (b, midi);
        return b;
    }

    FilterSetVessinAudioProcessor processor;
};
} // namespace

TEST (ProcessorIdentity, AnswersTheHost)
{
    FilterSetVessinAudioProcessor p;
    EXPECT_EQ (p.getName(), "Vessin Filter Set");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBusCount (true), 2);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "sidechain");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (ProcessorIdentity, BusLayoutRule)
{
    FilterSetVessinAudioProcessor p;
    using Set = juce::AudioChannelSet;

    // The cases show the rule: main input and output must match and be mono or stereo, while the
    // side-chain bus may be anything, disabled or 5.1 included.
    struct Case
    {
        Set in, side, out;
        bool supported;
    };

    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::mono(), true },
        { Set::mono(), Set::disabled(), Set::mono(), true },
        { Set::stereo(), Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::create5point1(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::stereo(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), Set::create5point1(), false },
    };

    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.side);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " / " << c.out.getDescription();
    }
}

TEST_F (PreparedProcessor, BypassedIsBitIdenticalAndWetPolarityStillFlips)
{
    // The first block after switching off still crossfades, so only the second block is expected
    // to be bit-identical to the input.
    setValue (processor, Param::effectOn, 0.0f);
    const auto input = noise (2, 512, 1);
    run (input); // the switching block crossfades

    auto out = run (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i));

    // Wet polarity still acts while bypassed, so every sample comes out negated.
    setValue (processor, Param::wetPolarity, 1.0f);
    out = run (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (out.getSample (ch, i), -input.getSample (ch, i));
}

// A mono block between stereo ones must not leave channel 1 out of the next stereo block; a
// channel that skipped processing would come back unflipped and fail the comparison.
TEST_F (PreparedProcessor, ABlockWithFewerChannelsLeavesTheNextOnesWhole)
{
    // the bypassed wet polarity shows at once whether a channel went through the processor
    setValue (processor, Param::effectOn, 0.0f);
    setValue (processor, Param::wetPolarity, 1.0f);
    run (noise (2, 512, 1)); // the switching block crossfades
    run (noise (1, 512, 2));

    const auto input = noise (2, 512, 3);
    const auto out = run (input);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (out.getSample (ch, i), -input.getSample (ch, i)) << "channel " << ch;
}

TEST (ProcessorBypass, SwitchingCrossfadesOverOneBlock)
{
    // two processors with the same history: one keeps running, one is switched
    FilterSetVessinAudioProcessor running, switched;
    // Equal seeds and a clock that always returns 0 keep both processors' drift identical, so the
    // running one shows exactly what the switched one would output without the switch.
    juce::Random randomA (42), randomB (42);
    running.setDriftSource (&randomA, [] { return juce::uint32 (0); });
    switched.setDriftSource (&randomB, [] { return juce::uint32 (0); });
    juce::MidiBuffer midi;
    for (auto* p : { &running, &switched })
        p->prepareToPlay (44100.0, 256);

    const auto input = noise (2, 256, 3);
    // Four identical blocks give both processors the same filter state before the switch.
    for (int block = 0; block < 4; ++block)
    {
        auto a = input, b = input;
        running.processBlock (a, midi);
        switched.processBlock (b, midi);
    }

    // switching off: from the processed signal (weight 1 at the first sample) to the input
    setValue (switched, Param::effectOn, 0.0f);
    auto wet = input, out = input;
    running.processBlock (wet, midi);
    switched.processBlock (out, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            // Linear weight of the input: at i = 0 the output is all wet, at i = 128 half and
            // half, and at i = 255 the input weight is 255/256, so the fade finishes at the start
            // of the next block.
            const auto w = (float) i / 256.0f;
            EXPECT_NEAR (out.getSample (ch, i), input.getSample (ch, i) * w + wet.getSample (ch, i) * (1.0f - w), 1.0e-6f);
        }

    // the following block is the input
    out = input;
    switched.processBlock (out, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, i));

    // switching on again fades from the input to the processed signal
    setValue (switched, Param::effectOn, 1.0f);
    out = input;
    switched.processBlock (out, midi);
    // The switch-on block starts with wet weight 0, so its first sample equals the input exactly.
    EXPECT_EQ (out.getSample (0, 0), input.getSample (0, 0));
}

TEST_F (PreparedProcessor, FirstBlockAppliesEveryFrequency)
{
    // Reads -1 before any block has run; the first block applies every frequency, and here the
    // expected values are 20 Hz for both bands and the low cut and 20 kHz for the high cut.
    EXPECT_EQ (processor.getLastAppliedBandOne(), -1.0f);
    run (noise (2, 512, 2));
    EXPECT_EQ (processor.getLastAppliedLowCut(), 20.0f);
    EXPECT_EQ (processor.getLastAppliedHighCut(), 20000.0f);
    EXPECT_EQ (processor.getLastAppliedBandOne(), 20.0f);
    EXPECT_EQ (processor.getLastAppliedBandTwo(), 20.0f);
}

TEST_F (PreparedProcessor, CurveQTableFollowsTheNeighbouringSlopeAndPeakType)
{
    struct Case
    {
        int curve, slope, peakType;
        float q;
    };

    // Each row is curve, low-cut slope, band-one peak type and the Q expected for band 1; the same
    // curve gives different Q values depending on the other two settings.
    const Case cases[] = {
        { 0, 0, 1, 2.871f },
        { 0, 0, 0, 8.0f },
        { 0, 1, 1, 4.783f },
        { 0, 1, 0, 15.0f },
        { 0, 2, 1, 3.827f },
        { 0, 2, 0, 20.0f },
        { 1, 0, 0, 4.36f },
        { 1, 2, 0, 11.54f },
        { 2, 1, 0, 2.871f },
        { 2, 2, 1, 0.889f },
        { 3, 0, 0, 0.9f },
        { 3, 1, 1, 1.8f },
        { 3, 2, 0, 1.2f },
        { 4, 1, 0, 6.6f },
        { 5, 0, 1, 8.5f },
        { 5, 2, 0, 10.0f },
    };

    for (auto& c : cases)
    {
        setValue (processor, Param::lowCutSlope, (float) c.slope);
        setValue (processor, Param::bandOnePeakType, (float) c.peakType);
        setValue (processor, Param::bandOneCurve, (float) c.curve);
        // The empty block is what makes the processor read the new values; without it getBandQ
        // would still report the previous row.
        vessin::test::applyParameterChanges (processor);
        EXPECT_FLOAT_EQ (processor.getBandQ (1), c.q) << c.curve << " " << c.slope << " " << c.peakType;
    }

    // the low-cut slope decides band 1 only
    setValue (processor, Param::bandTwoCurve, 3.0f);
    setValue (processor, Param::highCutSlope, 0.0f);
    vessin::test::applyParameterChanges (processor);
    const auto bandTwoQ = processor.getBandQ (2);
    setValue (processor, Param::lowCutSlope, 1.0f);
    vessin::test::applyParameterChanges (processor);
    EXPECT_EQ (processor.getBandQ (2), bandTwoQ);
    setValue (processor, Param::highCutSlope, 1.0f);
    vessin::test::applyParameterChanges (processor);
    EXPECT_FLOAT_EQ (processor.getBandQ (2), 1.8f);
}

TEST_F (PreparedProcessor, SlopeAndPowerDecideTheButterworthBypass)
{
    auto& bank = processor.getFilterBank();
    // Each tuple is power, slope and whether the four first- and second-order cut sections are
    // expected bypassed: slopes 0 and 1 bypass them, slope 2 runs them only while the cut is on.
    const std::tuple<float, float, bool> cases[] = { { 1, 0, true }, { 1, 1, true }, { 1, 2, false }, { 0, 2, true } };

    for (auto& [power, slope, bypassed] : cases)
    {
        setValue (processor, Param::lowCutOn, power);
        setValue (processor, Param::lowCutSlope, slope);
        setValue (processor, Param::highCutOn, power);
        setValue (processor, Param::highCutSlope, slope);
        vessin::test::applyParameterChanges (processor);
        EXPECT_EQ (bank.bypass[FilterBank::lowCutFirstOrder].load(), bypassed);
        EXPECT_EQ (bank.bypass[FilterBank::lowCutSecondOrder].load(), bypassed);
        EXPECT_EQ (bank.bypass[FilterBank::highCutFirstOrder].load(), bypassed);
        EXPECT_EQ (bank.bypass[FilterBank::highCutSecondOrder].load(), bypassed);
    }

    setValue (processor, Param::bandOneOn, 1.0f);
    vessin::test::applyParameterChanges (processor);
    EXPECT_FALSE (bank.bypass[FilterBank::bandOne].load());
    setValue (processor, Param::bandOneOn, 0.0f);
    vessin::test::applyParameterChanges (processor);
    EXPECT_TRUE (bank.bypass[FilterBank::bandOne].load());
    // Band two is never switched on in this test, so it stays bypassed.
    EXPECT_TRUE (bank.bypass[FilterBank::bandTwo].load());
}

TEST (ProcessorHighCut, UpperLimitAndPreparationClamp)
{
    // the control's top follows the sample rate: 20 kHz below 48 kHz, 22 kHz at 48 kHz, 24 kHz above
    FilterSetVessinAudioProcessor p;
    // Reads 24 kHz before prepareToPlay and is lowered to 20 kHz once prepared at 44.1 kHz.
    EXPECT_EQ (p.getHighCutUpperLimit(), 24000.0f) << "until prepared";
    // Set to 24 kHz before preparing, so the first processed block must clamp it.
    setValue (p, Param::highCutFrequency, 24000.0f);
    p.prepareToPlay (44100.0, 512);
    EXPECT_EQ (p.getHighCutUpperLimit(), 20000.0f);

    // the applied high cut never reaches the Nyquist frequency
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
    EXPECT_FLOAT_EQ (p.getLastAppliedHighCut(), 20000.0f);

    for (const auto& [rate, top] : { std::pair { 48000.0, 22000.0f }, { 96000.0, 24000.0f } })
    {
        FilterSetVessinAudioProcessor fast;
        setValue (fast, Param::highCutFrequency, 24000.0f);
        fast.prepareToPlay (rate, 512);
        EXPECT_EQ (fast.getHighCutUpperLimit(), top);
        fast.processBlock (b, midi);
        // The applied value is the smaller of the control's top and rate / 2.205. At 48 kHz that
        // is 48000 / 2.205 ≈ 21769 Hz, below the 22 kHz top. At 96 kHz it is about 43537 Hz, so 24
        // kHz applies. At 44.1 kHz the quotient is exactly 20 kHz.
        EXPECT_FLOAT_EQ (fast.getLastAppliedHighCut(), juce::jmin (top, (float) rate / 2.205f));
    }
}

TEST (ProcessorCounter, CountsDispatchesAndRedispatches)
{
    FilterSetVessinAudioProcessor p;
    // Reset before each step so only the dispatches of that one change are counted.
    p.parameterChangeCounter = 0;
    setValue (p, Param::effectOn, 0.0f); // two for onoff, two for the re-dispatched oversampling type
    EXPECT_EQ (p.parameterChangeCounter.load(), 4);

    p.parameterChangeCounter = 0;
    setValue (p, Param::lowCutFrequency, 300.0f); // one
    EXPECT_EQ (p.parameterChangeCounter.load(), 1);

    // Starting just below the cap shows the counter saturates at 250 instead of growing further.
    p.parameterChangeCounter = 249;
    setValue (p, Param::mu, 1.0f);
    EXPECT_EQ (p.parameterChangeCounter.load(), 250) << "the count stops at 250";
}

TEST (ProcessorSideChain, CopiedFromTheChannelsAfterTheMainInput)
{
    FilterSetVessinAudioProcessor p;
    // Stereo main plus mono side chain gives the host buffer three channels; channel 2 carries the
    // side chain.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (44100.0, 64);
    setValue (p, Param::sideChain, 1.0f);

    auto b = noise (3, 64, 9);
    const auto hostSide = b;
    juce::MidiBuffer midi;
    p.processBlock (b, midi);

    const auto& side = p.getSideChainBuffer();
    ASSERT_EQ (side.getNumChannels(), 1);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (side.getSample (0, i), hostSide.getSample (2, i));

    // the side-chain channel of the host buffer is left as it was
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (b.getSample (2, i), hostSide.getSample (2, i));

    // while the followers listen to the input, the side-chain is not copied: it stays silent
    setValue (p, Param::sideChain, 0.0f);
    p.processBlock (b, midi);
    // The previous block had filled the side-chain buffer, so reading silence here shows it is
    // cleared rather than left with the last copy when the side chain is off.
    EXPECT_EQ (p.getSideChainBuffer().getMagnitude (0, 0, 64), 0.0f);
}
