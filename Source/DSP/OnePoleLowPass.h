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

    /** The state after input x from state z with pole b, without a filter. */
    static float step (float b, float z, float x) noexcept
    {
        return static_cast<float> ((1.0 - static_cast<double> (b)) * static_cast<double> (x) + static_cast<double> (b * z));
    }

    /** step with the sum rounded once: the fused multiply-add (1 - b)·x + b·z, b·z rounded as step
        rounds it; a product and a fused sum on the recursion where step has a product, two
        conversions and a double sum. For a pole of 1/2 or more, where 1 - b is exact, it differs
        from step only where step's double sum lies exactly halfway between two floats, so owners
        check its states against step (OnePoleLowPassInUnits::mend). Only for code built with
        fused multiply-adds (elsewhere the fused sum is a library call). */
    static float fusedStep (float b, float z, float x) noexcept { return __builtin_fmaf (1.0f - b, x, b * z); }

private:
    float b = 1.0f;
    float z = 0.0f;
};
