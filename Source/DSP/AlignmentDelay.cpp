/*
 * Delays audio by a whole number of samples through a per-channel ring buffer. prepare sizes the
 * ring and must run before process. setDelay and setBypass only store atomics, which process reads
 * at the start of each block. process clears the ring when the delay changes or bypass ends, then
 * cuts the block into chunks. processChunk writes each chunk into the ring and reads the delayed
 * samples back, both with wraparound.
 */
#include "DSP/AlignmentDelay.h"

void AlignmentDelay::prepare (const juce::dsp::ProcessSpec& spec, int maximumDelaySamples)
{
    sampleRate = spec.sampleRate;
    const auto maximumBlockSize = (int) spec.maximumBlockSize;
    const auto numChannels = (int) spec.numChannels;
    maximumDelay = juce::jmax (0, maximumDelaySamples);
    // room for the delay plus a whole block, so a block never overwrites what it still reads
    ringLength = maximumDelay + juce::jmax (1, maximumBlockSize);
    ring.setSize (juce::jmax (0, numChannels), ringLength);
    reset();
}

void AlignmentDelay::setDelay (int delaySamples) noexcept
{
    requestedDelay.store (juce::jmax (0, delaySamples), std::memory_order_relaxed);
}

void AlignmentDelay::reset() noexcept
{
    ring.clear();
    writePosition = 0;
}

void AlignmentDelay::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const bool bypassNow = bypassed.load (std::memory_order_relaxed);
    const bool wasOff = wasBypassed;
    wasBypassed = bypassNow;

    // Before prepare the ring length is 0, so the block passes through untouched.
    if (bypassNow || ringLength == 0)
        return;

    const int newDelay = juce::jmin (requestedDelay.load (std::memory_order_relaxed), maximumDelay);

    // what the ring holds is no longer in time with the block
    if (wasOff || newDelay != delay)
        reset();

    delay = newDelay;

    const int numChannels = juce::jmin (buffer.getNumChannels(), ring.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    // Each chunk is written before it is read, so a chunk must not be longer than ringLength -
    // delay. With ringLength 600 and delay 100, chunks are 500 samples. Since delay never exceeds
    // maximumDelay, a chunk is at least the prepared block size, so the loop always advances.
    const int chunk = ringLength - delay;

    for (int start = 0; start < numSamples; start += chunk)
        processChunk (buffer, numChannels, start, juce::jmin (chunk, numSamples - start));
}

void AlignmentDelay::processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int numSamples) noexcept
{
    const int firstWrite = juce::jmin (numSamples, ringLength - writePosition);
    // The read position is delay samples behind the write position, wrapped: writePosition 10,
    // delay 100 and ringLength 600 give 510. With delay 0 it reads what was just written, so the
    // block passes through unchanged.
    const int readPosition = (writePosition - delay + ringLength) % ringLength;
    const int firstRead = juce::jmin (numSamples, ringLength - readPosition);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        ring.copyFrom (ch, writePosition, buffer, ch, start, firstWrite);

        if (firstWrite < numSamples)
            ring.copyFrom (ch, 0, buffer, ch, start + firstWrite, numSamples - firstWrite);

        buffer.copyFrom (ch, start, ring, ch, readPosition, firstRead);

        if (firstRead < numSamples)
            buffer.copyFrom (ch, start + firstRead, ring, ch, 0, numSamples - firstRead);
    }

    writePosition = (writePosition + numSamples) % ringLength;
}
