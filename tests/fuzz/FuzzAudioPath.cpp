// Fuzzes the audio path: the input decodes into a short script of host actions that a fresh
// processor goes through.
//
// Script: a header (sample rate 8 kHz - 384 kHz, prepared block size 1 - 8192, main bus mono or
// stereo, side-chain off, mono or stereo, and rarely no prepare before the first blocks), then up
// to maxActions actions: blocks of any length up to twice the prepared size with noise, silence,
// full-scale squares, sines, NaN, infinity, huge or denormal bursts on the main and side-chain
// inputs (sometimes without the side-chain channels, as a host whose side-chain went away);
// automation of any parameter to any normalised value, on the audio thread before a block or from
// a second thread that is joined before the next block; state save and restore; bypass toggles;
// A/B swaps; a new rate, block size or layout; and, at a quiet point, a latency probe.
//
// Invariants after every block:
//  - no sanitizer report (the run is built with ASan + UBSan);
//  - every output sample is finite;
//  - |output| <= ProcessorAdapter::outputBound (largest clamped input magnitude so far): the dry
//    share plus the wet path's ceiling (derived where the bound is defined);
//  - no heap call on the audio thread: counted around processBlock and around automation given
//    on the audio thread (where plug-in formats deliver it);
//  - the editor's read-outs are finite and within [0, 1].
// The latency probe (at most one per input): with the neutral settings of the adapter, processing
// on and the oversampling as the script left it, prepare anew and send a unit impulse, once all
// dry and once all wet (the wet path after a warm-up of 100 ms of signal and two blocks, as its
// loudness compensation starts silent after a prepare). The dry path must peak exactly at the
// reported latency (it is a plain delay line); the wet impulse response must peak within
// wetLagTolerance samples of it (the oversamplers' group delay is fractional and rounded down in
// the report; measured: within one sample). Without oversampling the report is 0 and so must the
// lags be.

#include "FuzzSupport.h"
#include "ProcessorAdapter.h"
#include "support/HeapCallCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

using vessin::audiopath::ProcessorAdapter;

namespace
{
constexpr int maxActions = 64;
constexpr long sampleBudget = 1 << 15; // frames per input: keeps the search fast
constexpr int wetLagTolerance = 2;

bool tracing = false;

void trace (const char* format, ...) __attribute__ ((format (printf, 1, 2)));
void trace (const char* format, ...)
{
    if (! tracing)
        return;
    va_list args;
    va_start (args, format);
    std::vfprintf (stderr, format, args);
    va_end (args);
    std::fputc ('\n', stderr);
}

/** Reads the script; past the end every read is zero. */
class ScriptReader
{
public:
    ScriptReader (const uint8_t* d, size_t n) : data (d), size (n) {}

