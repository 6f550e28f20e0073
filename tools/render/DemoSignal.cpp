#include "DemoSignal.h"

#include "SafeAudioFileWriter.h"

namespace vessin::render
{
namespace
{
    /** The kick drum of the demo: a sine falling from 165 Hz to 45 Hz, restarted on every beat. */
    struct Kick
    {
        double phase = 0.0;

        double next (double inBeat, double sampleRate)
        {
            const auto frequency = 45.0 + 120.0 * std::exp (-inBeat * 30.0);
            phase = inBeat < 1.0 / sampleRate ? 0.0 : phase + frequency / sampleRate;
            return std::sin (juce::MathConstants<double>::twoPi * phase) * std::exp (-inBeat * 8.0);
        }
    };
} // namespace

juce::AudioBuffer<float> DemoSignal::make (double sampleRate, double seconds)
{
    const auto length = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    const double tempo = 120.0, beat = 60.0 / tempo, sixteenth = beat / 4.0;
    const double bassNotes[] = { 55.0, 55.0, 65.41, 73.42, 55.0, 82.41, 73.42, 65.41 }; // A1 A1 C2 D2 A1 E2 D2 C2
    const double chord[] = { 220.0, 261.63, 329.63, 392.0 }; // A minor seventh
    juce::Random noise (0x5eed); // fixed seed: the same file every time
    double bassPhase = 0.0;
    Kick kick;
    double padPhases[4] = {};

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        const auto inBeat = std::fmod (t, beat);
        const auto inSixteenth = std::fmod (t, sixteenth);
        const auto step = (int) (t / (2.0 * sixteenth)) % 8;

        // bass: a bright sawtooth with a short decay per eighth note
        bassPhase = std::fmod (bassPhase + bassNotes[step] / sampleRate, 1.0);
        const auto bass = (2.0 * bassPhase - 1.0) * std::exp (-std::fmod (t, 2.0 * sixteenth) * 6.0);

        // pad: four detuned sawtooths, left and right spread
        double padL = 0.0, padR = 0.0;
        for (int v = 0; v < 4; ++v)
        {
            padPhases[v] = std::fmod (padPhases[v] + chord[v] * (1.0 + 0.002 * v) / sampleRate, 1.0);
            const auto saw = 2.0 * padPhases[v] - 1.0;
            padL += saw * (v % 2 == 0 ? 0.7 : 0.3);
            padR += saw * (v % 2 == 0 ? 0.3 : 0.7);
        }

        // kick on every beat: a falling sine; hats on the off sixteenths: short noise bursts
        const auto kickSample = kick.next (inBeat, sampleRate);
        const auto hat = (noise.nextDouble() * 2.0 - 1.0) * std::exp (-inSixteenth * 60.0) * ((int) (t / sixteenth) % 2);

        const auto mono = 0.22 * bass + 0.3 * kickSample;
        left[i] = (float) (mono + 0.05 * padL + 0.06 * hat);
        right[i] = (float) (mono + 0.05 * padR + 0.06 * hat);
    }

    return buffer;
}

juce::AudioBuffer<float> DemoSignal::makeKick (double sampleRate, double seconds)
{
    const auto length = (int) (sampleRate * seconds);
    juce::AudioBuffer<float> buffer (1, length);
    const double beat = 60.0 / 120.0;
    Kick kick;
    auto* out = buffer.getWritePointer (0);

    for (int i = 0; i < length; ++i)
        out[i] = (float) (0.7 * kick.next (std::fmod (i / sampleRate, beat), sampleRate));

    return buffer;
}

juce::Result DemoSignal::write (const juce::File& file, double sampleRate, double seconds)
{
    const auto buffer = make (sampleRate, seconds);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    SafeAudioFileWriter writer (file);
    auto result = writer.open (formats, sampleRate, buffer.getNumChannels(), 24);
    if (result.wasOk())
        result = writer.write (buffer, 0, buffer.getNumSamples());
    return result.wasOk() ? writer.commit() : result;
}
} // namespace vessin::render
