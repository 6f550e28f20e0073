#pragma once

#include "DSP/Compressor.h"

/**
    The output limiter: a fixed soft stage (-1 dB, 4:1, 2 ms / 200 ms) into a
    brick-wall stage at the limiter threshold, then a make-up gain that ramps
    linearly over 1 ms and a final clip to +/-5.5.

    Both detectors use peak level. Threshold and release are set from any thread;
    the owner then calls update(). The make-up ramp itself only moves on the audio
    thread: a new target is picked up at the start of the next processed block.
*/
template <typename SampleType>
class Limiter
{
public:
    Limiter()
        : Limiter (SampleType (5000))
    {
    }
    virtual ~Limiter() = default;

    /** Sets the limiter threshold in dB; call update() afterwards. */
    void setThreshold (SampleType newThresholdDb) noexcept { thresholddB.store (newThresholdDb, std::memory_order_relaxed); }
    /** Sets the brick-wall stage's release time in ms; call update() afterwards. */
    void setRelease (SampleType newReleaseMs) noexcept { releaseTime.store (newReleaseMs, std::memory_order_relaxed); }

    /** Returns the limiter threshold in dB. */
    SampleType getThreshold() const noexcept { return thresholddB.load (std::memory_order_relaxed); }
    /** Returns the brick-wall stage's release time in ms. */
    SampleType getRelease() const noexcept { return releaseTime.load (std::memory_order_relaxed); }

    /** Configures both stages and the make-up target from the threshold and release. */
    void update() noexcept;

    /** Prepares both stages, runs update(), and snaps the make-up gain to its target (1 ms ramp from then on). */
    void prepare (const juce::dsp::ProcessSpec& processSpec);

    /** Clears both detectors and ends any make-up ramp at its target. */
    void reset() noexcept;

    /** Limits the block in place: both stages, make-up gain, clip to +/-5.5. */
    virtual void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** The make-up gain the ramp is heading for (or will head for at the next block). */
    SampleType getMakeUpTarget() const noexcept { return makeUpTarget.load (std::memory_order_relaxed); }
    /** The make-up gain the next processed sample would get if no new target arrives. */
    SampleType getCurrentMakeUpGain() const noexcept { return outputVolume.getCurrentValue(); }

    /** The fixed soft stage. */
    const Compressor<SampleType>& getFirstStage() const noexcept { return firstStage; }
    /** The brick-wall stage. */
    const Compressor<SampleType>& getSecondStage() const noexcept { return secondStage; }

    /** Output bound of the final clip. */
    static constexpr SampleType clipLevel = SampleType (5.5);

protected:
    /** For look-alike limiters that differ in the brick-wall stage's ratio. */
    explicit Limiter (SampleType secondStageRatio);

    /** Runs the two compressor stages on the block in place. */
    void processStages (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

private:
    const SampleType brickWallRatio;

    Compressor<SampleType> firstStage, secondStage;
    juce::SmoothedValue<SampleType, juce::ValueSmoothingTypes::Linear> outputVolume { SampleType (0) };
    std::atomic<SampleType> makeUpTarget { SampleType (0) };
    std::atomic<SampleType> thresholddB { SampleType (0) }, releaseTime { SampleType (100) };
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Limiter)
};
