/*
 * Checks the chorus through impulse responses, fixed settings and direct reads of its inner state.
 * ChorusTestAccess reads the ring length, write index, LFO phase, smoothed rate, integer settings
 * and shape function straight from a Chorus. makeStoppedChorus builds a chorus at 1024 Hz whose
 * taps no longer move, and expectImpulseResponse checks one channel against a dry impulse plus
 * weighted echoes. Each test makes its own Chorus and calls setParameter before process. It then
 * compares the output with hand-derived numbers, with a second chorus fed the same input, or only
 * for finiteness and ring bounds.
 */
#include "dsp/Chorus.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace TindralDSP
{
// Static readers so tests can check ring size, write index, phase and glide directly rather than
// inferring them from audio. voices, waveform and stereo are read with load(), so setParameter may
// write them while another thread processes, as SettingsMayChangeWhileProcessing does.
struct ChorusTestAccess
{
    static int delayLength (const Chorus& chorus) { return chorus.delayLength; }
    static int writePosition (const Chorus& chorus) { return chorus.writePos; }
    static float phase (const Chorus& chorus) { return chorus.phase; }
    static float smoothedRate (const Chorus& chorus) { return chorus.smoothedRate; }
    static int voices (const Chorus& chorus) { return chorus.voices.load(); }
    static int waveform (const Chorus& chorus) { return chorus.waveform.load(); }
    static int stereo (const Chorus& chorus) { return chorus.stereo.load(); }
    // Position is a fraction of one LFO cycle; the result is the 0..1 sweep value that scales the
    // depth.
    static float shape (const Chorus& chorus, int waveformCode, float position) { return chorus.shapeValue (waveformCode, position); }
};
} // namespace TindralDSP

using TindralDSP::Chorus;
using Access = TindralDSP::ChorusTestAccess;

namespace
{
// At 1024 Hz delays that are binary fractions of a second are whole or quarter samples.
constexpr double testRate = 1024.0;
// The gain a new chorus starts with: EchoArrivesAfterTheBaseDelayAtEverySampleRate expects an echo
// of 0.8 without ever setting the gain.
constexpr float defaultGain = 0.8f;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// delaySamples is the index after the impulse; weight is applied before defaultGain.
struct Echo
{
    int delaySamples;
    float weight;
};

// Turns a count of samples at the test rate into the seconds that setParameter takes, e.g. 8
// samples -> 8 / 1024 = 0.0078125 s, exact in binary.
float seconds (float samplesAtTestRate)
{
    return samplesAtTestRate / (float) testRate;
}

/** A chorus at 1024 Hz whose LFO has stopped at phase 0 (rate 0, and a block of silence to let
    the rate glide down), so every tap sits at a fixed delay. */
std::unique_ptr<Chorus> makeStoppedChorus (int voices, int stereo, int interpolation, int waveform,
                                           float baseSamples, float depthSamples)
{
    auto chorus = std::make_unique<Chorus>();
    chorus->setSampleRate (testRate);
    chorus->setParameter (Chorus::baseDelayIndex, seconds (baseSamples));
    chorus->setParameter (Chorus::depthIndex, seconds (depthSamples));
    chorus->setParameter (Chorus::rateIndex, 0.0f);
    chorus->setParameter (Chorus::voicesIndex, (float) voices);
    chorus->setParameter (Chorus::stereoIndex, (float) stereo);
    chorus->setParameter (Chorus::interpolationIndex, (float) interpolation);
    chorus->setParameter (Chorus::waveformIndex, (float) waveform);

    // The silent block also leaves the ring all zeros, so the next impulse response holds nothing
    // from earlier.
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    chorus->process (silence, 2, 2);
    return chorus;
}

/** Dry impulse at 0 plus gain * weight at each echo's delay; every other sample 0. */
void expectImpulseResponse (const juce::AudioBuffer<float>& buffer, int channel, const std::vector<Echo>& echoes)
{
    // Each echo's delaySamples must be below the buffer length. Echoes landing on the same index
    // add up.
    std::vector<float> expected ((size_t) buffer.getNumSamples(), 0.0f);
    expected[0] = 1.0f;
    for (const auto& echo : echoes)
        expected[(size_t) echo.delaySamples] += defaultGain * echo.weight;

    // The 1e-4 margin absorbs rounding in the interpolation weights; ASSERT stops at the first bad
    // sample rather than flooding the log.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_NEAR (buffer.getSample (channel, i), expected[(size_t) i], 1.0e-4f) << "channel " << channel << " sample " << i;
}

// Exact equality: any difference in rounding counts. b must have at least a's channels and
// samples.
void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (channel, i), b.getSample (channel, i)) << "channel " << channel << " sample " << i;
}
} // namespace

