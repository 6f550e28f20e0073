/*
 * Instantiates MLimiterFromDravik for float and double samples here.
 */
#include "DSP/MLimiterFromDravik.h"

template class MLimiterFromDravik<float>;
template class MLimiterFromDravik<double>;
