#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

/**
    One peak (bell) filter in single precision: one shared coefficient set and
    one filter state per channel. A new design replaces the five coefficients
    and keeps the filter states, so frequency moves do not click.

    frequency, q and gainFactor and the design itself may be set from any
    thread. A design is published through a lock-free staging set and copied
    into the shared set by the audio thread at the start of its next process
    call; an incomplete design is never applied.
*/
class ResonancePeak
{
public:
    /** The peak settings one resonance value stands for. */
    struct PeakSettings
    {
        float gainFactor = 1.0f; ///< linear gain at the centre
        float q = 1.0f; ///< quality factor
    };

    /** Normalised biquad coefficients in the framework's order: b0, b1, b2, a1, a2. */
    using Design = std::array<float, 5>;

    /** Maps a resonance (0.3 to 10, skew 1.6) to the peak gain 0.3 ... 15 and
        the q: 1 while the filter cuts, 3 from unity gain up. */
    static PeakSettings settingsForResonance (float resonance) noexcept;

    /** The peak design for gain factor G, frequency f (at least 2 Hz) and quality Q at rate fs. */
    static Design designPeak (float sampleRate, float frequency, float q, float gainFactor) noexcept;

    ResonancePeak() = default;

    //==============================================================================
    /** Sets the centre frequency in Hz (takes effect with the next updateCoefficients). */
    void setFrequency (float newFrequency) noexcept { frequency.store (newFrequency, std::memory_order_relaxed); }
    /** Sets the quality factor (takes effect with the next updateCoefficients). */
    void setQ (float newQ) noexcept { q.store (newQ, std::memory_order_relaxed); }
    /** Sets the linear gain at the centre (takes effect with the next updateCoefficients). */
    void setGainFactor (float newGainFactor) noexcept { gainFactor.store (newGainFactor, std::memory_order_relaxed); }
    /** Sets gain factor and q together from a resonance value. */
    void setPeakSettings (PeakSettings settings) noexcept
    {
        setGainFactor (settings.gainFactor);
        setQ (settings.q);
    }

    /** Returns the centre frequency in Hz. */
    float getFrequency() const noexcept { return frequency.load (std::memory_order_relaxed); }
    /** Returns the quality factor. */
    float getQ() const noexcept { return q.load (std::memory_order_relaxed); }
    /** Returns the linear gain at the centre. */
    float getGainFactor() const noexcept { return gainFactor.load (std::memory_order_relaxed); }

    //==============================================================================
    /** Stores rate, block size and channel count, prepares one filter per channel, designs and clears every state. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Designs the peak from frequency, q and gainFactor; the filters keep their state. */
    void updateCoefficients (double sampleRate) noexcept;

    /** Clears every channel's filter state. */
    void reset() noexcept { filters.reset(); }

    /** Filters every channel of the block in place with the latest complete design. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** The rate, block size and channel count given to prepare. */
    const juce::dsp::ProcessSpec& getProcessSpec() const noexcept { return processSpec; }

    /** The latest published design (what the filters use from the next process call). */
    Design getDesign() const noexcept;

    /** The coefficients the filters are using now. */
    Design getAppliedDesign() const noexcept;

private:
    using Filter = juce::dsp::IIR::Filter<float>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    void applyPublishedDesign() noexcept;

    juce::dsp::ProcessorDuplicator<Filter, Coefficients> filters { new Coefficients() };
    juce::dsp::ProcessSpec processSpec { 0.0, 0, 0 };

    std::atomic<float> frequency { 100.0f }, q { 1.0f }, gainFactor { 1.0f };

    // staging between the designing thread(s) and the audio thread
    std::array<std::atomic<float>, 5> published {};
    std::atomic<uint32_t> publishedVersion { 0 };
    std::atomic<int> writersBusy { 0 };
    uint32_t appliedVersion = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonancePeak)
};
