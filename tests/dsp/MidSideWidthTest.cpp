/*
 * Compares MidSideWidth::process, a static stereo width stage whose gains glide toward targets,
 * with literalWidth, the same arithmetic written out one sample at a time. Both keep their mid and
 * side gains in variables the caller owns and passes to each call, so a glide can span blocks. The
 * first test runs both through a series of blocks with changing targets and requires every output
 * sample and the final gains to match bit for bit. The second checks that gains of 0.5 give back
 * the input and that a NaN gain does not keep the call from returning.
 */
#include "dsp/MidSideWidth.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using TindralDSP::MidSideWidth;

namespace
{
/** The width stage in its literal per-sample form. */
void literalWidth (float* left, float* right, int numSamples, float& midGain, float& sideGain, float midTarget, float sideTarget)
{
    // Each sample first moves both gains 10 % of the way to their targets, then writes back left =
    // mid - side and right = mid + side.
    for (int i = 0; i < numSamples; ++i)
    {
        midGain = (midGain - midTarget) * 0.9f + midTarget;
        sideGain = (sideGain - sideTarget) * 0.9f + sideTarget;
        const float mid = (left[i] + right[i]) * midGain;
        const float side = (right[i] - left[i]) * sideGain;
        left[i] = mid - side;
        right[i] = mid + side;
    }
}

bool sameBits (float a, float b)
{
    // Compares raw bits, so equal NaNs match and 0.0 differs from -0.0, unlike ==.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

TEST (MidSideWidth, MatchesTheLiteralFormBitForBitThroughGlidesAndRest)
{
    // Targets change at block starts (a glide from rest, a glide cut short, a NaN-free extreme);
    // blocks of 1 to 700 samples.
    struct Step
    {
        float midTarget, sideTarget;
        int numSamples;
    };
    // Each block starts from the gains the previous one left; repeated targets, such as 0.75/0.25
    // over 7 and then 1 sample, continue a glide across a block boundary.
    const std::vector<Step> steps = {
        { 1.0f, 1.0f, 512 },
        { 0.5f, 0.5f, 700 },
        { 0.5f, 0.5f, 64 },
        { 0.75f, 0.25f, 7 },
        { 0.75f, 0.25f, 1 },
        { 0.1f, 1.3f, 300 },
        { 0.0f, 0.0f, 512 },
        { 1.0e30f, -1.0e30f, 200 },
        { 0.5f, 0.5f, 512 },
    };

    float fastMid = 1.0f, fastSide = 1.0f, literalMid = 1.0f, literalSide = 1.0f;
    // The seed is raised before each block, so every block gets new noise.
    juce::int64 seed = 40;

    for (const auto& step : steps)
    {
        auto expected = AudioFixtures::makeNoise (2, step.numSamples, 0.9f, ++seed);
        juce::AudioBuffer<float> actual;
        // Both stages start from identical copies of the noise.
        actual.makeCopyOf (expected);

        literalWidth (expected.getWritePointer (0), expected.getWritePointer (1), step.numSamples, literalMid, literalSide,
                      step.midTarget, step.sideTarget);
        MidSideWidth::process (actual.getWritePointer (0), actual.getWritePointer (1), step.numSamples, fastMid, fastSide,
                               step.midTarget, step.sideTarget);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < step.numSamples; ++i)
                ASSERT_TRUE (sameBits (actual.getSample (channel, i), expected.getSample (channel, i)))
                    << "targets " << step.midTarget << "/" << step.sideTarget << " channel " << channel << " sample " << i;
        // The gains carried out of each block must match as well, or the next block would diverge.
        ASSERT_TRUE (sameBits (fastMid, literalMid));
        ASSERT_TRUE (sameBits (fastSide, literalSide));
    }
}

TEST (MidSideWidth, HalfGainsReturnTheInputAndNaNGainsStayInTheGlide)
{
    auto input = AudioFixtures::makeNoise (2, 256, 0.5f, 50);
    juce::AudioBuffer<float> block;
    block.makeCopyOf (input);
    float mid = 0.5f, side = 0.5f;
    // With both gains at 0.5, mid = (L + R) / 2 and side = (R - L) / 2, so mid - side = L and mid
    // + side = R; the targets equal the gains, so nothing glides.
    MidSideWidth::process (block.getWritePointer (0), block.getWritePointer (1), 256, mid, side, 0.5f, 0.5f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ (block.getSample (channel, i), input.getSample (channel, i));

    // A NaN gain never comes to rest; the stage must still end.
    mid = std::numeric_limits<float>::quiet_NaN();
    MidSideWidth::process (block.getWritePointer (0), block.getWritePointer (1), 256, mid, side, 0.5f, 0.5f);
    // A NaN mid gain makes every mid value NaN, so the last sample is NaN; what matters is that
    // the call returned.
    EXPECT_TRUE (std::isnan (block.getSample (0, 255)));
}
