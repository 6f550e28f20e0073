#include "ABDip.h"

void ABDip::prepare (double rate)
{
    sampleRate = (int) rate;
    gain.reset ((int) std::floor (rate * 0.000125));
    gain.setCurrentAndTargetValue (1.0);
    ready = true;
    dipping = false;
}

void ABDip::process (juce::AudioBuffer<float>& buffer, bool swapWillBeAnswered)
{
    if (triggered.load() && ready)
    {
        gain.setTargetValue (bottom);
        triggered = false;
        ready = false;
        dipping = true;
        holdBlocks = 0;
    }

    const auto g = gain.getNextValue();

    if (dipping)
    {
        if (g == bottom && gain.getTargetValue() == bottom)
        {
            // at the bottom: the swap runs on the message thread; hold until it has, or for at most
            // a fifth of a second when nobody answers
            if (! switched)
            {
                switched = true;
                if (swapWillBeAnswered)
                    swapRequested = true;
            }

            const auto holdLimit = (int) (0.2 * sampleRate / juce::jmax (1, buffer.getNumSamples()));
            if (! swapRequested.load() || ++holdBlocks > holdLimit)
            {
                swapRequested = false;
                gain.setTargetValue (1.0);
            }
        }
        else if (g == 1.0 && gain.getTargetValue() == 1.0)
        {
            dipping = false;
            switched = false;
            ready = true;
        }
    }

    if (g != 1.0)
        buffer.applyGain ((float) g);
}