TEST (Chorus, TapsReachTheirChannelsWithTheirWeightsAndDelays)
{
    // Saw shape, base 8 samples, depth 84 samples. A tap at phase offset w sits at w + 0.5 of the
    // sweep below w = 0.49 and at w - 0.5 from 0.5 on, so the offsets 0, 1/4, 1/3, 1/2, 2/3, 3/4
    // give delays of 50, 71, 78, 8, 22 and 29 samples. With stereo spread the n-th of k taps has
    // the left weight n / (k - 1) and the right weight 1 - n / (k - 1).
    struct Case
    {
        int voices, stereo;
        std::vector<Echo> left, right;
    };
    // The rows imply voices - 1 taps, with none for 0 or 1 voices, the n-th at phase offset n /
    // (voices - 1). For example, 4 voices give offsets 0, 1/3 and 2/3. With the saw that is 8 + 84
    // * 0.5 = 50, 8 + 84 * 0.8333 = 78 and 22 samples. A single tap is not spread and reaches both
    // channels at full weight.
    const std::vector<Case> cases {
        { 0, 1, {}, {} },
        { 1, 1, {}, {} },
        { 2, 0, { { 50, 1.0f } }, { { 50, 1.0f } } },
        { 2, 1, { { 50, 1.0f } }, { { 50, 1.0f } } },
        { 3, 0, { { 50, 1.0f }, { 8, 1.0f } }, { { 50, 1.0f }, { 8, 1.0f } } },
        { 3, 1, { { 8, 1.0f } }, { { 50, 1.0f } } },
        { 4, 0, { { 50, 1.0f }, { 78, 1.0f }, { 22, 1.0f } }, { { 50, 1.0f }, { 78, 1.0f }, { 22, 1.0f } } },
        { 4, 1, { { 78, 0.5f }, { 22, 1.0f } }, { { 50, 1.0f }, { 78, 0.5f } } },
        { 5, 0, { { 50, 1.0f }, { 71, 1.0f }, { 8, 1.0f }, { 29, 1.0f } }, { { 50, 1.0f }, { 71, 1.0f }, { 8, 1.0f }, { 29, 1.0f } } },
        { 5, 1, { { 71, 1.0f / 3.0f }, { 8, 2.0f / 3.0f }, { 29, 1.0f } }, { { 50, 1.0f }, { 71, 2.0f / 3.0f }, { 8, 1.0f / 3.0f } } },
    };

    for (const auto& c : cases)
    {
        // Every delay here is a whole sample, so linear and cubic reads must both give the bare
        // tap.
        for (int interpolation : { 2, 3 })
        {
            SCOPED_TRACE (testing::Message() << c.voices << " voices, stereo " << c.stereo << ", interpolation " << interpolation);
            auto chorus = makeStoppedChorus (c.voices, c.stereo, interpolation, 4, 8.0f, 84.0f);
            // 100 samples covers the longest delay, 78.
            auto buffer = AudioFixtures::makeImpulse (2, 100);
            chorus->process (buffer, 2, 2);
            expectImpulseResponse (buffer, 0, c.left);
            expectImpulseResponse (buffer, 1, c.right);
        }
    }
}

