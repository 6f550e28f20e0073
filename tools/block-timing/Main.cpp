// vessin-block-timing: how long processBlock takes while another thread changes parameters,
// and how long each of those changes blocks the thread that makes it.
//
// The "audio thread" holds the processor's callback lock around every processBlock, as the
// framework's plug-in wrappers do. The "message thread" stands in for the editor or host: every
// interval it sets one random parameter to a random normalised value through the parameter object
// (begin gesture, setValueNotifyingHost, end gesture) and times the setValueNotifyingHost call.
//
// The audio thread runs free by default: the next block starts as soon as the last one ends, so
// the callback lock is held almost all the time. That is the worst case for the changing thread
// and gives the most blocks per run. --paced starts a block every 128/48000 s instead, as a
// sound card would, and reports how many blocks missed that deadline.
//
// The bypass switch is left alone (on) unless --include-bypass is given: set at random it would
// leave about half the blocks bypassed, and the figures would describe a processor doing nothing.

#include "DurationStatistics.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
using vessin::timing::DurationStatistics;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int numChannels = 4; // stereo main bus and stereo side-chain
const auto blockPeriod = std::chrono::nanoseconds ((std::int64_t) (1.0e9 * blockSize / sampleRate));

// these change the oversampling set-up, the filter slopes and the notch/peak curves: the
// heaviest work a parameter change does, so they are picked more often
const char* const heavyParameterIDs[] = { "x2", "oversampletype", "lcslope", "hcslope", "np1st", "np2st" };
constexpr int heavyParameterWeight = 8; // times as likely as any other parameter

struct Options
{
    double seconds = 20.0;
    std::uint32_t seed = 1;
    double changeIntervalMs = 1.0;
    bool paced = false;
    bool includeBypass = false;
};

const char* const bypassParameterID = "onoff";

void printUsage()
{
    std::puts ("usage: vessin-block-timing [--seconds S] [--seed N] [--change-interval-ms MS] [--paced] [--include-bypass]\n"
               "  --seconds S             how long to measure (default 20)\n"
               "  --seed N                seed of the noise and of the parameter choices (default 1)\n"
               "  --change-interval-ms MS time between two parameter changes (default 1)\n"
               "  --paced                 one block every 128/48000 s instead of back to back\n"
               "  --include-bypass        change the bypass switch too (left on otherwise)");
}

bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto hasValue = i + 1 < argc;
        if (argument == "--paced")
            options.paced = true;
        else if (argument == "--include-bypass")
            options.includeBypass = true;
        else if (argument == "--seconds" && hasValue)
            options.seconds = juce::String (argv[++i]).getDoubleValue();
        else if (argument == "--seed" && hasValue)
            options.seed = (std::uint32_t) juce::String (argv[++i]).getLargeIntValue();
        else if (argument == "--change-interval-ms" && hasValue)
            options.changeIntervalMs = juce::String (argv[++i]).getDoubleValue();
        else
            return false;
    }
    return options.seconds > 0.0 && options.changeIntervalMs > 0.0;
}

/** Data and config folders in a fresh temporary folder, set before the processor is built, so
    its preset scan and settings never touch the real home folder. */
class TemporaryHomeFolders
{
public:
    TemporaryHomeFolders()
    {
        for (auto [variable, name] : { std::pair { "XDG_DATA_HOME", "data" }, std::pair { "XDG_CONFIG_HOME", "config" } })
        {
            const auto folder = root.getChildFile (name);
            folder.createDirectory();
            ::setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
        }
    }

    ~TemporaryHomeFolders() { root.deleteRecursively(); }

private:
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vessin-block-timing-home", "", false);
};

std::int64_t nanosecondsBetween (Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (to - from).count();
}

/** One second of noise at -10 dBFS on every channel; blocks are read from it in turn. */
juce::AudioBuffer<float> makeNoise (std::uint32_t seed)
{
    juce::AudioBuffer<float> noise (numChannels, (int) sampleRate);
    juce::Random random ((juce::int64) seed);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (ch, i, 0.316f * (2.0f * random.nextFloat() - 1.0f));
    return noise;
}

struct AudioThreadResults
{
    DurationStatistics processing; // processBlock alone, lock held
    DurationStatistics lockWait; // taking the callback lock
    DurationStatistics callback; // both: what the audio callback costs
    std::size_t overBlockPeriod = 0; // callbacks longer than 128/48000 s
    std::size_t nonFiniteBlocks = 0;
    std::size_t missedDeadlines = 0; // paced only: blocks that started a whole period late
};

