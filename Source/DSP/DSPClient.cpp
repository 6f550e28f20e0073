/*
 * Stores the context on construction and, on destruction, removes the client from the context's
 * alert list only while it is subscribed.
 */
#include "DSP/DSPClient.h"
#include "DSP/Stk.h"

namespace stk
{
DSPClient::DSPClient (Stk& ctx) noexcept
    : context (&ctx)
{
}

DSPClient::~DSPClient()
{
    if (context != nullptr && subscribed)
        context->removeSampleRateAlert (this);
}

void DSPClient::sampleRateChanged (double, double) {}
} // namespace stk