TEST (Chorus, FractionalDelaysSpreadTheTapOverNeighbouringSamples)
{
    // Linear: a delay of 10.25 samples is 3/4 of the 10-sample and 1/4 of the 11-sample neighbour.
    // Cubic: the Catmull-Rom weights at t = 0.5 and t = 0.75, reaching one sample further each way.
    struct Case
    {
        int interpolation;
        float delaySamples;
        std::vector<Echo> echoes;
    };
    // Each row's weights sum to 1: for cubic at 10.25, 0.8671875 + 0.2265625 - 0.0703125 -
    // 0.0234375 = 1.
    const std::vector<Case> cases {
        { 2, 10.0f, { { 10, 1.0f } } },
        { 2, 10.5f, { { 10, 0.5f }, { 11, 0.5f } } },
        { 2, 10.25f, { { 10, 0.75f }, { 11, 0.25f } } },
        { 3, 10.0f, { { 10, 1.0f } } },
        { 3, 10.5f, { { 9, -0.0625f }, { 10, 0.5625f }, { 11, 0.5625f }, { 12, -0.0625f } } },
        { 3, 10.25f, { { 9, -0.0703125f }, { 10, 0.8671875f }, { 11, 0.2265625f }, { 12, -0.0234375f } } },
        { 1, 10.5f, {} }, // unknown read codes silence the taps
        { 0, 10.5f, {} },
        { 4, 10.5f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "interpolation " << c.interpolation << ", delay " << c.delaySamples);
        // Two voices with stereo on give one unspread tap on both channels; depth 0 puts it
        // exactly at the base delay, whatever the shape.
        auto chorus = makeStoppedChorus (2, 1, c.interpolation, 1, c.delaySamples, 0.0f);
        auto buffer = AudioFixtures::makeImpulse (2, 40);
        chorus->process (buffer, 2, 2);
        expectImpulseResponse (buffer, 0, c.echoes);
        expectImpulseResponse (buffer, 1, c.echoes);
    }
}

TEST (Chorus, EchoArrivesAfterTheBaseDelayAtEverySampleRate)
{
    // The ring holds 0.1 s plus 3 samples; the default 30 ms base delay with the sweep off.
    struct Case
    {
        double sampleRate;
        int ringSamples;
        int echoAt;
    };
    // For example, at 44100 Hz: 0.1 * 44100 + 3 = 4413 ring samples, and 0.03 * 44100 = 1323
    // samples to the echo.
    const Case cases[] = { { 8000.0, 803, 240 }, { 44100.0, 4413, 1323 }, { 48000.0, 4803, 1440 }, { 96000.0, 9603, 2880 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz");
        Chorus chorus;
        chorus.setSampleRate (c.sampleRate);
        // Depth 0 stops the sweep, so the echo lands exactly on the base delay.
        chorus.setParameter (Chorus::depthIndex, 0.0f);
        EXPECT_EQ (Access::delayLength (chorus), c.ringSamples);

        auto buffer = AudioFixtures::makeImpulse (2, c.echoAt + 10);
        chorus.process (buffer, 2, 2);
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (AudioFixtures::firstIndexAbove (buffer, channel, 0.0f), 0);
            // Exactly zero one sample early: the whole-sample delay leaves nothing spread onto the
            // neighbour.
            EXPECT_EQ (buffer.getSample (channel, c.echoAt - 1), 0.0f);
            EXPECT_NEAR (buffer.getSample (channel, c.echoAt), defaultGain, 1.0e-3f);
        }
    }
}