void runAudioThread (FilterSetVessinAudioProcessor& processor, const juce::AudioBuffer<float>& noise, bool paced, const std::atomic<bool>& stop, AudioThreadResults& results)
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    int readPosition = 0;
    auto nextStart = Clock::now();

    while (! stop.load (std::memory_order_relaxed))
    {
        if (paced)
        {
            nextStart += blockPeriod;
            std::this_thread::sleep_until (nextStart);
            const auto now = Clock::now();
            if (now - nextStart > blockPeriod)
            {
                ++results.missedDeadlines;
                nextStart = now;
            }
        }

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, noise, ch, readPosition, blockSize);
        readPosition = (readPosition + blockSize) % noise.getNumSamples();

        const auto beforeLock = Clock::now();
        Clock::time_point locked, processed;
        {
            const juce::ScopedLock sl (processor.getCallbackLock());
            locked = Clock::now();
            processor.processBlock (buffer, midi);
            processed = Clock::now();
        }

        results.lockWait.add (nanosecondsBetween (beforeLock, locked));
        results.processing.add (nanosecondsBetween (locked, processed));
        results.callback.add (nanosecondsBetween (beforeLock, processed));
        if (processed - beforeLock > blockPeriod)
            ++results.overBlockPeriod;

        const auto range = buffer.findMinMax (0, 0, blockSize);
        if (! std::isfinite (range.getStart()) || ! std::isfinite (range.getEnd()))
            ++results.nonFiniteBlocks;
    }
}

juce::String getParameterID (juce::AudioProcessorParameter* parameter)
{
    if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        return withID->paramID;
    return "#" + juce::String (parameter->getParameterIndex());
}

/** Every parameter the host sees, each listed once, the heavy ones heavyParameterWeight times,
    the bypass switch only if asked for. */
std::vector<int> makeWeightedParameterList (const juce::Array<juce::AudioProcessorParameter*>& hostParameters, bool includeBypass)
{
    std::vector<int> list;
    for (int i = 0; i < hostParameters.size(); ++i)
    {
        const auto id = getParameterID (hostParameters[i]);
        if (id == bypassParameterID && ! includeBypass)
            continue;
        const auto isHeavy = std::any_of (std::begin (heavyParameterIDs), std::end (heavyParameterIDs), [&id] (const char* heavy)
                                          { return id == heavy; });
        list.insert (list.end(), (std::size_t) (isHeavy ? heavyParameterWeight : 1), i);
    }
    return list;
}

struct ChangeThreadResults
{
    explicit ChangeThreadResults (int numParameters)
        : perParameter ((std::size_t) numParameters)
    {
    }

    DurationStatistics all;
    std::vector<DurationStatistics> perParameter;
    std::size_t lateChanges = 0; // changes that started an interval or more behind the schedule
};

void runChangeThread (const juce::Array<juce::AudioProcessorParameter*>& hostParameters, const Options& options, const std::atomic<bool>& stop, ChangeThreadResults& results)
{
    const auto weighted = makeWeightedParameterList (hostParameters, options.includeBypass);
    std::mt19937 random (options.seed);
    std::uniform_int_distribution<std::size_t> pickParameter (0, weighted.size() - 1);
    std::uniform_real_distribution<float> pickValue (0.0f, 1.0f);
    const auto interval = std::chrono::nanoseconds ((std::int64_t) (options.changeIntervalMs * 1.0e6));
    auto nextChange = Clock::now();

    while (! stop.load (std::memory_order_relaxed))
    {
        nextChange += interval;
        std::this_thread::sleep_until (nextChange);
        const auto now = Clock::now();
        if (now - nextChange >= interval)
        {
            // a change that waited long puts the schedule back by that much, instead of a burst
            ++results.lateChanges;
            nextChange = now;
        }

        const auto index = weighted[pickParameter (random)];
        auto* parameter = hostParameters[index];
        const auto value = pickValue (random);

        parameter->beginChangeGesture();
        const auto before = Clock::now();
        parameter->setValueNotifyingHost (value);
        const auto after = Clock::now();
        parameter->endChangeGesture();

        results.all.add (nanosecondsBetween (before, after));
        results.perParameter[(std::size_t) index].add (nanosecondsBetween (before, after));
    }
}

void printRow (const juce::String& name, const DurationStatistics::Summary& s)
{
    std::printf ("%-34s %9llu %9.1f %9.1f %9.1f %9.1f\n", name.toRawUTF8(), (unsigned long long) s.count, s.median, s.p99, s.p999, s.worst);
}

