/*
 * The constructor only forwards ctx to the stk::DSPClient base.
 */
#include "DSP/OnePoleLowPass.h"

OnePoleLowPass::OnePoleLowPass (stk::Stk& ctx) noexcept
    : stk::DSPClient (ctx)
{
}
