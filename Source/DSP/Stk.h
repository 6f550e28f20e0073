#pragma once

#include "DSP/DSPClient.h"

#include <cstdint>
#include <vector>

namespace stk
{
/** The sample-rate context shared by a group of DSP clients (one per owner).

    Clients subscribe with addSampleRateAlert and are told about every real change of the
    sample rate, in the order in which they subscribed.
*/
class Stk
{
public:
    Stk();

    /** Detaches any client still subscribed, so that none keeps a dangling pointer. */
    ~Stk();

    Stk (const Stk&) = delete;
    Stk& operator= (const Stk&) = delete;

    /** Appends a client to the notification list unless it is already there. */
    void addSampleRateAlert (DSPClient* client);

    /** Removes the first entry equal to the client, keeping the order of the others. */
    void removeSampleRateAlert (DSPClient* client) noexcept;

    /** Stores a new rate and notifies every client with (new, old); a rate that is not
        positive or equals the current one is ignored.
    */
    void setSampleRate (double rate);

    /** The current sample rate in Hz (44100 until set). */
    double getSampleRate() const noexcept { return sampleRate; }

    /** Stores the divisor for clients that run at a lower rate; nobody is notified. */
    void setRateRatio (std::uint32_t ratio) noexcept;

    /** The divisor applied to the sample rate by clients that run at a lower rate (1). */
    std::uint32_t getRateRatio() const noexcept { return rateRatio; }

    /** The subscribed clients in notification order. */
    const std::vector<DSPClient*>& getClients() const noexcept { return clients; }

private:
    double sampleRate = 44100.0;
    std::uint32_t rateRatio = 1;
    std::vector<DSPClient*> clients;
};
} // namespace stk
