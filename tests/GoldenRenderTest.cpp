// Golden renders: fixed signals through the whole processor at a dozen settings, compared by a
// checksum of every output sample's bits. Any change to the signal path that moves a single bit
// shows here. When a change is meant to alter the sound, render the references before and after
// and measure the difference:
//     VESSIN_GOLDEN_WRITE=<folder>    writes each render as raw 32-bit floats (channel after channel)
//     VESSIN_GOLDEN_COMPARE=<folder>  reports the peak difference to those files in dB of full scale
// The drift is made reproducible through its seam: seeded draws and a clock that advances with
// the rendered audio, so it does move during every render.

#include "ProcessorTestSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace vessin::test;

namespace
{
// The rate sets both the sweep's phase step and the drift clock's milliseconds; at 48 kHz the
// 96000 samples of a render last exactly 2000 ms.
constexpr double sampleRate = 48000.0;
// Also the default host block and the divisor sweepFilters uses: 96000 / 512 leaves a last block
// of 256 samples at index 187.
constexpr int preparedBlock = 512;
constexpr int renderLength = 96000; // two seconds

// One render setup and the checksum its output must hash to; goldenCases fills the members by
// position, in this order.
struct GoldenCase
{
    const char* name;
    Settings settings;
    // When true, the side-chain bursts go into channels 2 and 3 of each host block; otherwise
    // those channels stay zero.
    bool sideChain = false;
    // Samples per process call; it may differ from the prepared 512, and the last block of a
    // render is cut to what remains.
    int hostBlock = preparedBlock;
    // called before each host block with the block's index: automation, bypass, A/B
    std::function<void (TestProcessor&, int)> duringPlayback = nullptr;
    // Compared only in builds without sanitizers.
    std::uint64_t checksum = 0;
};

// FNV-1a over the bit patterns of every sample, channel after channel
std::uint64_t checksumOf (const juce::AudioBuffer<float>& b)
{
    // Starts from the standard 64-bit FNV offset basis. Each sample adds its four bytes, lowest
    // first, each XORed in and then multiplied by the FNV prime. A change to any bit of any sample
    // therefore changes the hash, even the sign of a zero.
    std::uint64_t h = 14695981039346656037ull;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            // memcpy reads the float's bit pattern without a pointer cast; sizeof (bits) is 4, the
            // size of a float here.
            std::uint32_t bits;
            const auto x = b.getSample (ch, i);
            std::memcpy (&bits, &x, sizeof (bits));
            // Channel 0 is hashed in full before channel 1, so swapped channels give a different
            // hash.
            for (int k = 0; k < 4; ++k)
            {
                h ^= (bits >> (8 * k)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

// a stereo programme: pink-ish noise with a rising sine sweep on top and a loud burst in the middle
juce::AudioBuffer<float> makeProgramme()
{
    // Seed 7 makes the noise the same in every case and every run.
    auto b = makeNoise (2, renderLength, 0.2f, 7);
    double phase = 0.0;
    for (int i = 0; i < renderLength; ++i)
    {
        // t runs from 0 to just under 1 over the two seconds.
        const auto t = (double) i / renderLength;
        // The frequency is 30 * 600^t Hz, an exponential sweep from 30 Hz toward 18 kHz (30 *
        // 600); at t = 0.5 it is 30 * sqrt(600), about 735 Hz. Adding to the phase sample by
        // sample keeps the sine continuous.
        phase += juce::MathConstants<double>::twoPi * 30.0 * std::pow (600.0, t) / sampleRate;
        // Samples 48001 to 53999, about an eighth of a second, carry the sine at 1.6 instead of
        // 0.4, so it peaks above 1.0.
        const auto envelope = (i > renderLength / 2 && i < renderLength / 2 + 6000) ? 1.6f : 0.4f;
        // The right channel gets 0.8 of the noise and a sine one radian ahead, so the channels
        // differ and a channel mix-up shows in the checksum.
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, b.getSample (ch, i) * (ch == 0 ? 1.0f : 0.8f) + envelope * (float) std::sin (phase + ch));
    }
    return b;
}

// a side-chain of kick-like bursts four times a second
juce::AudioBuffer<float> makeSideChain()
{
    // Both channels get the same signal.
    juce::AudioBuffer<float> b (2, renderLength);
    for (int i = 0; i < renderLength; ++i)
    {
        // Each beat is 12000 samples, a quarter second at 48 kHz, so the burst restarts eight
        // times in a render.
        const auto inBeat = i % 12000;
        // A 55 Hz sine under a decay with a 1500-sample time constant (about 31 ms): at sample
        // 1500 of a beat it has fallen to 1/e, and at the beat's end exp(-8) is about 0.0003.
        const auto x = (float) (std::exp (-inBeat / 1500.0) * std::sin (juce::MathConstants<double>::twoPi * 55.0 * inBeat / sampleRate));
        b.setSample (0, i, x);
        b.setSample (1, i, x);
    }
    return b;
}

// every render starts from these follower times and resonances (a case may set its own)
const Settings commonSettings { { Param::followerOneAttack, 100.0f }, { Param::followerOneRelease, 1000.0f }, { Param::followerTwoAttack, 100.0f }, { Param::followerTwoRelease, 500.0f }, { Param::lowCutResonance, 0.8f }, { Param::highCutResonance, 0.8f } };

// Each call builds its own TestProcessor, so nothing carries over from one case to the next.
juce::AudioBuffer<float> render (const GoldenCase& c)
{
    TestProcessor p (3);
    p.setLayout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    // The common settings go first, so a case's own settings override them wherever both name the
    // same parameter.
    p.set (commonSettings);
    p.set (c.settings);
    // Always prepared for 512, whatever hostBlock is, so the 4096 case sends blocks larger than
    // the prepared size.
    p.prepare (sampleRate, preparedBlock);

    const auto programme = makeProgramme();
    const auto side = makeSideChain();
    juce::AudioBuffer<float> out (2, renderLength);
    // Channels 0 and 1 carry the programme and get the output back; channels 2 and 3 carry the
    // side-chain.
    juce::AudioBuffer<float> block (4, c.hostBlock);

    int index = 0;
    // index counts host blocks for duringPlayback; with 512-sample blocks there are 188.
    for (int start = 0; start < renderLength; start += c.hostBlock, ++index)
    {
        // The hook runs before the block is filled and processed, so its changes apply from that
        // block's first sample.
        if (c.duringPlayback != nullptr)
            c.duringPlayback (p, index);

        // Only the final block is shortened: with host blocks of 4096 the render ends with 96000 -
        // 23 * 4096 = 1792 samples.
        const auto n = juce::jmin (c.hostBlock, renderLength - start);
        // With avoidReallocating the buffer keeps its memory when it shrinks for the last block;
        // the clear that follows zeroes it anyway.
        block.setSize (4, n, false, false, true);
        // Without this, cases with no side-chain would feed channels 2 and 3 whatever the previous
        // process call left there.
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
        {
            block.copyFrom (ch, 0, programme, ch, start, n);
            if (c.sideChain)
                block.copyFrom (2 + ch, 0, side, ch, start, n);
        }
        // Processing is in place. The clock is set only after each block, so a block runs with the
        // time at the end of the one before. After the first 512 samples, for example, 512000 /
        // 48000 truncates to 10 ms.
        p.process (block);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);

        // the drift clock follows the audio
        p.clockMs = (juce::uint32) ((start + n) * 1000.0 / sampleRate);
    }
    return out;
}

// one parameter per block boundary, so the order of changes within a boundary never matters
void sweepFilters (TestProcessor& p, int block)
{
    // renderLength / preparedBlock is 187 in integer division, so t runs from 0 at block 0 to
    // exactly 1 at block 187, the last.
    const auto t = (float) block / (float) (renderLength / preparedBlock);
    // Each parameter moves every third block: block 1 sets the high cut to about 15925 Hz and
    // block 2 band one to about 253 Hz, and block 186 lifts the low cut to about 915 Hz.
    switch (block % 3)
    {
        case 0: p.set (Param::lowCutFrequency, 20.0f + 900.0f * t); break;
        case 1: p.set (Param::highCutFrequency, 16000.0f - 14000.0f * t); break;
        default: p.set (Param::bandOneFrequency, 200.0f + 5000.0f * t); break;
    }
}

// a reproducible random walk over the parameters the dispatch cares most about
void randomAutomation (TestProcessor& p, int block)
{
    // The twenty-one parameters the walk may touch; the draw picks one by its position in this
    // list.
    static constexpr Param automated[] = { Param::lowCutFrequency, Param::highCutFrequency, Param::bandOneFrequency, Param::bandTwoFrequency, Param::bandOneCurve, Param::bandTwoCurve,
                                           Param::lowCutSlope, Param::highCutSlope, Param::lowCutResonance, Param::highCutResonance, Param::drive,
                                           Param::mix, Param::outputLevel, Param::followerOneAmount, Param::followerTwoAmount, Param::bandOnePeakType,
                                           Param::mu, Param::stepped, Param::wetDelay, Param::followerOneRoute, Param::followerTwoRoute };
    // A seed of 1000 plus the block index gives each block its own fixed draw, independent of
    // earlier blocks, so every run repeats the same changes.
    juce::Random r (1000 + block);
    // nextInt (21) returns 0 to 20, a valid index into the list.
    const auto which = automated[(size_t) r.nextInt ((int) std::size (automated))];
    auto* parameter = p->parameters.getParameter (FilterSetVessinAudioProcessor::getParameterID (which));
    // nextFloat gives a normalised value in [0, 1), sent through the host-notifying setter that
    // host automation uses.
    parameter->setValueNotifyingHost (r.nextFloat());
}

// Built once, on the first call. In each entry the values after the settings are sideChain,
// hostBlock, duringPlayback and the expected checksum, in GoldenCase's order.
const std::vector<GoldenCase>& goldenCases()
{
    static const std::vector<GoldenCase> cases {
        { "defaults", {}, false, preparedBlock, nullptr, 0x7c3b73ef3a72d8e9ull },
        { "slopes 12 dB, resonant",
          { { Param::lowCutFrequency, 300.0f }, { Param::highCutFrequency, 4000.0f }, { Param::lowCutSlope, 0.0f }, { Param::highCutSlope, 0.0f }, { Param::lowCutResonance, 3.0f }, { Param::highCutResonance, 9.6f } },
          false, preparedBlock, nullptr, 0xe87ade13f98db058ull },
        { "slopes 24 dB",
          { { Param::lowCutFrequency, 150.0f }, { Param::highCutFrequency, 6000.0f }, { Param::lowCutSlope, 1.0f }, { Param::highCutSlope, 1.0f }, { Param::lowCutResonance, 0.5f } },
          false, preparedBlock, nullptr, 0x4515033e1d9e9159ull },
        { "slopes 18 dB, stepped",
          { { Param::lowCutFrequency, 333.0f }, { Param::highCutFrequency, 7777.0f }, { Param::lowCutSlope, 2.0f }, { Param::highCutSlope, 2.0f }, { Param::highCutResonance, 6.0f }, { Param::stepped, 1.0f } },
          false, preparedBlock, nullptr, 0xafecbdb4540f3f17ull },
        { "band curves, band-pass and bell, ranges",
          { { Param::bandOneOn, 1.0f }, { Param::bandOneFrequency, 700.0f }, { Param::bandOneCurve, 0.0f }, { Param::bandOnePeakType, 1.0f }, { Param::bandTwoOn, 1.0f }, { Param::bandTwoFrequency, 5000.0f }, { Param::bandTwoCurve, 5.0f }, { Param::bandTwoRangeOn, 1.0f }, { Param::bandTwoRange, 2.0f }, { Param::mu, 1.0f } },
          false, preparedBlock, nullptr, 0x40d47655d3a3fe33ull },
        { "envelopes from the input",
          { { Param::followerOneOn, 1.0f }, { Param::followerOneAmount, 0.6f }, { Param::followerOneAttack, 1900.0f }, { Param::followerOneRelease, 120.0f }, { Param::followerTwoOn, 1.0f }, { Param::followerTwoRoute, 1.0f }, { Param::followerTwoAmount, -0.4f }, { Param::highCutFrequency, 3000.0f }, { Param::followerOneSpeed, 0.0015f } },
          false, preparedBlock, nullptr, 0xade72fc72b3369c1ull },
        { "envelopes from the side-chain",
          { { Param::sideChain, 1.0f }, { Param::followerOneOn, 1.0f }, { Param::followerOneRoute, 1.0f }, { Param::bandOneOn, 1.0f }, { Param::bandOneFrequency, 400.0f }, { Param::bandOneCurve, 4.0f }, { Param::followerOneAmount, -0.5f }, { Param::followerTwoOn, 1.0f }, { Param::bandTwoOn, 1.0f }, { Param::followerTwoAmount, 0.8f }, { Param::followerOneLevel, 6.0f } },
          true, preparedBlock, nullptr, 0x12a8b772c7406654ull },
        { "oversampling Intel.", { { Param::oversampling, 1.0f }, { Param::oversamplingType, 0.0f }, { Param::drive, 0.4f } }, false, preparedBlock, nullptr, 0xe4ffefc858337f7full },
        { "oversampling Vintage", { { Param::oversampling, 1.0f }, { Param::oversamplingType, 1.0f }, { Param::drive, 0.4f } }, false, preparedBlock, nullptr, 0x6a069b4717ae5f1bull },
        { "oversampling HD", { { Param::oversampling, 1.0f }, { Param::oversamplingType, 2.0f }, { Param::drive, 0.4f } }, false, preparedBlock, nullptr, 0x1b331039093bb767ull },
        { "drive before the filters, overdrive",
          { { Param::drive, 0.7f }, { Param::drivePosition, 0.0f }, { Param::overdrive, 1.0f }, { Param::highCutFrequency, 5000.0f } },
          false, preparedBlock, nullptr, 0x9d9a97be55c9e6f5ull },
        { "drive after the filters, overdrive",
          { { Param::drive, 0.3f }, { Param::drivePosition, 1.0f }, { Param::overdrive, 1.0f }, { Param::outputLevel, -6.0f } },
          false, preparedBlock, nullptr, 0xf4374a75deb0ba26ull },
        { "mix, phase, delay",
          { { Param::mix, 0.35f }, { Param::dryPolarity, 1.0f }, { Param::wetPolarity, 1.0f }, { Param::wetDelay, 12.5f }, { Param::bandTwoRange, 1.0f } },
          false, preparedBlock, nullptr, 0x30606094dedeaffbull },
        { "delay on the dry path", { { Param::mix, 0.5f }, { Param::wetDelay, 40.0f }, { Param::delayPosition, 1.0f } }, false, preparedBlock, nullptr, 0xab74e5951cb4df85ull },
        { "bypass toggled mid-file", { { Param::lowCutFrequency, 500.0f } }, false, preparedBlock,
          [] (TestProcessor& p, int block)
          {
              // With 512-sample blocks, bypass covers samples 30720 to 61439, that is 0.64 s to
              // 1.28 s.
              if (block == 60) p.set (Param::effectOn, 0.0f);
              if (block == 120) p.set (Param::effectOn, 1.0f);
          },
          0x7a3e04c702b1b9e0ull },
        { "A/B dip", { { Param::highCutFrequency, 8000.0f } }, false, preparedBlock,
          [] (TestProcessor& p, int block)
          {
              // Installed once, at block 0; it captures p by reference, and p lives for the whole
              // render.
              if (block == 0)
                  p->setABCallback ([&p] { p.set (Param::highCutFrequency, 2500.0f); });
              // The switch is requested at block 40 (sample 20480). performPendingABSwap is called
              // before every block, so a pending swap is handled at a block boundary.
              if (block == 40)
                  p->triggerABSwitch();
              p->performPendingABSwap();
          },
          0x80e39278d0544236ull },
        { "filter sweeps during playback", { { Param::bandOneOn, 1.0f }, { Param::followerOneOn, 1.0f }, { Param::followerOneAmount, 0.3f } }, false, preparedBlock, sweepFilters, 0xdd031ec878c972eaull },
        { "random automation", { { Param::bandOneOn, 1.0f }, { Param::bandTwoOn, 1.0f }, { Param::followerOneOn, 1.0f }, { Param::followerTwoOn, 1.0f } }, false, preparedBlock, randomAutomation, 0xdee4ab455f3539bfull },
        { "host blocks of 32", { { Param::oversampling, 1.0f }, { Param::oversamplingType, 1.0f }, { Param::followerOneOn, 1.0f }, { Param::followerOneAmount, 0.5f } }, false, 32, nullptr, 0x208f9e79002c0695ull },
        { "host blocks of 4096", { { Param::oversampling, 1.0f }, { Param::oversamplingType, 2.0f }, { Param::followerTwoOn, 1.0f }, { Param::followerTwoAmount, 0.5f } }, false, 4096, nullptr, 0xb4b33a34b25595efull },
    };
    return cases;
}

// Returns an empty File when the variable is unset or empty; the test then skips writing or
// comparing.
juce::File referenceFile (const char* folderVariable, const GoldenCase& c)
{
    const auto* folder = std::getenv (folderVariable);
    if (folder == nullptr || *folder == 0)
        return {};
    // createLegalFileName strips characters a file name cannot hold, such as the slash in "A/B
    // dip".
    return juce::File (folder).getChildFile (juce::File::createLegalFileName (c.name) + ".f32");
}

void writeReference (const juce::File& file, const juce::AudioBuffer<float>& b)
{
    // Creates the folder if needed, so the variable may name one that does not exist yet.
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    // FileOutputStream opens an existing file at its end, so rewinding and truncating make a
    // second write replace the reference, not extend it.
    out.setPosition (0);
    out.truncate();
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        out.write (b.getReadPointer (ch), sizeof (float) * (size_t) b.getNumSamples());
}

// peak of the difference relative to full scale, in dB (-inf when identical)
double peakDifferenceDb (const juce::File& file, const juce::AudioBuffer<float>& b)
{
    juce::MemoryBlock data;
    // The file must hold exactly 2 * 96000 floats (768000 bytes); a missing or wrongly sized file
    // gives NaN, which is printed but does not fail the test.
    if (! file.loadFileAsData (data) || data.getSize() != sizeof (float) * (size_t) (b.getNumChannels() * b.getNumSamples()))
        return std::numeric_limits<double>::quiet_NaN();
    // Read in writeReference's layout: all of channel 0, then all of channel 1.
    const auto* reference = static_cast<const float*> (data.getData());
    double peak = 0.0;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            peak = juce::jmax (peak, (double) std::abs (b.getSample (ch, i) - reference[ch * b.getNumSamples() + i]));
    // Against a full scale of 1.0: a peak of 0.001 gives -60 dB, and identical renders give log10
    // (0), -inf.
    return 20.0 * std::log10 (peak);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces its sanitizers with these macros; Clang is asked through __has_feature in the
// branch below.
constexpr bool sanitised = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitised = true;
#else
constexpr bool sanitised = false;
#endif
#else
// A compiler with neither the macros nor __has_feature counts as unsanitised.
constexpr bool sanitised = false;
#endif
} // namespace

// Runs every case in turn. SCOPED_TRACE names the case in any failure, and a mismatch prints the
// actual checksum in hex, ready to go into goldenCases when a change to the sound is intended.
TEST (GoldenRender, EverySettingRendersTheReferenceBitForBit)
{
    for (const auto& c : goldenCases())
    {
        SCOPED_TRACE (c.name);
        const auto out = render (c);

        // Writing and comparing happen before the checks, so references are produced even for a
        // case whose checksum fails.
        if (auto file = referenceFile ("VESSIN_GOLDEN_WRITE", c); file != juce::File())
            writeReference (file, out);
        if (auto file = referenceFile ("VESSIN_GOLDEN_COMPARE", c); file != juce::File())
            std::cout << "[golden] " << c.name << ": peak difference " << peakDifferenceDb (file, out) << " dBFS\n";

        // ASSERT ends the whole test at the first case that fails this check; the cases after it
        // are not rendered.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_FALSE (std::isnan (peakOf (out, ch, 0, renderLength)));

        // the sanitizer builds use another compiler and optimisation level; they check the
        // renders for memory and undefined-behaviour faults, not for their exact bits
        if (! sanitised)
        {
            // EXPECT lets the remaining cases run, so one run reports every changed checksum. The
            // second checksumOf is evaluated only when the message is built on failure.
            EXPECT_EQ (checksumOf (out), c.checksum) << std::hex << "checksum 0x" << checksumOf (out);
        }
    }
}
