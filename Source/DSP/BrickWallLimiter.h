#pragma once

#include "DSP/Limiter.h"

/**
    The compressor module's final limiter: the two stages of Limiter with a
    1000:1 brick-wall stage, and neither make-up gain nor clip, because the
    module applies its own output gains.
*/
template <typename SampleType>
class BrickWallLimiter : public Limiter<SampleType>
{
public:
    BrickWallLimiter()
        : Limiter<SampleType> (SampleType (1000))
    {
    }

    /** Runs the soft stage and the brick-wall stage on the block in place. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept override
    {
        this->processStages (context);
    }
};
