// vessin-soak: runs a long stretch of audio through the processor as a host would, with random
// automation every block and the editor's read-outs polled (and now and then a knob turned and the
// A/B switch pressed) from a second thread, and reports the audio thread's CPU time per block:
// the first and last minutes, the worst block, the trend, and whether the output stayed finite
// and bounded and the audio thread stayed off the heap. Not a test: a command to run before a
// release, in a Release build and under ThreadSanitizer (see tools/soak/run-soak.sh).
//
//   vessin-soak [--seconds N] [--rate HZ] [--block N] [--automation-ms MS] [--window-minutes M]
//               [--seed S] [--csv FILE]

#include "ProcessorAdapter.h"
#include "support/HeapCallCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using vessin::audiopath::ProcessorAdapter;

namespace
{
struct Options
{
    // Defaults give an hour of audio at 48 kHz in 128-frame blocks, with automation about every 3
    // ms and drift judged over ten-minute windows.
    double seconds = 3600.0, rate = 48000.0, automationMs = 3.0, windowMinutes = 10.0;
    int block = 128;
    juce::int64 seed = 1;
    std::string csv;
};

// Exit status 2 marks a bad command line, apart from 1, which main returns for a refused layout or
// a failed soak.
[[noreturn]] void usage()
{
    std::fprintf (stderr, "usage: vessin-soak [--seconds N] [--rate HZ] [--block N] [--automation-ms MS] "
                          "[--window-minutes M] [--seed S] [--csv FILE]\n");
    std::exit (2);
}

// Every flag takes a value from the next argument, so a flag given last, or any unknown flag, ends
// in usage(); atof and atoi yield 0 on text that is not a number, which the range check below then
// rejects for every field but the seed.
Options parse (int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            usage();
        const char* v = argv[++i];
        if (a == "--seconds")
            o.seconds = std::atof (v);
        else if (a == "--rate")
            o.rate = std::atof (v);
        else if (a == "--block")
            o.block = std::atoi (v);
        else if (a == "--automation-ms")
            o.automationMs = std::atof (v);
        else if (a == "--window-minutes")
            o.windowMinutes = std::atof (v);
        else if (a == "--seed")
            o.seed = std::atoll (v);
        else if (a == "--csv")
            o.csv = v;
        else
            usage();
    }
    if (o.seconds <= 0 || o.rate < 8000 || o.block < 1 || o.automationMs <= 0 || o.windowMinutes <= 0)
        usage();
    return o;
}

// Reads the CPU time consumed by the calling thread rather than wall time, so time the audio
// thread spends descheduled is not charged to a block.
double threadCpuMicroseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1.0e6 + (double) t.tv_nsec * 1.0e-3;
}

/** The programme: a 20-second cycle of noise, a full-scale square burst, silence after it (where
    denormal tails would show as slow blocks) and a sine sweep; the side-chain carries pulsed noise. */
class Programme
{
public:
    Programme (double rate, juce::int64 seed) : sampleRate (rate), random (seed) {}

    enum Part
    {
        noise,
        burst,
        silence,
        sweep
    };

    // Maps a frame to its place in the 20-second cycle: [0, 5) s noise, [5, 7) s burst, [7, 15) s
    // silence, [15, 20) s sweep; for example frame 360000 at 48 kHz is 7.5 s, so silence.
    Part partAt (long long frame) const
    {
        const auto t = std::fmod ((double) frame / sampleRate, 20.0);
        return t < 5.0 ? noise : (t < 7.0 ? burst : (t < 15.0 ? silence : sweep));
    }

    // Fills every main channel with the same programme sample and every remaining channel with the
    // side-chain; frame is the absolute position of the block's first sample, so the cycle
    // continues across blocks.
    void render (juce::AudioBuffer<float>& buffer, int mainChannels, long long frame)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto f = frame + i;
            const auto t = (double) f / sampleRate;
            float x = 0.0f;
            switch (partAt (f))
            {
                case noise: x = 0.25f * (2.0f * random.nextFloat() - 1.0f); break;
                // The sign flips every 37 samples, a period of 74 samples, about 649 Hz at 48 kHz.
                case burst: x = (f / 37) % 2 == 0 ? 1.0f : -1.0f; break;
                case silence: x = 0.0f; break;
                case sweep:
                    // The exponent runs from 0 to 1 over the five sweep seconds, so the frequency
                    // rises from 30 Hz to 30 × 600 = 18 kHz; the phase is accumulated per sample
                    // rather than computed from t so the frequency can change without jumps.
                    sweepPhase += juce::MathConstants<double>::twoPi * (30.0 * std::pow (600.0, (std::fmod (t, 20.0) - 15.0) / 5.0) / sampleRate);
                    x = 0.5f * (float) std::sin (sweepPhase);
                    break;
            }
            // The side-chain carries noise for the first 0.1 s of every 0.5 s and is zero
            // otherwise.
            const auto side = std::fmod (t, 0.5) < 0.1 ? 0.5f * (2.0f * random.nextFloat() - 1.0f) : 0.0f;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, ch < mainChannels ? x : side);
        }
    }