TEST (Chorus, ShapesPassThroughTheirBreakpoints)
{
    struct Case
    {
        int waveform;
        float position;
        float expected;
    };
    // Code 1 is the sine, 2 a triangle, 3 a square with short edges and 4 the saw of
    // TapsReachTheirChannels.
    const Case cases[] = {
        { 1, 0.0f, 0.5f },
        { 1, 0.25f, 1.0f },
        { 1, 0.5f, 0.5f },
        { 1, 0.75f, 0.0f },
        { 0, 0.25f, 1.0f },
        { 5, 0.25f, 1.0f },
        { -3, 0.75f, 0.0f }, // other codes give the sine
        { 2, 0.0f, 0.5f },
        { 2, 0.125f, 0.75f },
        { 2, 0.25f, 1.0f },
        { 2, 0.5f, 0.5f },
        { 2, 0.75f, 0.0f },
        { 2, 0.875f, 0.25f },
        { 3, 0.0f, 1.0f },
        { 3, 0.47f, 1.0f },
        { 3, 0.49f, 0.5f },
        { 3, 0.5f, 0.0f },
        { 3, 0.97f, 0.0f },
        { 3, 0.99f, 0.5f },
        { 4, 0.0f, 0.5f },
        { 4, 0.25f, 0.75f },
        { 4, 0.495f, 0.5f },
        { 4, 0.5f, 0.0f },
        { 4, 0.75f, 0.25f },
    };

    const Chorus chorus;
    for (const auto& c : cases)
        EXPECT_NEAR (Access::shape (chorus, c.waveform, c.position), c.expected, 1.0e-5f)
            << "waveform " << c.waveform << " at " << c.position;

    // Every shape stays within the sweep and moves by at most 0.01 per 1/10000 of a cycle.
    for (int waveform = 1; waveform <= 4; ++waveform)
    {
        float previous = Access::shape (chorus, waveform, 0.0f);
        for (int step = 1; step < 10000; ++step)
        {
            const float value = Access::shape (chorus, waveform, (float) step / 10000.0f);
            ASSERT_GE (value, -1.0e-6f) << "waveform " << waveform << " step " << step;
            ASSERT_LE (value, 1.0f + 1.0e-6f) << "waveform " << waveform << " step " << step;
            ASSERT_LE (std::abs (value - previous), 0.0102f) << "waveform " << waveform << " step " << step;
            previous = value;
        }
    }
}

TEST (Chorus, GainAndRateGlideTenPercentPerStep)
{
    // With the ring full of 1.0 the single tap adds exactly the current gain to the dry 1.0.
    auto chorus = makeStoppedChorus (2, 1, 2, 1, 8.0f, 0.0f);
    // Noise at amplitude 0 serves only as a sized buffer; the fill makes it all 1.0.
    auto ones = AudioFixtures::makeNoise (2, 200, 0.0f, 1);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, 200);
    chorus->process (ones, 2, 2);

    // 0.9^21 > 0.1 > 0.9^22: 90 % of the step is covered at the 22nd sample, on each channel's own pass.
    chorus->setParameter (Chorus::gainIndex, 0.0f);
    auto block = AudioFixtures::makeNoise (2, 40, 0.0f, 1);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), 1.0f, 40);
    // Sample i carries about 0.8 * 0.9^(i + 1), so index 20 is about 0.0876 and index 21 about
    // 0.0788. That puts them either side of 0.08, the tenth of the start gain that is left once 90
    // % has gone.
    chorus->process (block, 2, 2);
    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel);
        EXPECT_GT (block.getSample (channel, 20) - 1.0f, 0.08f);
        EXPECT_LE (block.getSample (channel, 21) - 1.0f, 0.08f);
    }

    // The rate glides on through both channel passes: a block of n samples takes 2n steps.
    struct Case
    {
        int blockSamples;
        bool coveredNinetyPercent;
    };
    // The rate starts at the default 0.2 Hz (the rate PhaseAdvances measures) and heads for 1.2,
    // so 90 % is reached at 1.1. Ten samples make 20 steps: 0.2 + 1.0 * (1 - 0.9^20) is about
    // 1.078. Eleven make 22: about 1.1015.
    for (const Case c : { Case { 10, false }, Case { 11, true } })
    {
        Chorus gliding;
        gliding.setSampleRate (44100.0);
        gliding.setParameter (Chorus::rateIndex, 1.2f);
        juce::AudioBuffer<float> silence (2, c.blockSamples);
        silence.clear();
        gliding.process (silence, 2, 2);
        EXPECT_EQ (Access::smoothedRate (gliding) >= 1.1f, c.coveredNinetyPercent) << c.blockSamples << " samples";
    }

    // And it settles on the target, a few units of the last place short at most (there a 10 % step
    // rounds back to where it was).
    Chorus settled;
    // No sample rate is set, so this runs at the chorus's default rate; 1000 samples give 2000
    // steps, far beyond the glide.
    settled.setParameter (Chorus::rateIndex, 3.0f);
    juce::AudioBuffer<float> silence (2, 1000);
    silence.clear();
    settled.process (silence, 2, 2);
    EXPECT_NEAR (Access::smoothedRate (settled), 3.0f, 3.0e-6f);
}

