#pragma once

#include <juce_dsp/juce_dsp.h>

#include "DSP/OnePoleLowPass.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

/** The saturation stage: blends each sample with a shaped copy of itself.

    Every waveshaper of the product is one of these or a chain of them. The per-sample entry
    is a stored member-function pointer: cleanRender (an empty call) while the amount is off,
    satRender once an amount above 1e-4 is set. The shaping curve is a second stored pointer:
    satClipCascade (three cubic passes after a hard clip, -4 dB) or satStageCascade (three
    biased sine passes with a 0.5 Hz DC blocker, +4 dB).

    setAmount and setCascadeMode may be called from a parameter thread while the audio thread
    renders; the amount and both pointer selections are atomics, so a block may see the old
    or the new setting for some samples but never a torn one.

    The stage cascade's DC blocker is designed for the rate given to prepare (44.1 kHz until
    then); prepare with the rate the stage's own samples run at, unless an owner documents why not.

    @code
    SaturationStage stage;
    stage.prepare ({ 48000.0, 512, 2 });
    stage.setAmount (0.5f);
    for (auto& sample : samples)
        stage.render (sample);          // or: (stage.*stage.getRender()) (sample);
    @endcode
*/
class SaturationStage
{
public:
    /** Per-sample entry point, renders a sample in place. */
    using RenderFunction = void (SaturationStage::*) (float&);

    /** A shaping curve. */
    using CascadeFunction = float (SaturationStage::*) (float);

    /** The values of the curve selector. */
    enum CascadeMode : int
    {
        clipCascade = 0, /**< hard clip, three cubic passes, -4 dB; no state */
        stageCascade = 1 /**< three biased sine passes, DC blocker, +4 dB */
    };

    /** The rate the DC blocker is designed for until the first prepare. */
    static constexpr double defaultSampleRate = 44100.0;

    /** Builds a transparent stage (clip cascade, amount off) for the default rate. */
    SaturationStage();

    /** Designs the DC blocker for the spec's sample rate (a rate that is not positive is
        ignored); amount, curve and DC-blocker state are kept, so preparing again at the same
        rate changes nothing. Does not allocate. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    /** Puts the DC blocker back where a silent input settles; amount and curve stay. */
    void reset() noexcept;

    /** The rate the DC blocker is designed for. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** Sets the blend of the shaped signal: above 1e-4 the stage switches on with the
        amount limited to 1, otherwise it switches off with amount 0. */
    void setAmount (float a) noexcept
    {
        if (a > 1.0e-4f)
        {
            amount.store (std::min (a, 1.0f), std::memory_order_relaxed);
            renderIndex.store (satRenderIndex, std::memory_order_relaxed);
        }
        else
        {
            amount.store (0.0f, std::memory_order_relaxed);
            renderIndex.store (cleanRenderIndex, std::memory_order_relaxed);
        }
    }

    /** The current blend of the shaped signal, 0 … 1. */
    float getAmount() const noexcept { return amount.load (std::memory_order_relaxed); }

    /** Selects the curve: 0 the clip cascade, 1 the stage cascade; other values are ignored.
        Nothing is written when the mode is already selected. */
    void setCascadeMode (int mode) noexcept
    {
        if ((mode == 0 || mode == 1) && mode != static_cast<int> (cascadeMode.load (std::memory_order_relaxed)))
            cascadeMode.store (static_cast<std::uint8_t> (mode), std::memory_order_relaxed);
    }

    /** The selected curve: 0 clip cascade, 1 stage cascade. */
    int getCascadeMode() const noexcept { return cascadeMode.load (std::memory_order_relaxed); }

    /** The per-sample entry now in use: cleanRender or satRender. */
    RenderFunction getRender() const noexcept { return renderFunctions[renderIndex.load (std::memory_order_relaxed)]; }

    /** The curve now in use: satClipCascade or satStageCascade. */
    CascadeFunction getCascade() const noexcept { return cascadeFunctions[cascadeMode.load (std::memory_order_relaxed)]; }

    /** Renders one sample in place through the stored entry; chain stages by rendering the
        same sample with each in turn. A stage that is off costs one empty call. */
    void render (float& x) { (this->*getRender()) (x); }

