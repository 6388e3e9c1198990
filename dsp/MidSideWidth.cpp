/*
 * Applies the width in two phases. A gliding loop moves both gains one step per sample and leaves
 * as soon as a step would change neither of them. applyConstantGains() then handles the remaining
 * samples with the gains fixed. The gains are passed by reference, so a glide carries over from
 * block to block.
 */
#include "dsp/MidSideWidth.h"

namespace TindralDSP
{
namespace
{
constexpr float smoothingFactor = 0.9f;

inline float glide (float current, float target) noexcept
{
    // Starting from 0 with a target of 1, this gives 0.1, then 0.19, then 0.271.
    return (current - target) * smoothingFactor + target;
}

void applyConstantGains (float* left, float* right, int numSamples, float midGain, float sideGain) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float mid = (left[i] + right[i]) * midGain;
        const float side = (right[i] - left[i]) * sideGain;
        left[i] = mid - side;
        right[i] = mid + side;
    }
}
} // namespace

void MidSideWidth::process (float* left, float* right, int numSamples, float& midGain, float& sideGain,
                            float midTarget, float sideTarget) noexcept
{
    int i = 0;

    for (; i < numSamples; ++i)
    {
        const float nextMid = glide (midGain, midTarget);
        const float nextSide = glide (sideGain, sideTarget);

        // The loop stops before sample i is processed, so that sample goes through the constant
        // path with the very same gains.
        if (nextMid == midGain && nextSide == sideGain)
            break;

        midGain = nextMid;
        sideGain = nextSide;
        const float mid = (left[i] + right[i]) * midGain;
        const float side = (right[i] - left[i]) * sideGain;
        left[i] = mid - side;
        right[i] = mid + side;
    }

    applyConstantGains (left + i, right + i, numSamples - i, midGain, sideGain);
}
} // namespace TindralDSP