    bool atEnd() const { return position >= size; }
    uint8_t byte() { return position < size ? data[position++] : 0; }
    uint32_t u16() { return (uint32_t) byte() | ((uint32_t) byte() << 8); }
    uint32_t u32() { return u16() | (u16() << 16); }
    float unit() { return (float) u16() / 65535.0f; }

private:
    const uint8_t* data;
    size_t size, position = 0;
};

double readSampleRate (ScriptReader& in)
{
    static constexpr double common[] = { 8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
    const auto pick = (std::size_t) (in.byte() % 16);
    if (pick < std::size (common))
        return common[pick];
    return 8000.0 + (double) (in.u32() % (384000 - 8000 + 1));
}

int readBlockSize (ScriptReader& in)
{
    static constexpr int common[] = { 1, 2, 3, 16, 32, 64, 100, 128, 256, 441, 480, 512, 1024, 2048, 4096, 8192 };
    const auto pick = (std::size_t) (in.byte() % 20);
    if (pick < std::size (common))
        return common[pick];
    return 1 + (int) (in.u16() % 8192);
}

enum class Signal
{
    noise,
    silence,
    square,
    sine,
    nanBurst,
    infinityBurst,
    hugeBurst,
    denormals,
    count
};

/** Fills one channel of a block with a test signal. */
void fill (float* x, int n, Signal kind, uint8_t shape, juce::Random& random, long& phase)
{
    const auto period = 2 + (int) shape * 3;
    for (int i = 0; i < n; ++i, ++phase)
    {
        const bool burst = (random.nextInt (8) == 0);
        switch (kind)
        {
            case Signal::noise: x[i] = 2.0f * random.nextFloat() - 1.0f; break;
            case Signal::silence: x[i] = 0.0f; break;
            case Signal::square: x[i] = (phase % period) < period / 2 ? 1.0f : -1.0f; break;
            case Signal::sine: x[i] = (float) std::sin (6.283185307 * (double) phase / period); break;
            case Signal::nanBurst: x[i] = burst ? std::numeric_limits<float>::quiet_NaN() : 0.5f * random.nextFloat(); break;
            case Signal::infinityBurst: x[i] = burst ? (phase & 1 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity() : 0.0f; break;
            case Signal::hugeBurst: x[i] = burst ? (phase & 1 ? std::numeric_limits<float>::max() : -1.0e30f) : 1.0f; break;
            case Signal::denormals: x[i] = (phase & 1 ? 1.0f : -1.0f) * 1.0e-41f * (float) (1 + shape); break;
            case Signal::count: break;
        }
    }
}

/** One fuzz input's session with a fresh processor. */
class Session
{
public:
    explicit Session (ScriptReader& script) : in (script) {}

    void run()
    {
        processor.setDriftSource (&driftRandom, [this] { return clockMs; });
        processor.installEditorABSwap();

        rate = readSampleRate (in);
        preparedBlock = readBlockSize (in);
        const auto layout = in.byte();
        setLayout (layout & 1 ? 2 : 1, (layout >> 1) % 3);
        // now and then a host that sends blocks before it prepares (only the sanitizers judge those)
        if ((layout & 0x80) == 0)
            prepare();

        for (int action = 0; action < maxActions && ! in.atEnd() && framesProcessed < sampleBudget; ++action)
            perform (in.byte() % 16);
    }

private:
    void setLayout (int main, int side)
    {
        const bool accepted = processor.setLayout (main, side);
        trace ("layout main %d side %d: %s", main, side, accepted ? "accepted" : "refused");
    }

    void prepare()
    {
        trace ("prepare %.0f Hz, block %d", rate, preparedBlock);
        processor.prepare (rate, preparedBlock);
        prepared = true;
    }

    void perform (int action)
    {
        switch (action)
        {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5: processBlock(); break;
            case 6: automateOnAudioThread(); break;
            case 7: automateFromSecondThread(); break;
            case 8:
                savedState = processor.saveState();
                trace ("save state (%d bytes)", (int) savedState.getSize());
                break;
            case 9:
                trace ("restore state");
                if (savedState.getSize() > 0)
                    processor.restoreState (savedState);
                break;
            case 10: toggleBypass(); break;
            case 11:
                trace ("A/B switch");
                processor.triggerABSwitch();
                break;
            case 12:
                trace ("A/B swap poll: %d", (int) processor.performPendingABSwap());
                break;
            case 13: changeRateOrBlockSize(); break;
            case 14: changeLayout(); break;
            case 15: probeLatency(); break;
            default: break;
        }
    }

    void processBlock()
    {
        const auto lengthPick = in.byte();
        int n;
        switch (lengthPick % 6)
        {
            case 0: n = 0; break;
            case 1: n = preparedBlock; break;
            case 2: n = 2 * preparedBlock; break;
            case 3: n = preparedBlock + 1; break;
            default: n = (int) (in.u16() % (uint32_t) (2 * preparedBlock + 1)); break;
        }

        const auto mainKind = (Signal) (in.byte() % (int) Signal::count);
        const auto sideKind = (Signal) (in.byte() % (int) Signal::count);
        const auto shape = in.byte();
        const auto flags = in.byte();
        const bool dropSideChain = (flags & 7) == 0; // the host hands over no side-chain channels

        const auto main = processor.getMainChannels();
        const auto channels = main + (dropSideChain ? 0 : processor.getSideChainChannels());
        trace ("block %d (%d channels), signals %d/%d", n, channels, (int) mainKind, (int) sideKind);

        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            fill (buffer.getWritePointer (ch), n, ch < main ? mainKind : sideKind, shape, signalRandom, phase);

        for (int ch = 0; ch < main; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto x = buffer.getSample (ch, i);
                if (std::isfinite (x))
                    dryPeak = std::max (dryPeak, std::min (ProcessorAdapter::inputClamp, std::abs (x)));
            }

        runBlock (buffer, main);
    }

    void runBlock (juce::AudioBuffer<float>& block, int mainChannels)
    {
        long heapCalls = 0;
        {
            vessin::test::HeapCallCounter counter;
            processor.process (block);
            heapCalls = counter.count();
        }

        framesProcessed += block.getNumSamples();
        clockMs += (juce::uint32) (1000.0 * block.getNumSamples() / rate) + 1;

        if (heapCalls != 0 && prepared)
        {
            std::fprintf (stderr, "%ld heap calls inside processBlock\n", heapCalls);
            vessin::fuzz::fail ("heap call on the audio thread");
        }

        // before the first prepare the plug-in may leave the host's buffer as it came
        if (! prepared)
            return;

        const auto bound = ProcessorAdapter::outputBound (dryPeak);
        for (int ch = 0; ch < std::min (mainChannels, block.getNumChannels()); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                const auto y = block.getSample (ch, i);
                if (! std::isfinite (y))
                {
                    std::fprintf (stderr, "channel %d sample %d is %f\n", ch, i, (double) y);
                    vessin::fuzz::fail ("output not finite");
                }
                if (std::abs (y) > bound)
                {
                    std::fprintf (stderr, "channel %d sample %d is %g, bound %g\n", ch, i, (double) y, (double) bound);
                    vessin::fuzz::fail ("output out of bounds");
                }
            }

        for (auto value : processor.getReadOuts())
            if (! (value >= 0.0f && value <= 1.0f))
            {
                std::fprintf (stderr, "read-out %f\n", (double) value);
                vessin::fuzz::fail ("editor read-out not finite or outside [0, 1]");
            }
    }

    std::pair<int, float> readAutomation()
    {
        const auto index = (int) (in.byte() % (uint8_t) processor.getNumParameters());
        const auto pick = in.byte();
        const auto value = pick < 32 ? 0.0f : (pick < 64 ? 1.0f : in.unit());
        return { index, value };
    }

    void automateOnAudioThread()
    {
        const auto count = 1 + in.byte() % 4;
        for (int k = 0; k < count; ++k)
        {
            const auto [index, value] = readAutomation();
            trace ("automate %d = %f (audio thread)", index, (double) value);
            long heapCalls = 0;
            {
                vessin::test::HeapCallCounter counter;
                processor.setParameter (index, value);
                heapCalls = counter.count();
            }
            if (heapCalls != 0)
            {
                std::fprintf (stderr, "%ld heap calls setting parameter %d to %f\n", heapCalls, index, (double) value);
                vessin::fuzz::fail ("heap call in automation on the audio thread");
            }
        }
    }

    void automateFromSecondThread()
    {
        const auto [index, value] = readAutomation();
        trace ("automate %d = %f (second thread)", index, (double) value);
        std::thread other ([this, index = index, value = value] { processor.setParameter (index, value); });
        other.join();
    }

    void toggleBypass()
    {
        const auto index = processor.indexOf (ProcessorAdapter::bypassID);
        const auto value = processor.getParameter (index) > 0.5f ? 0.0f : 1.0f;
        trace ("bypass switch to %f", (double) value);
        processor.setParameter (index, value);
    }

    void changeRateOrBlockSize()
    {
        const auto pick = in.byte();
        if (pick & 1)
            rate = readSampleRate (in);
        if (pick & 2)
            preparedBlock = readBlockSize (in);
        if (pick & 4)
            processor.release();
        prepare();
    }

    void changeLayout()
    {
        const auto layout = in.byte();
        processor.release();
        setLayout (layout & 1 ? 2 : 1, (layout >> 1) % 3);
        prepare();
    }

    /** Prepares anew, warms the wet path up when asked (its loudness compensation starts from
        silence after a prepare and rises over 100 ms with signal, reaching the output from the
        block after; the dry path needs no warm-up), lets it fall quiet, then sends a unit impulse;
        the sample index, counted from the impulse, of the largest output magnitude on the first
        channel within span samples. */
    int impulseLag (int span, bool warmUpWetPath)
    {
        prepare();
        const auto main = processor.getMainChannels();
        const auto channels = main + processor.getSideChainChannels();
        const auto warmUp = warmUpWetPath ? (int) std::ceil (0.1 * rate) + 2 * preparedBlock : 0;
        const auto quiet = 2 * span;
        dryPeak = std::max (dryPeak, 1.0f);

        int peakAt = -1;
        float peak = 0.0f;
        for (int start = 0; start < warmUp + quiet + span; start += preparedBlock)
        {
            const auto n = std::min (preparedBlock, warmUp + quiet + span - start);
            buffer.setSize (channels, n, false, false, true);
            buffer.clear();
            for (int i = 0; i < n; ++i)
            {
                const auto t = start + i;
                const auto x = t < warmUp ? 0.1f * (float) std::sin (0.1 * t) : (t == warmUp + quiet ? 1.0f : 0.0f);
                for (int ch = 0; ch < main; ++ch)
                    buffer.setSample (ch, i, x);
            }
            runBlock (buffer, main);
            for (int i = 0; i < n; ++i)
            {
                const auto lag = start + i - (warmUp + quiet);
                if (lag >= 0 && std::abs (buffer.getSample (0, i)) > peak)
                {
                    peak = std::abs (buffer.getSample (0, i));
                    peakAt = lag;
                }
            }
        }
        trace ("  impulse peak %g at %d", (double) peak, peakAt);
        return peakAt;
    }

    void probeLatency()
    {
        if (probed)
            return;
        probed = true;

        const auto state = processor.saveState();
        for (auto& [id, value] : ProcessorAdapter::neutralSettings())
            processor.setParameterValue (id, value);

        // the latency a host reads after preparing (a script may not have prepared at this rate yet)
        prepare();
        const auto latency = processor.getLatencySamples();
        for (int i = 0; tracing && i < processor.getNumParameters(); ++i)
            trace ("  parameter %d = %f", i, (double) processor.getParameter (i));
        const auto span = latency + 64;

        processor.setParameterValue (ProcessorAdapter::mixID, ProcessorAdapter::mixAllDry);
        const auto dryLag = impulseLag (span, false);
        processor.setParameterValue (ProcessorAdapter::mixID, ProcessorAdapter::mixAllWet);
        const auto wetLag = impulseLag (span, true);
        trace ("latency probe at %.0f Hz: reported %d, dry lag %d, wet lag %d", rate, latency, dryLag, wetLag);

        if (dryLag != latency || std::abs (wetLag - latency) > wetLagTolerance || processor.getLatencySamples() != latency)
        {
            std::fprintf (stderr, "reported latency %d, dry lag %d, wet lag %d at %.0f Hz\n", latency, dryLag, wetLag, rate);
            vessin::fuzz::fail ("reported latency differs from the measured lag");
        }

        processor.restoreState (state);
        prepare();
    }

    ScriptReader& in;
    ProcessorAdapter processor;
    juce::Random driftRandom { 1 }, signalRandom { 2 };
    juce::uint32 clockMs = 0;
    juce::AudioBuffer<float> buffer;
    juce::MemoryBlock savedState;
    double rate = 48000.0;
    int preparedBlock = 512;
    long framesProcessed = 0, phase = 0;
    float dryPeak = 0.0f;
    bool probed = false, prepared = false;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vessin::fuzz::prepareEnvironment();
    tracing = std::getenv ("VESSIN_FUZZ_TRACE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! vessin::fuzz::isUsableInput (size))
        return 0;

    ScriptReader script (data, size);
    Session session (script);
    session.run();
    return 0;
}