TEST (Chorus, PhaseAdvancesByTheRateOverTheSampleRate)
{
    // 0.2 Hz at 44100 Hz: about 4.5 millionths of a cycle per sample, one cycle in 5 s.
    Chorus chorus;
    chorus.setSampleRate (44100.0);
    juce::AudioBuffer<float> silence (2, 44100);
    silence.clear();
    chorus.process (silence, 2, 2);
    // Phase is kept in cycles: 0.2 Hz over one second gives 0.2.
    EXPECT_NEAR (Access::phase (chorus), 0.2f, 1.0e-4f);

    // It wraps after about 5 s (the phase is kept in single precision, so not to the sample).
    juce::AudioBuffer<float> millisecond (2, 44);
    millisecond.clear();
    int samplesToWrap = 44100;
    // Steps in blocks of 44 samples, about 1 ms, and spots the wrap as a fall in phase. The count
    // starts at the 44100 already processed and is accurate to one block. The 6 s cap ends the
    // loop if no wrap comes.
    for (float previous = Access::phase (chorus); samplesToWrap < 6 * 44100; samplesToWrap += 44)
    {
        chorus.process (millisecond, 2, 2);
        if (Access::phase (chorus) < previous)
            break;
        previous = Access::phase (chorus);
    }
    EXPECT_NEAR ((double) samplesToWrap / 44100.0, 5.0, 0.05);
}

TEST (Chorus, OutputDoesNotDependOnBlockSizeOnceTheGlidesHaveSettled)
{
    auto makeChorus = [] {
        auto chorus = std::make_unique<Chorus>();
        chorus->setSampleRate (44100.0);
        chorus->setParameter (Chorus::voicesIndex, 4.0f);
        chorus->setParameter (Chorus::interpolationIndex, 3.0f);
        chorus->setParameter (Chorus::depthIndex, 0.015f);
        return chorus;
    };

    auto input = AudioFixtures::makeNoise (2, 6000, 0.5f, 21);
    // The reference: the same input in one block.
    auto whole = input;
    makeChorus()->process (whole, 2, 2);

    // The slice sizes include an empty slice, a single sample, and one exactly the ring length at
    // 44100 Hz.
    for (const std::vector<int>& slices : { std::vector<int> { 0, 1, 7, 64 }, { 512 }, { 4413 } })
    {
        SCOPED_TRACE (testing::Message() << "slices starting " << slices.front());
        auto chorus = makeChorus();
        auto sliced = input;
        AudioFixtures::processInSlices (sliced, slices, [&] (auto& slice) { chorus->process (slice, 2, 2); });
        expectSameSamples (sliced, whole);
    }
}

TEST (Chorus, EmptyBlocksChangeNothing)
{
    // Mid-glide, so a stray smoothing step or phase step would show in the next block.
    auto makeChorus = [] {
        auto chorus = std::make_unique<Chorus>();
        chorus->setSampleRate (44100.0);
        chorus->setParameter (Chorus::rateIndex, 5.0f);
        chorus->setParameter (Chorus::gainIndex, 0.3f);
        return chorus;
    };

    auto reference = makeChorus();
    auto chorus = makeChorus();
    auto expected = AudioFixtures::makeNoise (2, 3000, 0.5f, 4);
    auto actual = expected;
    juce::AudioBuffer<float> empty (2, 0);

    // An empty block before any audio and another after it must leave output, write index and
    // phase exactly as the chorus that never saw one.
    chorus->process (empty, 2, 2);
    reference->process (expected, 2, 2);
    chorus->process (actual, 2, 2);
    chorus->process (empty, 2, 2);
    expectSameSamples (actual, expected);
    EXPECT_EQ (Access::writePosition (*chorus), Access::writePosition (*reference));
    EXPECT_EQ (Access::phase (*chorus), Access::phase (*reference));
}

