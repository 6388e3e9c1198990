/*
 * Maps a percentage of control travel to a floored logarithmic step, and back without flooring.
 */
#include "processor/FrequencyTaper.h"

#include <cmath>

double FrequencyTaper::stepForPercent (double percent)
{
    // Flooring turns 0 percent's exact 20.46 into step 20.
    return std::floor (scale * std::exp ((percent * slope + offset) * exponent));
}

double FrequencyTaper::percentForStep (double step)
{
    return (std::log (step / scale) / exponent - offset) / slope;
}
