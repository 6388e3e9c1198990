/*
 * Checks the DspUtils helpers on small stereo or mono buffers built by makeFilled. It pins map
 * down as an unclamped straight line between two ranges, mixBuffers as a weighted sum of
 * destination and source on the first two channels, and copyFirstChannel as a copy of channel 0
 * alone. Each test builds fresh buffers, calls a helper once and checks every sample, so the tests
 * share no state. The short-buffer test fixes the rule that only channels and samples held by both
 * buffers are written.
 */
#include "dsp/DspUtils.h"

#include <gtest/gtest.h>

using TindralDSP::DspUtils;

namespace
{
// Every channel holds value at every sample; with numSamples 0 the buffer has channels but no
// samples, which the empty-buffer test depends on.
juce::AudioBuffer<float> makeFilled (int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), value, numSamples);
    return buffer;
}
} // namespace

TEST (DspUtils, MapIsTheStraightLineThroughBothRangesWithoutClamping)
{
    struct Case
    {
        float sourceMin, sourceMax, targetMin, targetMax, value, expected;
    };
    // Each expected value is targetMin + (value - sourceMin) * (targetMax - targetMin) /
    // (sourceMax - sourceMin): for the reversed source row that is 0 + (0.25 - 1) * 10 / (0 - 1) =
    // 7.5, and for the reversed target row 10 + 0.25 * (0 - 10) / 1 = 7.5.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, 8.0f, 0.5f, 4.0f },
        { 0.0f, 1.0f, 0.0f, 8.0f, 2.0f, 16.0f }, // beyond the source range: extrapolated
        { 0.0f, 1.0f, 0.0f, 8.0f, -0.25f, -2.0f },
        { 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, -1.0f },
        { 0.0f, 1.0f, -1.0f, 1.0f, 0.75f, 0.5f },
        { -97.0f, 2.0f, 0.0f, 1.0f, 2.0f, 1.0f },
        { -97.0f, 2.0f, 0.0f, 1.0f, -97.0f, 0.0f },
        { 1.0f, 0.0f, 0.0f, 10.0f, 0.25f, 7.5f }, // reversed source range
        { 0.0f, 1.0f, 10.0f, 0.0f, 0.25f, 7.5f }, // reversed target range
    };

    const DspUtils utils;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "value " << c.value << " from " << c.sourceMin << ".." << c.sourceMax);
        // The 1e-5 tolerance leaves room for float rounding in the division.
        EXPECT_NEAR (utils.map (c.sourceMin, c.sourceMax, c.targetMin, c.targetMax, c.value), c.expected, 1.0e-5f);
    }
}

TEST (DspUtils, MixBuffersWeighsBothStereoBuffersAndLeavesFurtherChannelsAlone)
{
    auto dest = makeFilled (3, 16, 1.0f);
    auto source = makeFilled (2, 16, 0.0f);
    source.setSample (1, 5, 2.0f);

    // Channels 0 and 1 become 0.25 * dest + 0.75 * source: 0.25 * 1 + 0.75 * 0 = 0.25 everywhere,
    // except sample 5 of channel 1, where 0.25 + 0.75 * 2 = 1.75.
    DspUtils().mixBuffers (dest, source, 0.25f, 0.75f);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ (dest.getSample (0, i), 0.25f);
        EXPECT_FLOAT_EQ (dest.getSample (1, i), i == 5 ? 0.25f + 1.5f : 0.25f);
        // Channel 2 must stay exactly 1.0 because the source has only two channels.
        EXPECT_EQ (dest.getSample (2, i), 1.0f);
    }
}

TEST (DspUtils, EmptyOrShortBuffersAreNeverReadPastTheirEnd)
{
    auto emptyDest = makeFilled (2, 0, 0.0f);
    auto source = makeFilled (2, 8, 3.0f);
    DspUtils().mixBuffers (emptyDest, source, 0.5f, 0.5f);
    DspUtils().copyFirstChannel (emptyDest, source);
    // With an empty destination neither call may write anywhere, so the source keeps its 3.0 as
    // well.
    EXPECT_EQ (source.getSample (0, 0), 3.0f);

    // A source shorter than dest, or with one channel: only what both hold is touched.
    auto dest = makeFilled (2, 8, 1.0f);
    auto shortMono = makeFilled (1, 4, 3.0f);
    // mixBuffers first makes channel 0's first four samples 1 * 1 + 1 * 3 = 4, then
    // copyFirstChannel overwrites them with 3; samples 4 to 7 and all of channel 1 keep 1 because
    // the mono four-sample source holds neither.
    DspUtils().mixBuffers (dest, shortMono, 1.0f, 1.0f);
    DspUtils().copyFirstChannel (dest, shortMono);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (dest.getSample (0, i), i < 4 ? 3.0f : 1.0f);
        EXPECT_EQ (dest.getSample (1, i), 1.0f);
    }
}

TEST (DspUtils, CopyFirstChannelCopiesChannelZeroOnly)
{
    auto dest = makeFilled (2, 8, -1.0f);
    auto source = makeFilled (2, 8, 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        source.setSample (0, i, (float) i);
        source.setSample (1, i, 100.0f);
    }

    DspUtils().copyFirstChannel (dest, source);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (dest.getSample (0, i), (float) i);
        EXPECT_EQ (dest.getSample (1, i), -1.0f);
    }
}