TEST (Chorus, IntegerSettingsTruncateTowardsZero)
{
    struct Case
    {
        int index;
        float value;
        // Points to one of the Access readers, so one table covers voices, waveform and stereo.
        int (*read) (const Chorus&);
        int expected;
    };
    // Truncation, not floor: -0.9 gives 0 and -1.5 gives -1, where floor would give -1 and -2.
    // Huge waveform values stop at 1e9 rather than overflowing int.
    const Case cases[] = {
        { Chorus::voicesIndex, 4.9f, Access::voices, 4 },
        { Chorus::voicesIndex, -0.9f, Access::voices, 0 },
        { Chorus::voicesIndex, 1.0e9f, Access::voices, Chorus::maxVoices }, // never more than four taps
        { Chorus::waveformIndex, 3.99f, Access::waveform, 3 },
        { Chorus::waveformIndex, 1.0e20f, Access::waveform, 1000000000 }, // just another unknown code
        { Chorus::stereoIndex, 0.5f, Access::stereo, 0 },
        { Chorus::stereoIndex, -1.5f, Access::stereo, -1 },
    };

    for (const auto& c : cases)
    {
        Chorus chorus;
        chorus.setParameter (c.index, c.value);
        EXPECT_EQ (c.read (chorus), c.expected) << "index " << c.index << " value " << c.value;
    }
}

TEST (Chorus, UnknownIndicesAndNonFiniteValuesAreIgnored)
{
    // Indices outside 0..7, then every index 0..7 with NaN and both infinities.
    std::vector<std::pair<int, float>> ignored { { 8, 1.0f }, { -1, 1.0f }, { 100, 0.5f } };
    for (int index = 0; index <= 7; ++index)
        for (float value : { notANumber, infinity, -infinity })
            ignored.emplace_back (index, value);

    auto input = AudioFixtures::makeNoise (2, 2000, 0.5f, 8);
    auto expected = input;
    {
        // The same five-voice chorus with no further setting. Every ignored call must leave its
        // output bit for bit.
        Chorus reference;
        reference.setSampleRate (44100.0);
        reference.setParameter (Chorus::voicesIndex, 5.0f);
        reference.process (expected, 2, 2);
    }

    for (const auto& [index, value] : ignored)
    {
        SCOPED_TRACE (testing::Message() << "index " << index << " value " << value);
        Chorus chorus;
        chorus.setSampleRate (44100.0);
        chorus.setParameter (Chorus::voicesIndex, 5.0f);
        chorus.setParameter (index, value);
        auto actual = input;
        chorus.process (actual, 2, 2);
        expectSameSamples (actual, expected);
    }
}

TEST (Chorus, ExtremeSettingsNeverReadOutsideTheRing)
{
    // Out-of-range delays are held inside the ring; under the address sanitizer any stray read fails.
    const std::pair<int, float> extremes[] = {
        { Chorus::baseDelayIndex, 1.0e30f },
        { Chorus::baseDelayIndex, -1.0e30f },
        { Chorus::baseDelayIndex, 5.0f },
        { Chorus::baseDelayIndex, -0.5f },
        { Chorus::depthIndex, 3.0e38f },
        { Chorus::depthIndex, -2.0f },
        { Chorus::rateIndex, 1.0e30f },
        { Chorus::rateIndex, -1.0e30f },
        { Chorus::rateIndex, -20000.0f },
        { Chorus::gainIndex, 1.0e30f },
        { Chorus::waveformIndex, -1.0e30f },
        { Chorus::interpolationIndex, 1.0e30f },
        { Chorus::voicesIndex, 3.0e38f },
        { Chorus::voicesIndex, -3.0e38f },
        { Chorus::stereoIndex, 1.0e30f },
    };

    for (const auto& [index, value] : extremes)
    {
        for (int interpolation : { 2, 3 })
        {
            SCOPED_TRACE (testing::Message() << "index " << index << " value " << value << " interpolation " << interpolation);
            Chorus chorus;
            chorus.setSampleRate (44100.0);
            chorus.setParameter (Chorus::voicesIndex, 5.0f);
            chorus.setParameter (Chorus::interpolationIndex, (float) interpolation);
            chorus.setParameter (index, value);
            auto buffer = AudioFixtures::makeNoise (2, 9000, 0.5f, 2);
            chorus.process (buffer, 2, 2);
            EXPECT_TRUE (AudioFixtures::allFinite (buffer));
            // The write index must stay inside the ring whatever the settings.
            EXPECT_LT (Access::writePosition (chorus), Access::delayLength (chorus));
        }
    }
}