juce::String loadAverage()
{
    double load[3] {};
    if (::getloadavg (load, 3) != 3)
        return "unknown";
    return juce::String (load[0], 2) + " " + juce::String (load[1], 2) + " " + juce::String (load[2], 2);
}

void printSlowestParameters (const juce::Array<juce::AudioProcessorParameter*>& hostParameters, const ChangeThreadResults& results, int howMany)
{
    struct Row
    {
        juce::String id;
        DurationStatistics::Summary summary;
    };
    std::vector<Row> rows;
    for (int i = 0; i < hostParameters.size(); ++i)
        rows.push_back ({ getParameterID (hostParameters[i]), results.perParameter[(std::size_t) i].summarise() });
    std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b)
               { return a.summary.worst > b.summary.worst; });

    std::printf ("\nslowest parameters to change (by worst):\n");
    for (int i = 0; i < std::min (howMany, (int) rows.size()); ++i)
        printRow ("  " + rows[(size_t) i].id, rows[(size_t) i].summary);
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parseOptions (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    TemporaryHomeFolders home;
    juce::ScopedJuceInitialiser_GUI framework; // the parameter store needs the message system

    FilterSetVessinAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    if (processor.getTotalNumInputChannels() != numChannels)
    {
        std::fprintf (stderr, "expected %d input channels (stereo and stereo side-chain), found %d\n", numChannels, processor.getTotalNumInputChannels());
        return 1;
    }

    const auto noise = makeNoise (options.seed);
    {
        // one second of audio past the start-up fades before anything is timed
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start + blockSize <= noise.getNumSamples(); start += blockSize)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, noise, ch, start, blockSize);
            processor.processBlock (buffer, midi);
        }
    }

    const auto& hostParameters = processor.getParameters();
    for (auto* id : heavyParameterIDs)
        if (processor.parameters.getParameter (id) == nullptr)
            std::fprintf (stderr, "warning: no parameter \"%s\"; it is not weighted\n", id);

    AudioThreadResults audioResults;
    ChangeThreadResults changeResults (hostParameters.size());

    std::printf ("vessin-block-timing: %.0f Hz, %d-sample blocks, stereo + stereo side-chain, %s, %.1f s, "
                 "a change every %.3g ms, %d parameters (bypass %s), seed %u\n",
                 sampleRate,
                 blockSize,
                 options.paced ? "paced (one block per 2.667 ms)" : "free-running (blocks back to back)",
                 options.seconds,
                 options.changeIntervalMs,
                 hostParameters.size(),
                 options.includeBypass ? "changed too" : "left on",
                 options.seed);
    std::printf ("load average at start: %s\n", loadAverage().toRawUTF8());
    std::fflush (stdout);

    std::atomic<bool> stop { false };
    std::thread audioThread ([&]
                             { runAudioThread (processor, noise, options.paced, stop, audioResults); });
    std::thread changeThread ([&]
                              { runChangeThread (hostParameters, options, stop, changeResults); });
    std::this_thread::sleep_for (std::chrono::duration<double> (options.seconds));
    stop = true;
    audioThread.join();
    changeThread.join();

    std::printf ("load average at end:   %s\n\n", loadAverage().toRawUTF8());
    std::printf ("%-34s %9s %9s %9s %9s %9s\n", "microseconds", "count", "median", "99%", "99.9%", "worst");
    printRow ("processBlock (lock held)", audioResults.processing.summarise());
    printRow ("waiting for the callback lock", audioResults.lockWait.summarise());
    printRow ("audio callback (wait + block)", audioResults.callback.summarise());
    printRow ("setValueNotifyingHost", changeResults.all.summarise());

    std::printf ("\naudio callbacks over the %.1f us block period: %zu\n", (double) blockPeriod.count() / 1000.0, audioResults.overBlockPeriod);
    if (options.paced)
        std::printf ("blocks started a whole period late: %zu\n", audioResults.missedDeadlines);
    const auto secondsProcessed = (double) audioResults.callback.getCount() * blockSize / sampleRate;
    std::printf ("audio processed: %.1f s in %.1f s (%.1fx real time)\n", secondsProcessed, options.seconds, secondsProcessed / options.seconds);
    std::printf ("parameter changes behind schedule by an interval or more: %zu\n", changeResults.lateChanges);
    std::printf ("blocks with non-finite output: %zu\n", audioResults.nonFiniteBlocks);
    printSlowestParameters (hostParameters, changeResults, 8);
    return 0;
}
