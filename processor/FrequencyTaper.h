#pragma once

/** The logarithmic taper of "Chorus Frequency": a percentage of the control's travel, 0 to 100,
    lands on a whole step from 20 to 20000. The parameter reads its rate and its text from the step,
    and the knob's status text shows it as a frequency. Any thread. */
class FrequencyTaper
{
public:
    /** The whole step for a percentage of the control's travel (0 gives 20, 100 gives 20000). */
    static double stepForPercent (double percent);

    /** The percentage whose exact taper value is the given step (not floored); the inverse of
        stepForPercent() within a step. */
    static double percentForStep (double step);

    static constexpr int lowestStep = 20;

private:
    static constexpr double scale = 8.17742;
    static constexpr double exponent = 0.05732506661926935;
    static constexpr double slope = 1.20103;
    static constexpr double offset = 16.0;
};
