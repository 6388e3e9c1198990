#pragma once

namespace TindralDSP
{
/** The processor's width stage: per sample, the mid and side gains glide 10 % of the way to their
    targets (g = (g - target) * 0.9 + target), then mid = (L + R) * midGain, side = (R - L) * sideGain,
    L = mid - side, R = mid + side, all in single precision.

    Once both gains are at rest (a further glide step leaves them unchanged, as it then always
    will) the rest of the block runs without the glide and vectorises; the result is the same
    bit for bit. Allocates nothing. */
struct MidSideWidth
{
    static void process (float* left, float* right, int numSamples, float& midGain, float& sideGain,
                         float midTarget, float sideTarget) noexcept;
};
} // namespace TindralDSP
