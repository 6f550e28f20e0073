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

private:
    float b = 1.0f;
    float z = 0.0f;
};
