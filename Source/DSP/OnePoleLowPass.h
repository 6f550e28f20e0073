#pragma once

/** One-pole low-pass: z := (1 - b)·x + b·z, output z.

    The product b·z is taken in single precision and the sum in double before the state is
    stored as a float again; the saturation stage relies on exactly this rounding.
*/
class OnePoleLowPass
{
public:
    /** A filter with b = 1 (the output holds its state) and state 0. */
    OnePoleLowPass() noexcept = default;

    /** Sets the pole b (0 passes the input, values towards 1 smooth more). */
    void setCoefficient (float newB) noexcept { b = newB; }

    /** The pole b. */
    float getCoefficient() const noexcept { return b; }

    /** Sets the state z, e.g. to the value the input is expected to settle at. */
    void setState (float newZ) noexcept { z = newZ; }

    /** The state z, which is also the last output. */
    float getState() const noexcept { return z; }

    /** Runs one sample through the filter and returns the new state. */
    float processSample (float x) noexcept
    {
        z = step (b, z, x);
        return z;
    }

    /** processSample through stepWithFusedGuess (the same result; see there). */
    float processSampleWithFusedGuess (float x) noexcept
    {
        z = stepWithFusedGuess (b, z, x);
        return z;
    }

    /** The state after input x from state z with pole b, without a filter. */
    static float step (float b, float z, float x) noexcept
    {
        return static_cast<float> ((1.0 - static_cast<double> (b)) * static_cast<double> (x) + static_cast<double> (b * z));
    }

    /** step, with a chain of two roundings instead of four: the new state is first taken as the
        fused multiply-add (1 - b)·x + b·z and checked against step afterwards. For a pole of
        1/2 or more, where 1 - b is exact, they differ only when the double sum lies exactly
        halfway between two floats; the check's value is then taken, so the result is always
        that of step. While the check agrees, a
        predicted branch lets the next step start before the check is known. Only for code built
        with fused multiply-adds (elsewhere the fused sum is a library call). */
    static float stepWithFusedGuess (float b, float z, float x) noexcept
    {
        const float product = b * z;
        const float guess = __builtin_fmaf (1.0f - b, x, product);
        const float exact = step (b, z, x);
        if (__builtin_expect (guess != exact, 0))
        {
            // a branch, not a select: a select would wait for the check
            asm volatile ("");
            return exact;
        }
        return guess;
    }

private:
    float b = 1.0f;
    float z = 0.0f;
};
