/*
 * Explicitly instantiates the brick-wall limiter for float and double samples.
 */
#include "DSP/BrickWallLimiter.h"

template class BrickWallLimiter<float>;
template class BrickWallLimiter<double>;
