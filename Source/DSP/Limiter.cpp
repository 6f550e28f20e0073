/*
 * Runs a block through two peak-detecting compressor stages, then a make-up gain that ramps over 1
 * ms, then a clip to ±clipLevel. update() turns the atomic threshold and release into stage
 * settings and a make-up target. process() reads that target once per block. prepare() must come
 * first so that the stages and the ramp know the sample rate.
 */
#include "DSP/Limiter.h"

template <typename SampleType>
Limiter<SampleType>::Limiter (SampleType secondStageRatio)
    : brickWallRatio (secondStageRatio)
{
    firstStage.setLevelCalculationType (Compressor<SampleType>::LevelCalculationType::peak);
    secondStage.setLevelCalculationType (Compressor<SampleType>::LevelCalculationType::peak);
    update();
}

template <typename SampleType>
void Limiter<SampleType>::update() noexcept
{
    // the soft stage is fixed; it rounds off the peaks before the brick wall
    firstStage.setThreshold (SampleType (-1));
    firstStage.setRatio (SampleType (4));
    firstStage.setAttack (SampleType (2));
    firstStage.setRelease (SampleType (200));

    const auto thresholdDb = getThreshold();
    secondStage.setThreshold (thresholdDb);
    secondStage.setRatio (brickWallRatio);
    secondStage.setAttack (SampleType (0.001));
    secondStage.setRelease (getRelease());

    // make-up: 10^(10 (1 - 1/4) / 40) = 1.5399265, raised by the headroom below 0 dB;
    // a threshold of 100 dB or more silences the output
    const auto softStageGain = static_cast<SampleType> (std::pow (10.0, 10.0 * (1.0 - 1.0 / 4.0) / 40.0));
    // Example: a threshold of -6 dB gives 1.5399 × decibelsToGain(6) ≈ 1.5399 × 1.9953 ≈ 3.0726,
    // while a threshold of 0 dB leaves 1.5399.
    makeUpTarget.store (softStageGain * juce::Decibels::decibelsToGain (-thresholdDb, SampleType (-100)),
                        std::memory_order_relaxed);
}

template <typename SampleType>
void Limiter<SampleType>::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    // Set before reset() below, which sizes the ramp from it: 1 ms at 48000 Hz is 48 steps.
    sampleRate = processSpec.sampleRate;
    firstStage.prepare (processSpec);
    secondStage.prepare (processSpec);
    // update() runs before reset() so that the gain snaps to the target for the current threshold.
    update();
    reset();
}

template <typename SampleType>
void Limiter<SampleType>::reset() noexcept
{
    firstStage.reset();
    secondStage.reset();
    outputVolume.reset (sampleRate, 0.001);
    outputVolume.setCurrentAndTargetValue (getMakeUpTarget());
}

template <typename SampleType>
void Limiter<SampleType>::processStages (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    Compressor<SampleType>::processInSeries (firstStage, secondStage, context);
}

template <typename SampleType>
void Limiter<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    // A bypassed block leaves the ramp where it is, so a new target waits for the next processed
    // block.
    if (context.isBypassed)
        return;

    processStages (context);

    // a changed target starts a 1 ms linear ramp from the current gain
    outputVolume.setTargetValue (getMakeUpTarget());

    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (outputVolume.isSmoothing())
    {
        // Samples are taken in outer order because getNextValue advances once per sample, so every
        // channel of that sample gets the same gain. A ramp longer than the block continues in the
        // next block.
        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto gain = outputVolume.getNextValue();

            for (size_t channel = 0; channel < numChannels; ++channel)
                block.getChannelPointer (channel)[i] *= gain;
        }
    }
    else
    {
        block.multiplyBy (outputVolume.getTargetValue());
    }

    // Clipping comes last, so it bounds the output whatever the stages let through or the make-up
    // gain adds.
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        juce::FloatVectorOperations::clip (samples, samples, -clipLevel, clipLevel, (int) numSamples);
    }
}

template class Limiter<float>;
template class Limiter<double>;
