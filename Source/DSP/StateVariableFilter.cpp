/*
 * Runs the state-variable filter a block at a time. The setters store a setting and call update,
 * which turns cutoff, resonance and sample rate into the coefficients g, R2 and h. getStep packs
 * those with the type, so processSample, processChannels and owners' own loops all run the same
 * per-sample arithmetic. The per-channel state sits in s1 and s2, which prepare sizes. process
 * walks the channels in pairs and ends each block with finishBlock.
 */
#include "DSP/StateVariableFilter.h"

void StateVariableFilter::setCutoffFrequency (float newCutoffFrequencyHz) noexcept
{
    // This is the range where update's tan (pi * f / rate) stays finite and positive: at 48000 Hz,
    // any value above 0 and below 24000; release builds store the value unchecked.
    jassert (juce::isPositiveAndBelow (newCutoffFrequencyHz, static_cast<float> (sampleRate * 0.5)));
    cutoffFrequency = newCutoffFrequencyHz;
    update();
}

void StateVariableFilter::setResonance (float newResonance) noexcept
{
    jassert (newResonance > 0.0f);
    resonance = newResonance;
    update();
}

void StateVariableFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    jassert (spec.sampleRate > 0);
    jassert (spec.numChannels > 0);
    sampleRate = spec.sampleRate;
    s1.resize (spec.numChannels);
    s2.resize (spec.numChannels);
    reset();
    // Runs after sampleRate is stored, so g follows the new rate even when the cutoff is
    // unchanged.
    update();
}

void StateVariableFilter::reset() noexcept
{
    std::fill (s1.begin(), s1.end(), 0.0f);
    std::fill (s2.begin(), s2.end(), 0.0f);
}

void StateVariableFilter::update() noexcept
{
    // the framework's design, with its mix of single and double precision
    g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
    // Example at 44100 Hz with the default cutoff 1000 Hz and resonance 1/sqrt(2): g = tan
    // (0.0712) ≈ 0.0714, R2 ≈ 1.414, h = 1 / (1 + 0.101 + 0.0051) ≈ 0.904.
    R2 = static_cast<float> (1.0 / resonance);
    h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
}

float StateVariableFilter::processSample (int channel, float inputValue) noexcept
{
    return getStep() (inputValue, s1[(size_t) channel], s2[(size_t) channel]);
}

void StateVariableFilter::processChannels (float* left, float* right, size_t numSamples, size_t first) noexcept
{
    // the same steps as processSample, for one channel or two side by side
    const auto step = getStep();
    // The states are copied into locals so the loop keeps them in registers; they are written back
    // to s1 and s2 once, after the loop.
    auto l1 = s1[first], l2 = s2[first];

    // A null right channel is the odd last channel of process, filtered on its own.
    if (right == nullptr)
    {
        for (size_t i = 0; i < numSamples; ++i)
            left[i] = step (left[i], l1, l2);
    }
    else
    {
        auto r1 = s1[first + 1], r2 = s2[first + 1];
        for (size_t i = 0; i < numSamples; ++i)
        {
            left[i] = step (left[i], l1, l2);
            right[i] = step (right[i], r1, r2);
        }
        s1[first + 1] = r1;
        s2[first + 1] = r2;
    }

    s1[first] = l1;
    s2[first] = l2;
}

void StateVariableFilter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    // In a replacing context the input and output block are the same, so returning leaves the
    // audio as it came; the state and its snap to zero are skipped too.
    if (context.isBypassed)
        return;

    // Channels beyond the count prepare sized the state for pass through unfiltered.
    const auto numChannels = juce::jmin (block.getNumChannels(), s1.size());
    const auto numSamples = block.getNumSamples();

    // With 3 channels, ch 0 filters channels 0 and 1 together, and ch 2 filters channel 2 alone
    // with a null right.
    for (size_t ch = 0; ch < numChannels; ch += 2)
        processChannels (block.getChannelPointer (ch), ch + 1 < numChannels ? block.getChannelPointer (ch + 1) : nullptr, numSamples, ch);

    finishBlock();
}

void StateVariableFilter::finishBlock() noexcept
{
    // like the framework filter, states too small to matter become zero after each block
    for (auto* states : { &s1, &s2 })
        for (auto& state : *states)
            juce::dsp::util::snapToZero (state);
}
