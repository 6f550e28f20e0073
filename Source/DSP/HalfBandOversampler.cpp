/*
 * Upsamples by 2, 4 or 8 through a chain of stages, each with an upsampling and a downsampling
 * half-band FIR whose even taps are added in symmetric pairs by halfBandSums, 64 outputs side by
 * side, and whose centre tap is applied alone. Going up, each stage writes twice its input count
 * into its own buffer, which the next stage reads. Going down, the stages run from last to first,
 * each reading its own buffer and writing half as many samples into the buffer of the stage before
 * it; the first stage writes into the caller's block. Each channel's history line grows through a
 * block and is moved back once with memmove. initProcessing must run before any processing: it
 * sizes every stage for twice the samples of the one before, and until then processing returns at
 * once.
 */
#include "DSP/HalfBandOversampler.h"
#include "DSP/VectorDispatch.h"

#include <cstring>

namespace
{
constexpr int lanes = 64; // several vector accumulators per pass: each sum is a chain of additions

/** The half-band sums of n output samples: out[i] = sum over t of (h[i + t] + h[i + last - t])·fir[2t],
    for t = 0 … numTerms - 1, added in that order from 0. h must hold n + last samples and be
    readable up to a whole number of lanes beyond. */
VESSIN_DISPATCHED
void halfBandSums (const float* h, float* out, int n, const float* fir, int numTerms, int last) noexcept
{
    // Each pass fills 64 lanes; in a last, short pass the lanes beyond n read the padding and are
    // dropped by count below.
    for (int start = 0; start < n; start += lanes)
    {
        float sum[lanes] = {};
        for (int t = 0; t < numTerms; ++t)
        {
            const auto c = fir[2 * t];
            const auto* a = h + start + t;
            const auto* b = h + start + last - t;
            for (int j = 0; j < lanes; ++j)
                sum[j] += (a[j] + b[j]) * c;
        }

        const auto count = std::min (lanes, n - start);
        for (int j = 0; j < count; ++j)
            out[start + j] = sum[j];
    }
}
} // namespace

//==============================================================================
class HalfBandOversampler::Stage
{
public:
    Stage (size_t channels, float transitionUp, float attenuationUp, float transitionDown, float attenuationDown)
        : numChannels (channels)
    {
        using Design = juce::dsp::FilterDesign<float>;
        const auto up = Design::designFIRLowpassHalfBandEquirippleMethod (transitionUp, attenuationUp);
        const auto down = Design::designFIRLowpassHalfBandEquirippleMethod (transitionDown, attenuationDown);
        upCoefficients.assign (up->getRawCoefficients(), up->getRawCoefficients() + up->getFilterOrder() + 1);
        downCoefficients.assign (down->getRawCoefficients(), down->getRawCoefficients() + down->getFilterOrder() + 1);

        // the filter lengths are 4k + 3: only the even taps and the centre tap are non-zero
        jassert (upCoefficients.size() % 4 == 3 && downCoefficients.size() % 4 == 3);
    }

    // Half of each filter's order added for the up and the down filter; the owner divides this by
    // 2, 4 or 8 by the stage's place in the chain.
    float getLatency() const noexcept { return (float) ((upCoefficients.size() - 1) + (downCoefficients.size() - 1)) * 0.5f; }

    void initProcessing (size_t maximumInputSamples)
    {
        maxInput = (int) maximumInputSamples;
        buffer.setSize ((int) numChannels, 2 * maxInput, false, false, true);
        const auto padding = lanes;
        // Holds window - 1 past samples, then up to maxInput new ones, then one pass of lanes
        // spare, because halfBandSums reads a whole pass beyond the last output.
        upHistory.setSize ((int) numChannels, upWindow() - 1 + maxInput + padding, false, true, true);
        downHistory.setSize ((int) numChannels, downWindow() - 1 + maxInput + padding, false, true, true);
        oddHistory.setSize ((int) numChannels, oddDelay() + maxInput, false, true, true);
        sums.resize ((size_t) maxInput + lanes);
        // Clears the new buffers so that the first block starts from a silent history.
        reset();
    }

    void reset() noexcept
    {
        upHistory.clear();
        downHistory.clear();
        oddHistory.clear();
        buffer.clear();
    }

