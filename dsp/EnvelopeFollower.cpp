#include "dsp/EnvelopeFollower.h"

#include "dsp/VectorInstructions.h"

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

void EnvelopeFollower::reset() noexcept
{
    for (auto& channelEnvelope : envelope)
        channelEnvelope.store (0.0f, std::memory_order_relaxed);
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

    if (numChannels < 1)
        return;

    const float attack = attackCoef.load (std::memory_order_relaxed);
    const float release = releaseCoef.load (std::memory_order_relaxed);

    float levels[2] = { envelope[0].load (std::memory_order_relaxed), envelope[1].load (std::memory_order_relaxed) };
    const float* channels[2] = {};

    for (int channel = 0; channel < numChannels; ++channel)
        channels[channel] = buffer.getReadPointer (channel);

#if QUILLON_DSP_SSE2
    // Both channels side by side, one per lane, with the choice between the attack and the
    // release glide made by a mask: on real signals that choice is random, and a branch on it
    // would keep being mispredicted. Lane by lane the operations of the scalar form below.
    const auto ceilingVector = _mm_set1_ps (ceiling);
    const auto magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    const auto attackVector = _mm_set1_ps (attack);
    const auto releaseVector = _mm_set1_ps (release);
    const float* right = numChannels > 1 ? channels[1] : channels[0];
    auto state = _mm_setr_ps (levels[0], levels[1], 0.0f, 0.0f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto input = _mm_setr_ps (channels[0][i], right[i], 0.0f, 0.0f);
        const auto rectified = _mm_min_ps (_mm_and_ps (input, magnitudeMask), ceilingVector); // NaN gives the ceiling
        const auto difference = _mm_sub_ps (state, rectified);
        const auto attacked = _mm_add_ps (rectified, _mm_mul_ps (difference, attackVector));
        const auto released = _mm_add_ps (rectified, _mm_mul_ps (difference, releaseVector));
        const auto rising = _mm_cmpgt_ps (rectified, state);
        const auto level = _mm_or_ps (_mm_and_ps (rising, attacked), _mm_andnot_ps (rising, released));
        state = _mm_min_ps (level, ceilingVector);
    }

    alignas (16) float reached[4];
    _mm_store_ps (reached, state);
    levels[0] = reached[0];
    if (numChannels > 1)
        levels[1] = reached[1];
#else
    for (int i = 0; i < numSamples; ++i)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            // Written so that a NaN input counts as full scale: the envelope can never turn NaN.
            // (a < b ? a : b equals a <= b ? a : b for every a, NaN included.)
            float rectified = std::abs (channels[channel][i]);
            rectified = rectified < ceiling ? rectified : ceiling;

            const float difference = levels[channel] - rectified;
            const float coefficient = rectified > levels[channel] ? attack : release;
            const float level = rectified + difference * coefficient;
            levels[channel] = level < ceiling ? level : ceiling;
        }
    }
#endif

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
