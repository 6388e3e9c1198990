#include "dsp/EnvelopeFollower.h"

#include <cmath>

namespace TindralDSP
{
EnvelopeFollower::EnvelopeFollower()
{
    // The owner sets its own times before processing; until then the initial 50/20 ms apply.
    updateCoefficients();
}

void EnvelopeFollower::setAttack (float milliseconds) noexcept
{
    if (! std::isfinite (milliseconds))
        return;

    attackMs.store (juce::jmax (0.0f, milliseconds), std::memory_order_relaxed);
    updateCoefficients();
}

void EnvelopeFollower::setRelease (float milliseconds) noexcept
{
    if (! std::isfinite (milliseconds))
        return;

    releaseMs.store (juce::jmax (0.0f, milliseconds), std::memory_order_relaxed);
    updateCoefficients();
}

void EnvelopeFollower::updateCoefficients() noexcept
{
    attackCoef.store (coefficientFor (attackMs.load (std::memory_order_relaxed)), std::memory_order_relaxed);
    releaseCoef.store (coefficientFor (releaseMs.load (std::memory_order_relaxed)), std::memory_order_relaxed);
}

float EnvelopeFollower::coefficientFor (float milliseconds) const noexcept
{
    // The factor by which the distance to the input shrinks per sample so that 1 % of it is left
    // after the given time. A time of 0 makes the exponent infinite and the factor 0.
    const float timeInSamplesTimesThousand = milliseconds * sampleRate;
    return (float) std::pow (0.01, 1.0 / ((double) timeInSamplesTimesThousand * 0.001));
}

void EnvelopeFollower::process (const juce::AudioSampleBuffer& buffer) noexcept
{
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    const float attack = attackCoef.load (std::memory_order_relaxed);
    const float release = releaseCoef.load (std::memory_order_relaxed);

    float levels[2] = { envelope[0].load (std::memory_order_relaxed), envelope[1].load (std::memory_order_relaxed) };
    const float* channels[2] = {};

    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = buffer.getReadPointer (channel);

    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Written so that a NaN input counts as full scale: the envelope can never turn NaN.
            // (a < b ? a : b equals a <= b ? a : b for every a, NaN included, and is one
            // minimum instruction.) Both glides are formed and one is chosen, which keeps the
            // comparison off the chain from one sample's envelope to the next.
            float rectified = std::abs (channels[channel][i]);
            rectified = rectified < ceiling ? rectified : ceiling;

            const float difference = levels[channel] - rectified;
            const float attacked = rectified + difference * attack;
            const float released = rectified + difference * release;
            const float level = rectified > levels[channel] ? attacked : released;
            levels[channel] = level < ceiling ? level : ceiling;
        }
    }

    for (int channel = 0; channel < numChannels; ++channel)
        envelope[channel].store (levels[channel], std::memory_order_relaxed);
}

float EnvelopeFollower::getLevelDb (int channel) const noexcept
{
    if (channel != 0 && channel != 1)
        return silenceDb;

    const float level = envelope[channel].load (std::memory_order_relaxed);

    if (! (level > 0.0f))
        return silenceDb;

    const float decibels = 20.0f * std::log10 (level);
    return decibels > -100.0f ? decibels + 3.0f : silenceDb;
}

float EnvelopeFollower::getMeanLevel() const noexcept
{
    return (envelope[0].load (std::memory_order_relaxed) + envelope[1].load (std::memory_order_relaxed)) * 0.5f;
}
} // namespace TindralDSP
