#pragma once

/** The host's samples as the signal path takes them: a finite sample limited to ±1e4, an infinite
    one or one that is not a number replaced by 0.

    Built for several instruction sets (see VectorDispatch.h); every build gives the same samples.
*/
namespace SanitisedCopy
{
constexpr float limit = 1.0e4f;

/** destination[i] := the sanitised source[i]; the two runs must not overlap. */
void copy (const float* source, float* destination, int numSamples) noexcept;
} // namespace SanitisedCopy