TEST (Chorus, RateSwingingBetweenTheFloatExtremesLeavesEverythingFinite)
{
    // Gliding from -3e38 Hz towards +3e38 Hz would overflow into an infinite rate and a NaN phase.
    Chorus chorus;
    chorus.setSampleRate (44100.0);
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    chorus.setParameter (Chorus::rateIndex, -3.0e38f);
    chorus.process (silence, 2, 2);
    chorus.setParameter (Chorus::rateIndex, 3.0e38f);
    chorus.process (silence, 2, 2);
    EXPECT_TRUE (std::isfinite (Access::smoothedRate (chorus)));
    EXPECT_TRUE (std::isfinite (Access::phase (chorus)));

    // Back at a normal rate the tap still sits within the 30..50 ms sweep.
    chorus.setParameter (Chorus::rateIndex, 0.2f);
    auto buffer = AudioFixtures::makeImpulse (2, 2300);
    chorus.process (buffer, 2, 2);
    EXPECT_TRUE (AudioFixtures::allFinite (buffer));
    // Clears the dry impulse so the search below finds the echo.
    buffer.setSample (0, 0, 0.0f);
    const int echoAt = AudioFixtures::firstIndexAbove (buffer, 0, 1.0e-3f);
    // 30 ms is 1323 samples and 50 ms is 2205 at 44100 Hz; each bound allows one extra sample for
    // interpolation spread.
    EXPECT_GE (echoAt, 1322);
    EXPECT_LE (echoAt, 2206);
}

TEST (Chorus, NonFiniteInputIsForgottenOnceItLeavesTheRing)
{
    Chorus chorus;
    chorus.setSampleRate (44100.0);
    chorus.setParameter (Chorus::voicesIndex, 5.0f);
    chorus.setParameter (Chorus::interpolationIndex, 3.0f);

    auto buffer = AudioFixtures::makeNoise (2, 8000, 0.5f, 3);
    buffer.setSample (0, 10, notANumber);
    buffer.setSample (0, 20, infinity);
    buffer.setSample (1, 30, -infinity);
    AudioFixtures::processInSlices (buffer, { 512 }, [&] (auto& slice) { chorus.process (slice, 2, 2); });

    // Taps reach at most 50 ms (2205 samples) back, plus two neighbours for the spline.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 2300; i < 8000; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << "channel " << channel << " sample " << i;
}

TEST (Chorus, SampleRateChangesRestartTheRingAndBadRatesAreIgnored)
{
    Chorus chorus;
    chorus.setSampleRate (96000.0);
    auto noise = AudioFixtures::makeNoise (2, 9000, 0.5f, 12);
    chorus.process (noise, 2, 2);
    // Past 803, the ring length at 8000 Hz, so keeping this position would point beyond the
    // smaller ring.
    ASSERT_GT (Access::writePosition (chorus), 803);

    // A smaller ring afterwards: the position restarts instead of pointing past its end.
    chorus.setSampleRate (8000.0);
    chorus.setParameter (Chorus::depthIndex, 0.0f);
    EXPECT_EQ (Access::writePosition (chorus), 0);
    // Zero, a tiny positive rate, a negative rate, NaN and infinity must all leave the 8000 Hz
    // ring of 803 samples in place.
    for (double bad : { 0.0, 1.0e-300, -48000.0, (double) notANumber, (double) infinity })
        chorus.setSampleRate (bad);
    EXPECT_EQ (Access::delayLength (chorus), 803);

    auto buffer = AudioFixtures::makeImpulse (2, 300);
    chorus.process (buffer, 2, 2);
    // 0.03 * 8000 = 240 samples: the default base delay at the kept rate.
    EXPECT_NEAR (buffer.getSample (0, 240), defaultGain, 1.0e-4f);
    EXPECT_NEAR (buffer.getSample (1, 240), defaultGain, 1.0e-4f);
}

