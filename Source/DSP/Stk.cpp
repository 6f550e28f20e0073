/*
 * Holds a sample rate, a rate ratio and an ordered list of client pointers. setSampleRate passes
 * each change of rate to the clients in the order they subscribed. Each client's subscribed flag
 * follows its membership in the list, and the destructor also nulls the context of every client
 * still listed.
 */
#include "DSP/Stk.h"

#include <algorithm>

namespace stk
{
Stk::Stk()
{
    // owners subscribe their stages at construction; this keeps that free of reallocation
    clients.reserve (32);
}

Stk::~Stk()
{
    for (auto* client : clients)
    {
        client->context = nullptr;
        client->subscribed = false;
    }
}

void Stk::addSampleRateAlert (DSPClient* client)
{
    if (client != nullptr && std::find (clients.begin(), clients.end(), client) == clients.end())
    {
        clients.push_back (client);
        client->subscribed = true;
    }
}

void Stk::removeSampleRateAlert (DSPClient* client) noexcept
{
    auto it = std::find (clients.begin(), clients.end(), client);

    if (it != clients.end())
    {
        (*it)->subscribed = false;
        clients.erase (it);
    }
}

void Stk::setSampleRate (double rate)
{
    // Written as a negated comparison, so a NaN rate is rejected too; an equal rate returns before
    // any client is called.
    if (! (rate > 0.0) || rate == sampleRate)
        return;

    const auto oldRate = sampleRate;
    sampleRate = rate;

    for (auto* client : clients)
        client->sampleRateChanged (rate, oldRate);
}

void Stk::setRateRatio (std::uint32_t ratio) noexcept
{
    if (ratio != rateRatio)
        rateRatio = ratio;
}
} // namespace stk