    juce::dsp::AudioBlock<float> getProcessedSamples (size_t n) { return juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, n); }

    void processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
    {
        // Only the first maxInput samples of a longer block are filtered.
        const auto n = juce::jmin ((int) input.getNumSamples(), maxInput);
        const auto size = (int) upCoefficients.size();
        const auto window = upWindow();
        const auto centre = upCoefficients[(size_t) size / 2];
        // For a length of 11: window 6, last 5, three pairs (h[i]+h[i+5])·fir[0],
        // (h[i+1]+h[i+4])·fir[2], (h[i+2]+h[i+3])·fir[4], then centre fir[5] on h[i+3], the middle
        // of the window.
        const auto centreOffset = (size / 2 + 1) / 2;

        for (size_t ch = 0; ch < juce::jmin (input.getNumChannels(), numChannels); ++ch)
        {
            auto* h = upHistory.getWritePointer ((int) ch);
            const auto* x = input.getChannelPointer (ch);
            // The gain of 2 makes up for the zeros between input samples that an upsampler leaves
            // out of each output phase.
            for (int i = 0; i < n; ++i)
                h[window - 1 + i] = 2 * x[i];

            halfBandSums (h, sums.data(), n, upCoefficients.data(), numTerms (size), window - 1);

            // even outputs from the filter, odd ones from the centre tap alone
            auto* out = buffer.getWritePointer ((int) ch);
            for (int i = 0; i < n; ++i)
            {
                out[2 * i] = sums[(size_t) i];
                out[2 * i + 1] = h[i + centreOffset] * centre;
            }

            // Keeps the last window - 1 samples at the front as the next block's history; without
            // it the next sums would read stale samples.
            std::memmove (h, h + n, sizeof (float) * (size_t) (window - 1));
        }
    }

    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
    {
        const auto n = juce::jmin ((int) output.getNumSamples(), maxInput);
        const auto size = (int) downCoefficients.size();
        const auto window = downWindow();
        const auto centre = downCoefficients[(size_t) size / 2];
        // For a length of 11, 11 / 4 + 1 = 3 samples.
        const auto delay = oddDelay();

        for (size_t ch = 0; ch < juce::jmin (output.getNumChannels(), numChannels); ++ch)
        {
            auto* h = downHistory.getWritePointer ((int) ch);
            auto* odd = oddHistory.getWritePointer ((int) ch);
            const auto* in = buffer.getReadPointer ((int) ch);
            for (int i = 0; i < n; ++i)
            {
                // Even samples feed the pair sums; odd ones meet only the centre tap, so they wait
                // in a line of their own.
                h[window - 1 + i] = in[2 * i];
                odd[delay + i] = in[2 * i + 1];
            }

            halfBandSums (h, sums.data(), n, downCoefficients.data(), numTerms (size), window - 1);

            // the odd samples reach the centre tap after a delay of their own
            auto* out = output.getChannelPointer (ch);
            for (int i = 0; i < n; ++i)
                out[i] = sums[(size_t) i] + odd[i] * centre;

            std::memmove (h, h + n, sizeof (float) * (size_t) (window - 1));
            // The odd line keeps its last delay samples for the next block, as the history line
            // does.
            std::memmove (odd, odd + n, sizeof (float) * (size_t) delay);
        }
    }

private:
    // the even taps a filter of this length adds in pairs
    static int numTerms (int size) noexcept { return (size / 2 + 1) / 2; }

    // the input samples one output of a filter reaches back over
    int upWindow() const noexcept { return ((int) upCoefficients.size() + 1) / 2; }
    int downWindow() const noexcept { return ((int) downCoefficients.size() + 1) / 2; }

    // how many base-rate samples the odd samples wait for the centre tap of the downsampler
    int oddDelay() const noexcept { return (int) downCoefficients.size() / 4 + 1; }

    size_t numChannels;
    int maxInput = 0;
    std::vector<float> upCoefficients, downCoefficients;
    juce::AudioBuffer<float> buffer, upHistory, downHistory, oddHistory;
    std::vector<float> sums;
};

//==============================================================================
HalfBandOversampler::HalfBandOversampler (size_t channels, size_t numStages)
    : numChannels (channels)
{
    jassert (numStages >= 1 && numStages <= 3 && channels > 0);

    // the framework's maximum-quality designs: each later stage has a wider transition band and
    // 10 dB more attenuation
    for (size_t n = 0; n < numStages; ++n)
    {
        // The first stage gets half the transition width: 0.05 up at -90 dB and 0.06 down at -75
        // dB; the second gets 0.10 at -80 dB and 0.12 at -65 dB.
        const auto transitionUp = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto transitionDown = 0.12f * (n == 0 ? 0.5f : 1.0f);
        stages.push_back (std::make_unique<Stage> (channels, transitionUp, -90.0f + 10.0f * (float) n, transitionDown, -75.0f + 10.0f * (float) n));
    }

    size_t order = 1;
    for (auto& stage : stages)
    {
        order *= 2;
        // order is 2, 4, then 8, turning each stage's latency into base-rate samples.
        latency += stage->getLatency() / (float) order;
    }
}

HalfBandOversampler::~HalfBandOversampler() = default;

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    // Each stage gets twice the sample count of the stage before it, matching what it receives
    // going up.
    auto samples = maximumNumberOfSamplesBeforeOversampling;
    for (auto& stage : stages)
    {
        stage->initProcessing (samples);
        samples *= 2;
    }
    // reset and processing test this flag, since the buffers have no size before initProcessing.
    ready = true;
}

void HalfBandOversampler::reset() noexcept
{
    if (ready)
        for (auto& stage : stages)
            stage->reset();
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept
{
    // Before initProcessing this gives an empty block.
    if (! ready)
        return {};

    stages.front()->processSamplesUp (inputBlock);
    auto block = stages.front()->getProcessedSamples (inputBlock.getNumSamples() * 2);

    for (size_t i = 1; i < stages.size(); ++i)
    {
        stages[i]->processSamplesUp (block);
        block = stages[i]->getProcessedSamples (block.getNumSamples() * 2);
    }

    return block;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept
{
    if (! ready)
        return;

    // The sample count at the input rate of the last stage: with 3 stages and a 64-sample block,
    // 256, then 128, and the first stage writes 64 into outputBlock.
    auto samples = outputBlock.getNumSamples() << (stages.size() - 1);

    // The last stage runs first, decimating into the buffer of the stage before it, which that
    // stage then reads in the next turn.
    for (auto i = stages.size() - 1; i > 0; --i)
    {
        auto block = stages[i - 1]->getProcessedSamples (samples);
        stages[i]->processSamplesDown (block);
        samples /= 2;
    }

    stages.front()->processSamplesDown (outputBlock);
}