TEST (Chorus, ResetReturnsToWhereANewChorusStartsAndKeepsTheSettings)
{
    auto configure = [] (Chorus& chorus) {
        chorus.setSampleRate (48000.0);
        chorus.setParameter (Chorus::gainIndex, 0.3f);
        chorus.setParameter (Chorus::rateIndex, 3.0f);
        chorus.setParameter (Chorus::voicesIndex, 5.0f);
        chorus.setParameter (Chorus::interpolationIndex, 3.0f);
    };

    Chorus used;
    configure (used);
    auto history = AudioFixtures::makeNoise (2, 6000, 0.7f, 40);
    used.process (history, 2, 2);
    // Must undo the 6000 samples of history: ring contents, phase and glide position would all
    // show in the bit-exact comparison below.
    used.reset();

    // Configured alike but never run, so it is the start that reset must reach.
    Chorus fresh;
    configure (fresh);

    const auto input = AudioFixtures::makeNoise (2, 6000, 0.7f, 41);
    auto fromUsed = input;
    auto fromFresh = input;
    used.process (fromUsed, 2, 2);
    fresh.process (fromFresh, 2, 2);
    expectSameSamples (fromUsed, fromFresh);
}

TEST (Chorus, MonoBufferRunsTheLeftPassOnly)
{
    Chorus chorus;
    chorus.setSampleRate (8000.0);
    chorus.setParameter (Chorus::depthIndex, 0.0f);
    auto buffer = AudioFixtures::makeImpulse (1, 300);
    // One channel in: the echo at 240 samples (30 ms at 8000 Hz) shows only the left pass runs;
    // nothing may precede the dry impulse.
    chorus.process (buffer, 1, 1);
    EXPECT_NEAR (buffer.getSample (0, 240), defaultGain, 1.0e-4f);
    EXPECT_EQ (AudioFixtures::firstIndexAbove (buffer, 0, 1.0e-6f), 0);
}

TEST (Chorus, SettingsMayChangeWhileProcessing)
{
    Chorus chorus;
    chorus.setSampleRate (44100.0);
    std::atomic<bool> done { false };

    // Writes settings as fast as it can, all within their normal ranges, until done is set. The
    // thread is joined before the check, so the chorus outlives it.
    std::thread automation ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            chorus.setParameter (Chorus::gainIndex, (float) (i % 100) / 100.0f);
            chorus.setParameter (Chorus::rateIndex, (float) (i % 50) * 0.2f);
            chorus.setParameter (Chorus::waveformIndex, (float) (1 + i % 4));
            chorus.setParameter (Chorus::interpolationIndex, (float) (2 + i % 2));
            chorus.setParameter (Chorus::voicesIndex, (float) (2 + i % 4));
            chorus.setParameter (Chorus::stereoIndex, (float) (i % 2));
        }
    });

    const auto input = AudioFixtures::makeNoise (2, 512, 0.5f, 13);
    bool allFinite = true;
    for (int block = 0; block < 300; ++block)
    {
        auto buffer = input;
        chorus.process (buffer, 2, 2);
        // Only finiteness is checked: the output depends on how the two threads happen to
        // interleave.
        allFinite = allFinite && AudioFixtures::allFinite (buffer);
    }

    done = true;
    automation.join();
    EXPECT_TRUE (allFinite);
}
