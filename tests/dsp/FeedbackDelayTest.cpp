/*
 * Tests FeedbackDelay, which keeps one ring per channel, is set through setSampleRate and indexed
 * setParameter calls, and runs through process(buffer, numInputChannels, numOutputChannels). Most
 * tests send an impulse from AudioFixtures and compare every output sample with a sparse map of
 * expected values, with zero elsewhere. The expected values follow from the settings: the dry gain
 * scales sample 0, the wet gain the first echo, and each later echo takes the feedback factor once
 * more. Further tests fix how the time setting maps to samples and how channel counts, empty
 * calls, degenerate rates, reset and non-finite settings affect the ring positions and the output.
 */
#include "dsp/FeedbackDelay.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

using TindralDSP::FeedbackDelay;

namespace
{
// The settings the audio processor gives its tail: 0.08 s, feedback 0.42, dry 0.7, wet 0.2.
void configureAsTail (FeedbackDelay& delay, double sampleRate)
{
    delay.setSampleRate (sampleRate);
    // 0.01 of the 8-second range is 0.08 s.
    delay.setParameter (FeedbackDelay::timeIndex, 0.01f);
    delay.setParameter (FeedbackDelay::feedbackIndex, 0.42f);
    delay.setParameter (FeedbackDelay::dryGainIndex, 0.7f);
    delay.setParameter (FeedbackDelay::wetGainIndex, 0.2f);
}

// Every sample of the channel equals the map's value at its index, or 0 where the map has none.
void expectResponse (const juce::AudioBuffer<float>& buffer, int channel, const std::map<int, float>& expected)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Indices the map lacks must hold 0 within 1e-6.
        const auto found = expected.find (i);
        const float value = found == expected.end() ? 0.0f : found->second;
        ASSERT_NEAR (buffer.getSample (channel, i), value, 1.0e-6f) << "channel " << channel << " sample " << i;
    }
}

void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Stops before indexing if the channel counts differ.
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (channel, i), b.getSample (channel, i)) << "channel " << channel << " sample " << i;
}
} // namespace

TEST (FeedbackDelay, TailSettingsGiveAnEchoTrainEveryEightyMilliseconds)
{
    // 0.08 s at 44100 Hz = 3528 samples; each round trip keeps 0.42 of the echo.
    const std::map<int, float> expected {
        { 0, 0.7f }, { 3528, 0.2f }, { 7056, 0.2f * 0.42f }, { 10584, 0.2f * 0.42f * 0.42f }, { 14112, 0.2f * 0.42f * 0.42f * 0.42f }
    };

    // One 16000-sample block, the listed slice lengths and 512-sample blocks must all give the
    // same echo train, so the ring position has to carry across calls.
    for (const std::vector<int>& slices : { std::vector<int> { 16000 }, { 0, 1, 7, 64 }, { 512 } })
    {
        SCOPED_TRACE (testing::Message() << "first slice " << slices.front());
        FeedbackDelay delay;
        configureAsTail (delay, 44100.0);
        auto buffer = AudioFixtures::makeImpulse (2, 16000);
        AudioFixtures::processInSlices (buffer, slices, [&] (auto& slice) { delay.process (slice, 2, 2); });
        expectResponse (buffer, 0, expected);
        expectResponse (buffer, 1, expected);
    }
}

TEST (FeedbackDelay, TimeSettingMapsToEightSecondsClampedToTheRing)
{
    struct Case
    {
        double sampleRate;
        float value;
        int delaySamples;
    };
    // The delay is value * 8 s * rate: 0.25 * 8 * 1000 = 2000 samples. Values giving less than
    // 0.01 s (0 and -3) become 441 samples at 44100 Hz, and values above 1 stay at 8000 samples,
    // the whole ring.
    const Case cases[] = {
        { 44100.0, 0.01f, 3528 }, // 0.08 s
        { 48000.0, 0.01f, 3840 },
        { 44100.0, 0.0f, 441 }, // raised to 0.01 s
        { 44100.0, -3.0f, 441 },
        { 1000.0, 0.25f, 2000 }, // 2 s
        { 1000.0, 0.5f, 4000 },
        { 1000.0, 1.0f, 8000 }, // 8 s: the whole ring
        { 1000.0, 2.0f, 8000 }, // limited to 8 s
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, value " << c.value);
        FeedbackDelay delay;
        delay.setSampleRate (c.sampleRate);
        delay.setParameter (FeedbackDelay::timeIndex, c.value);
        // With feedback 0 only one echo appears; unset gains leave the impulse at 1.0 and the echo
        // at 0.5.
        delay.setParameter (FeedbackDelay::feedbackIndex, 0.0f);

        // The buffer runs only 10 samples past the expected echo.
        auto buffer = AudioFixtures::makeImpulse (2, c.delaySamples + 10);
        delay.process (buffer, 2, 2);
        expectResponse (buffer, 0, { { 0, 1.0f }, { c.delaySamples, 0.5f } });
    }
}

TEST (FeedbackDelay, ChannelsKeepSeparateRings)
{
    FeedbackDelay delay;
    configureAsTail (delay, 44100.0);
    auto buffer = AudioFixtures::makeImpulse (2, 4000);
    buffer.setSample (1, 0, 0.0f);
    // Moving the right impulse to sample 100 moves its echo to 100 + 3528 = 3628, so the channels
    // cannot share a ring.
    buffer.setSample (1, 100, 1.0f);
    delay.process (buffer, 2, 2);

    expectResponse (buffer, 0, { { 0, 0.7f }, { 3528, 0.2f } });
    expectResponse (buffer, 1, { { 100, 0.7f }, { 3628, 0.2f } });
}