    /** Renders a run of samples in order, with the same arithmetic as render on each; the
        amount and curve are read once for the run. A clip-cascade stage has no state, so
        owners may use this on whole channels wherever only the per-sample result matters. */
    void renderBlock (float* samples, int numSamples) noexcept;

    /** Renders sample 0 of every channel, then sample 1 of every channel, ... with the same
        arithmetic as render on each in that order (one DC-blocker state runs across the channels). */
    void renderInterleaved (float* const* channels, int numChannels, int numSamples) noexcept;

    /** renderInterleaved of two stages over two sets of channels, with the samples each gets
        from it alone; two stage-cascade stages step their DC blockers side by side. */
    static void renderInterleavedTogether (SaturationStage& first, float* const* firstChannels, SaturationStage& second, float* const* secondChannels, int numChannels, int numSamples) noexcept;

    /** A stage-cascade stage run inside an owner's per-sample loop: curves works out the curve of
        a run of input samples (in vector lanes), then blend takes each sample in order with its
        curve, with renderBlock's arithmetic; the owner hands the stage back with finishInLoop. */
    struct CascadeInLoop
    {
        float amount, keep, gain;
        OnePoleLowPass dcBlocker;

        void curves (const float* input, float* curve, int numSamples) const noexcept;

        /** x := (1 - amount)·x + (curve - z)·gain, with z the DC blocker's state after it took the
            curve (the blocker is not stepped). */
        float blendWithState (float x, float curve, float z) const noexcept { return keep * x + (curve - z) * gain; }

        /** blendWithState on a run of samples. */
        void blendWithStates (float* samples, const float* curve, const float* states, int numSamples) const noexcept;

        /** The stage cascade's last step: the DC blocker's output subtracted, then the gain. */
        static float removeDC (OnePoleLowPass& dc, float curve, float gain) noexcept
        {
            const float z = dc.processSample (curve);
            return (curve - z) * gain;
        }
    };

    /** Whether the stage is on with the stage cascade (the only one with state). */
    bool rendersStageCascade() const noexcept
    {
        return renderIndex.load (std::memory_order_relaxed) == satRenderIndex && cascadeMode.load (std::memory_order_relaxed) == stageCascade;
    }

    /** The stage, its amount read once, for an owner's loop; only while rendersStageCascade(). */
    CascadeInLoop startInLoop() const noexcept;

    /** Takes back the DC blocker's state after an owner's loop. */
    void finishInLoop (const CascadeInLoop& inLoop) noexcept { dcBlocker.setState (inLoop.dcBlocker.getState()); }

    /** The clip cascade's curve on its own (no state). */
    static float clipCurve (float v) noexcept;

    /** The entry while off: leaves the sample unchanged. */
    void cleanRender (float& x);

    /** The entry while on: x := (1 - amount)·x + cascade(amount·x). */
    void satRender (float& x);

    /** Clamp to ±1, three passes of 1.5·a - 0.5·a³, then -4 dB; output within ±0.631. */
    float satClipCascade (float v);

    /** Three biased sine passes with even powers (asymmetric, even harmonics), DC removed by
        the stage's one-pole low-pass at 0.5 Hz, then +4 dB. Updates the DC-blocker state. The
        sines are the C library's (SaturationCurves::stageCurve). */
    float satStageCascade (float v);

    /** The DC blocker used by the stage cascade. */
    const OnePoleLowPass& getDCBlocker() const noexcept { return dcBlocker; }

    /** The stage cascade's output for a zero input, the DC blocker's starting state. */
    static constexpr float zeroInputLevel = -0.2590427f;

private:
    static constexpr std::uint8_t cleanRenderIndex = 0;
    static constexpr std::uint8_t satRenderIndex = 1;
    static const RenderFunction renderFunctions[2];
    static const CascadeFunction cascadeFunctions[2];

    void updateCoefficients() noexcept;

    // the stage cascade's last step: the DC blocker's output subtracted, then +4 dB
    float blockDC (float curve) noexcept;

    // the DC blocker's corner: a one-pole low-pass at 0.5 Hz, subtracted from the signal
    static constexpr double dcBlockerCornerHz = 0.5;

    double sampleRate = defaultSampleRate;
    std::atomic<float> amount { 0.5f };
    std::atomic<std::uint8_t> renderIndex { cleanRenderIndex };
    std::atomic<std::uint8_t> cascadeMode { 0 };
    OnePoleLowPass dcBlocker;
};
