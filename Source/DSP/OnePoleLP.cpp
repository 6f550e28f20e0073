/*
 * The constructor only forwards ctx to the stk::DSPClient base.
 */
#include "DSP/OnePoleLP.h"

OnePoleLP::OnePoleLP (stk::Stk& ctx) noexcept
    : stk::DSPClient (ctx)
{
}
