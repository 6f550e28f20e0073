#pragma once

#include "DSP/MLimiter.h"

/**
    The compressor module's final limiter: the two stages of MLimiter with a
    1000:1 brick-wall stage, and neither make-up gain nor clip, because the
    module applies its own output gains.
*/
template <typename SampleType>
class MLimiterFromDravik : public MLimiter<SampleType>
{
public:
    MLimiterFromDravik()
        : MLimiter<SampleType> (SampleType (1000))
    {
    }

    /** Runs the soft stage and the brick-wall stage on the block in place. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept override
    {
        this->processStages (context);
    }
};