private:
    // sweepPhase keeps running across blocks and across cycles.
    double sampleRate, sweepPhase = 0.0;
    // One generator feeds both the main noise and the side-chain noise, so both streams repeat for
    // a given seed.
    juce::Random random;
};

struct Summary
{
    double mean = 0, median = 0, p99 = 0, worst = 0;
};

// Takes its vector by value because it sorts it; an empty input gives all zeros.
Summary summarise (std::vector<float> times)
{
    Summary s;
    if (times.empty())
        return s;
    double sum = 0;
    for (auto t : times)
        sum += t;
    s.mean = sum / (double) times.size();
    std::sort (times.begin(), times.end());
    s.median = times[times.size() / 2];
    // For 1000 times the index is 990; the min keeps a very small vector inside its range.
    s.p99 = times[std::min (times.size() - 1, (size_t) ((double) times.size() * 0.99))];
    s.worst = times.back();
    return s;
}

// The last figure is the mean as a share of the block's real-time budget; for example a mean of
// 266.67 us against 2666.67 us prints 10.00%.
void printSummary (const char* label, const Summary& s, double budget)
{
    std::printf ("%-28s mean %8.2f us  median %8.2f us  p99 %8.2f us  worst %9.2f us  (mean %.2f%% of real time)\n",
                 label, s.mean, s.median, s.p99, s.worst, 100.0 * s.mean / budget);
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    // Sets up the framework's GUI and message support for the whole of main.
    juce::ScopedJuceInitialiser_GUI framework;

    ProcessorAdapter processor;
    // Asks for two main channels and two side-chain channels; the run stops with status 1 if the
    // processor refuses.
    if (! processor.setLayout (2, 2))
    {
        std::fprintf (stderr, "the stereo layout with a stereo side-chain was refused\n");
        return 1;
    }

    // Separate seeded streams keep drift and host automation repeatable for a given seed; the
    // editor thread's timing still varies from run to run.
    juce::Random driftRandom (options.seed), automationRandom (options.seed + 1);
    std::atomic<juce::uint32> clockMs { 0 };
    // The processor's drift reads the clock below, which the loop advances in milliseconds of
    // audio rendered, not wall time.
    processor.setDriftSource (&driftRandom, [&clockMs] { return clockMs.load(); });
    processor.prepare (options.rate, options.block);

    const auto totalFrames = (long long) (options.seconds * options.rate);
    // Rounds up so a short last block counts; the defaults give 172,800,000 frames, or 1,350,000
    // blocks.
    const auto totalBlocks = (size_t) ((totalFrames + options.block - 1) / options.block);
    const auto blockMicroseconds = 1.0e6 * options.block / options.rate;
    // At 48 kHz with 128-frame blocks, 3 ms is 1.125 blocks, rounded to 1; the max keeps very
    // short intervals at one block.
    const auto automationEvery = std::max (1, (int) std::lround (options.automationMs * 1.0e-3 * options.rate / options.block));
    const auto numParameters = processor.getNumParameters();

    std::printf ("soak: %.0f s of audio at %.0f Hz in blocks of %d (%.3f ms), automation every %d block(s), seed %lld\n",
                 options.seconds, options.rate, options.block, blockMicroseconds * 1.0e-3, automationEvery, (long long) options.seed);
    std::fflush (stdout);

    // the editor: polls the read-outs, turns a knob now and then, presses A/B and runs the swap
    std::atomic<bool> running { true };
    std::atomic<long> polls { 0 }, badReadOuts { 0 }, guiChanges { 0 }, abSwaps { 0 };
    processor.installEditorABSwap();

    // The thread captures locals by reference, so it must be joined before main leaves this scope.
    std::thread editor ([&]
                        {
                            juce::Random random (options.seed + 2);
                            while (running.load())
                            {
                                // A NaN read-out fails both comparisons and so counts as bad.
                                for (auto v : processor.getReadOuts())
                                    if (! (v >= 0.0f && v <= 1.0f))
                                        badReadOuts.fetch_add (1);
                                const auto n = polls.fetch_add (1) + 1;
                                // With its 1 ms sleep, the editor turns a random knob about every
                                // 20 ms and presses A/B about every 500 ms.
                                if (n % 20 == 0)
                                {
                                    processor.setParameter (random.nextInt (numParameters), random.nextFloat());
                                    guiChanges.fetch_add (1);
                                }
                                if (n % 500 == 0)
                                    processor.triggerABSwitch();
                                // The swap itself runs here on the editor thread each poll, and is
                                // counted only when one was pending.
                                if (processor.performPendingABSwap())
                                    abSwaps.fetch_add (1);
                                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                            }
                        });

    Programme programme (options.rate, options.seed + 3);
    const auto main = processor.getMainChannels();
    juce::AudioBuffer<float> buffer (main + processor.getSideChainChannels(), options.block);
    std::vector<float> times;
    std::vector<unsigned char> silent;
    times.reserve (totalBlocks);
    silent.reserve (totalBlocks);

    long nonFinite = 0, outOfBounds = 0, heapCalls = 0, automations = 0;
    float largest = 0.0f, dryPeak = 0.0f;
    const auto started = std::chrono::steady_clock::now();
    auto lastReport = started;

    for (long long frame = 0; frame < totalFrames; frame += options.block)
    {
        // Only the last block can be shorter; 1.001 s at 48 kHz is 48048 frames, leaving 48 frames
        // at the end.
        const auto n = (int) std::min<long long> (options.block, totalFrames - frame);
        // Resizing happens outside the timed section; with avoidReallocating set, a shorter last
        // block reuses the existing storage.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        programme.render (buffer, main, frame);
        // dryPeak is the largest input magnitude so far in the whole run, so the output bound
        // derived from it can only grow.
        for (int ch = 0; ch < main; ++ch)
            dryPeak = std::max (dryPeak, buffer.getMagnitude (ch, 0, n));

        const auto blockIndex = (long long) times.size();
        const auto before = threadCpuMicroseconds();
        {
            // The counter's scope spans both the automation call and process, so heap use in
            // either is counted.
            vessin::test::HeapCallCounter counter;
            // host automation arrives on the audio thread, just before the block
            if (blockIndex % automationEvery == 0)
            {
                processor.setParameter (automationRandom.nextInt (numParameters), automationRandom.nextFloat());
                ++automations;
            }
            processor.process (buffer);
            heapCalls += counter.count();
        }
        times.push_back ((float) (threadCpuMicroseconds() - before));
        // A block counts as silent by the part at its first frame, even when it straddles a
        // boundary.
        silent.push_back (programme.partAt (frame) == Programme::silence ? 1 : 0);
        // After each block the clock reports the audio time reached, truncated to whole
        // milliseconds; after the first 128 frames at 48 kHz that is 2 ms.
        clockMs = (juce::uint32) ((double) (frame + n) * 1000.0 / options.rate);

        const auto bound = ProcessorAdapter::outputBound (dryPeak);
        for (int ch = 0; ch < main; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                if (! std::isfinite (y))
                    ++nonFinite;
                else
                {
                    // Only finite samples count towards the largest magnitude and the bound check.
                    largest = std::max (largest, std::abs (y));
                    if (std::abs (y) > bound)
                        ++outOfBounds;
                }
            }

        const auto now = std::chrono::steady_clock::now();
        // Progress is printed at most every 30 s of wall time.
        if (now - lastReport > std::chrono::seconds (30))
        {
            lastReport = now;
            std::printf ("  %.0f of %.0f s of audio after %.0f s\n", (double) frame / options.rate, options.seconds,
                         std::chrono::duration<double> (now - started).count());
            std::fflush (stdout);
        }
    }

    // Stopping and joining the editor first makes the atomic counters final before they are
    // reported.
    running = false;
    editor.join();
    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

    if (! options.csv.empty())
    {
        // One row per block: its index, its CPU time in microseconds and 1 if it counted as
        // silent.
        std::ofstream out (options.csv);
        out << "block,cpu_us,silent\n";
        for (size_t i = 0; i < times.size(); ++i)
            out << i << ',' << times[i] << ',' << (int) silent[i] << '\n';
    }

    // windows: the first and the last windowMinutes (or a sixth of the run when it is shorter)
    const auto blocksPerSecond = options.rate / options.block;
    // With the defaults, ten minutes at 375 blocks per second is 225,000 blocks, the same as a
    // sixth of 1,350,000; a run under six blocks still gets a window of one.
    const auto window = (size_t) std::max (1.0, std::min (options.windowMinutes * 60.0 * blocksPerSecond, (double) times.size() / 6.0));
    const std::vector<float> first (times.begin(), times.begin() + (long) window);
    const std::vector<float> last (times.end() - (long) window, times.end());

    // Picks the silent blocks in [from, to), where slow denormal tails would show.
    const auto silentOf = [&] (size_t from, size_t to)
    {
        std::vector<float> v;
        for (size_t i = from; i < to; ++i)
            if (silent[i])
                v.push_back (times[i]);
        return v;
    };

    // trend: least-squares slope of the per-minute means, in per cent of the overall mean per hour
    const auto perMinute = (size_t) std::max (1.0, 60.0 * blocksPerSecond);
    std::vector<double> minuteMeans;
    // Only whole minutes are averaged; a trailing part-minute is left out.
    for (size_t s = 0; s + perMinute <= times.size(); s += perMinute)
    {
        double sum = 0;
        for (size_t i = s; i < s + perMinute; ++i)
            sum += times[i];
        minuteMeans.push_back (sum / (double) perMinute);
    }
    double slopePerHourPercent = 0.0;
    const auto overall = summarise (times);
    // Three or more full minutes are needed before a trend is fitted; otherwise it stays at 0.
    if (minuteMeans.size() >= 3)
    {
        const auto m = (double) minuteMeans.size();
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < minuteMeans.size(); ++i)
        {
            sx += (double) i;
            sy += minuteMeans[i];
            sxx += (double) i * (double) i;
            sxy += (double) i * minuteMeans[i];
        }
        // Ordinary least-squares slope of the minute means against the minute index.
        const auto slope = (m * sxy - sx * sy) / (m * sxx - sx * sx); // us per minute
        slopePerHourPercent = 100.0 * slope * 60.0 / overall.mean;
    }

    // Dividing this index by blocks per second gives the worst block's audio time in seconds.
    const auto worstAt = (size_t) (std::max_element (times.begin(), times.end()) - times.begin());
    const auto firstSummary = summarise (first), lastSummary = summarise (last);
    // The floor keeps the ratio finite when the first window's mean is zero.
    const auto growth = lastSummary.mean / std::max (1.0e-9, firstSummary.mean);

    std::printf ("\n%.0f s of audio (%zu blocks) in %.1f s wall time (%.1fx real time); %ld automations on the audio thread, "
                 "%ld read-out polls, %ld knob turns and %ld A/B swaps from the editor thread\n",
                 options.seconds, times.size(), wall, options.seconds / wall, automations, polls.load(), guiChanges.load(), abSwaps.load());
    std::printf ("per-block CPU time of the audio thread (budget %.1f us per block):\n", blockMicroseconds);
    printSummary ("whole run", overall, blockMicroseconds);
    printSummary ("first window", firstSummary, blockMicroseconds);
    printSummary ("last window", lastSummary, blockMicroseconds);
    printSummary ("silent blocks, first window", summarise (silentOf (0, window)), blockMicroseconds);
    printSummary ("silent blocks, last window", summarise (silentOf (times.size() - window, times.size())), blockMicroseconds);
    std::printf ("window: %.1f min; worst block %.2f us at %.1f s; last/first mean %.3f; trend %+.2f%% of the mean per hour\n",
                 (double) window / blocksPerSecond / 60.0, (double) times[worstAt], (double) worstAt / blocksPerSecond, growth, slopePerHourPercent);
    std::printf ("mean per window, in order:");
    // Only whole windows are listed, in order from the start; a remainder shorter than a window is
    // not.
    for (size_t s = 0; s + window <= times.size(); s += window)
        std::printf (" %.1f", summarise (std::vector<float> (times.begin() + (long) s, times.begin() + (long) (s + window))).mean);
    std::printf (" us\n");
    std::printf ("output: %ld non-finite samples, %ld beyond the bound, largest magnitude %g; %ld read-outs outside [0, 1]; "
                 "%ld heap calls on the audio thread%s\n",
                 nonFinite, outOfBounds, (double) largest, badReadOuts.load(), heapCalls,
                 vessin::test::heapCallsAreCounted() ? "" : " (not counted in this build)");

    // drift upwards: the last window's mean more than a quarter above the first one's; judged
    // only over windows of a minute or more (shorter ones see the random settings, not a drift)
    const bool judged = (double) window >= 60.0 * blocksPerSecond;
    // With a one-minute window or longer, a last-window mean above 1.25 times the first counts as
    // drift.
    const bool drifted = judged && growth > 1.25;
    if (! judged)
        std::printf ("drift not judged: windows shorter than a minute\n");
    // Any non-finite or out-of-bound sample, any bad read-out, any heap call on the audio thread
    // or an upward drift fails the soak, returning 1.
    const bool passed = nonFinite == 0 && outOfBounds == 0 && badReadOuts == 0 && heapCalls == 0 && ! drifted;
    std::printf ("%s%s\n", passed ? "soak passed" : "soak FAILED", drifted ? " (CPU time drifted upwards)" : "");
    return passed ? 0 : 1;
}
