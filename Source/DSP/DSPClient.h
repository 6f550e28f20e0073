#pragma once

namespace stk
{
class Stk;

/** Base of every object that wants to hear about sample-rate changes of a shared context.

    The client keeps a non-owning pointer to its context. Subscribing is left to the derived
    class (it calls Stk::addSampleRateAlert once it is ready to be notified); the destructor
    always unsubscribes, so a client may be destroyed before its context.
*/
class DSPClient
{
public:
    /** Creates a client of the given context; the context must outlive the client. */
    explicit DSPClient (Stk& context) noexcept;

    /** Removes this client from its context's notification list. */
    virtual ~DSPClient();

    DSPClient (const DSPClient&) = delete;
    DSPClient& operator= (const DSPClient&) = delete;

    /** Called by the context after its sample rate changed; the base does nothing. */
    virtual void sampleRateChanged (double newRate, double oldRate);

    /** The context this client belongs to, or nullptr once the context has gone. */
    Stk* getContext() const noexcept { return context; }

protected:
    Stk* context = nullptr;

    // true while the context lists this client; a client that never subscribed (a stage's own
    // DC blocker) must not touch the context when it goes, which may already have gone
    bool subscribed = false;

private:
    friend class Stk;
};
} // namespace stk