TEST (FeedbackDelay, ChannelCountsChooseWhichChannelsRun)
{
    struct Case
    {
        int numInputChannels, numOutputChannels;
        bool leftRuns, rightRuns;
    };
    // A positive input count chooses how many channels run, otherwise the output count does, and
    // never more than the buffer's two; a channel that does not run keeps the raw impulse of 1.0.
    const Case cases[] = {
        { 2, 2, true, true },
        { 1, 2, true, false },
        { 0, 2, true, true }, // no inputs: the output count decides
        { 0, 1, true, false },
        { -1, 0, false, false },
        { 0, 0, false, false },
        { 8, 8, true, true }, // never more than the buffer holds
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numInputChannels << " in, " << c.numOutputChannels << " out");
        FeedbackDelay delay;
        // 0.08 s at 1000 Hz is 80 samples.
        configureAsTail (delay, 1000.0); // 80 samples
        auto buffer = AudioFixtures::makeImpulse (2, 100);
        delay.process (buffer, c.numInputChannels, c.numOutputChannels);

        expectResponse (buffer, 0, c.leftRuns ? std::map<int, float> { { 0, 0.7f }, { 80, 0.2f } } : std::map<int, float> { { 0, 1.0f } });
        expectResponse (buffer, 1, c.rightRuns ? std::map<int, float> { { 0, 0.7f }, { 80, 0.2f } } : std::map<int, float> { { 0, 1.0f } });
    }
}

TEST (FeedbackDelay, EmptyCallsLeaveTheRingPositionsAlone)
{
    FeedbackDelay reference;
    FeedbackDelay delay;
    configureAsTail (reference, 1000.0);
    configureAsTail (delay, 1000.0);

    auto noise = AudioFixtures::makeNoise (2, 300, 1.0f, 5);
    auto expected = noise;
    reference.process (expected, 2, 2);

    juce::AudioBuffer<float> empty (2, 0);
    auto untouched = AudioFixtures::makeNoise (2, 50, 1.0f, 6);
    const auto untouchedCopy = untouched;
    // The empty buffer and the call with zero channels must neither move the rings nor touch the
    // buffer, so the following noise block has to match the reference sample for sample.
    delay.process (empty, 2, 2);
    delay.process (untouched, 0, 0);
    delay.process (noise, 2, 2);

    expectSameSamples (untouched, untouchedCopy);
    expectSameSamples (noise, expected);
}

TEST (FeedbackDelay, DegenerateAndChangedSampleRatesKeepPositionsInsideTheRing)
{
    // A rate of 0 (or a non-finite one) leaves a ring of one sample: the echo follows one sample later.
    for (double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate);
        FeedbackDelay delay;
        delay.setSampleRate (rate);
        delay.setParameter (FeedbackDelay::timeIndex, 0.3f);
        delay.setParameter (FeedbackDelay::feedbackIndex, 0.0f);
        auto buffer = AudioFixtures::makeImpulse (2, 4);
        delay.process (buffer, 2, 2);
        // With feedback 0 and unset gains, the dry 1.0 sits at sample 0 and the 0.5 echo one
        // sample later, whatever the 0.3 time setting asks for.
        expectResponse (buffer, 0, { { 0, 1.0f }, { 1, 0.5f } });
    }

    // Shrinking the ring after running restarts it, so the write position cannot be left outside.
    FeedbackDelay delay;
    configureAsTail (delay, 96000.0);
    auto noise = AudioFixtures::makeNoise (2, 20000, 1.0f, 9);
    // 20000 samples at 96000 Hz move the write position well past the 8000 samples that a 1000 Hz
    // ring holds.
    delay.process (noise, 2, 2);
    configureAsTail (delay, 1000.0);
    auto buffer = AudioFixtures::makeImpulse (2, 100);
    delay.process (buffer, 2, 2);
    // After the rate change the echo must still land exactly 80 samples after the impulse.
    expectResponse (buffer, 0, { { 0, 0.7f }, { 80, 0.2f } });
}

TEST (FeedbackDelay, ResetSilencesTheRingsAsANewDelayStarts)
{
    FeedbackDelay used;
    configureAsTail (used, 48000.0);
    auto history = AudioFixtures::makeNoise (2, 5000, 0.7f, 42);
    used.process (history, 2, 2);
    // 5000 samples of noise fill the rings before reset; the following output must match a fresh
    // delay bit for bit.
    used.reset();

    FeedbackDelay fresh;
    configureAsTail (fresh, 48000.0);

    const auto input = AudioFixtures::makeNoise (2, 12000, 0.7f, 43);
    auto fromUsed = input;
    auto fromFresh = input;
    used.process (fromUsed, 2, 2);
    fresh.process (fromFresh, 2, 2);
    expectSameSamples (fromUsed, fromFresh);
}

TEST (FeedbackDelay, NonFiniteSettingsAreIgnored)
{
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    // For each index from -1 to 4 and each non-finite value, the tail settings must survive, so
    // the echoes at 0, 80 and 160 are unchanged.
    for (int index = -1; index <= 4; ++index)
    {
        for (float value : hostile)
        {
            SCOPED_TRACE (testing::Message() << "index " << index << " value " << value);
            FeedbackDelay delay;
            configureAsTail (delay, 1000.0);
            delay.setParameter (index, value);
            auto buffer = AudioFixtures::makeImpulse (2, 200);
            delay.process (buffer, 2, 2);
            expectResponse (buffer, 0, { { 0, 0.7f }, { 80, 0.2f }, { 160, 0.2f * 0.42f } });
        }
    }
}
