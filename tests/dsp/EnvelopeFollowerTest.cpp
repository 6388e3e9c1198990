/*
 * Tests EnvelopeFollower, which follows the rectified level of each of two channels with attack
 * and release times given in milliseconds and reports it in decibels per channel or as the mean
 * amplitude of both. The helpers feed constant stereo blocks. jumpTo uses a zero attack so that
 * one sample places the envelope on the input, after which a test sets the time it means to
 * measure. The expected numbers assume 44100 Hz when no rate is set, a glide that covers 99 % of a
 * step in the set time, a +3 dB meter offset, a ceiling at amplitude 2 and a -97 dB floor. Later
 * tests check that block size, reset, hostile values and concurrent setter and meter calls leave
 * the envelope consistent and finite.
 */
#include "dsp/EnvelopeFollower.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using TindralDSP::EnvelopeFollower;

namespace
{
// Channel 0 holds left and channel 1 holds right at every sample.
juce::AudioBuffer<float> makeConstant (int numSamples, float left, float right)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), left, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), right, numSamples);
    return buffer;
}

void feed (EnvelopeFollower& follower, int numSamples, float left, float right)
{
    auto buffer = makeConstant (numSamples, left, right);
    follower.process (buffer);
}

// With a zero attack one sample sets the envelope to the rectified input exactly.
void jumpTo (EnvelopeFollower& follower, float left, float right)
{
    // The attack stays at 0 afterwards, so a caller that measures an attack must set it again, as
    // the first test does before its release check.
    follower.setAttack (0.0f);
    feed (follower, 1, left, right);
}
} // namespace

TEST (EnvelopeFollower, AttackAndReleaseCoverAllButOnePercentInTheirTimesAt44100)
{
    // 300 ms at 44100 Hz is 13230 samples; after that the distance to the input is 1 % of the step.
    EnvelopeFollower follower;
    follower.setAttack (300.0f);
    follower.setRelease (500.0f);

    // After 13000 of the 13230 samples the level must still be short of 99 %, and 230 more bring
    // it to 0.99, so the 99 % point falls on the set time and not earlier.
    feed (follower, 13000, 1.0f, 1.0f);
    EXPECT_LT (follower.getMeanLevel(), 0.9895f);
    feed (follower, 230, 1.0f, 1.0f);
    EXPECT_NEAR (follower.getMeanLevel(), 0.99f, 2.0e-4f);

    // 500 ms is 22050 samples: from 1.0 down to 0.01, that is -40 dB, +3 dB on the meter.
    jumpTo (follower, 1.0f, 1.0f);
    // The attack is restored so that only the release acts on the falling input.
    follower.setAttack (300.0f);
    feed (follower, 22050, 0.0f, 0.0f);
    EXPECT_NEAR (follower.getMeanLevel(), 0.01f, 2.0e-5f);
    // 20 log10 (0.01) = -40, plus the 3 dB offset gives -37.
    EXPECT_NEAR (follower.getLevelDb (0), -37.0f, 0.02f);
}

TEST (EnvelopeFollower, EitherSetterRecomputesBothTimes)
{
    // The release keeps its initial 20 ms (882 samples) when only the attack is set.
    EnvelopeFollower follower;
    jumpTo (follower, 1.0f, 1.0f);
    follower.setAttack (300.0f);
    // Only setAttack was called, yet 882 samples of silence bring 1.0 down to 0.01, so the release
    // in use is the initial 0.02 s * 44100 = 882 samples.
    feed (follower, 882, 0.0f, 0.0f);
    EXPECT_NEAR (follower.getMeanLevel(), 0.01f, 2.0e-5f);

    // And a fresh follower already follows with the initial 50 ms attack (2205 samples).
    EnvelopeFollower fresh;
    // 0.05 s * 44100 = 2205 samples to reach 99 % of full scale.
    feed (fresh, 2205, 1.0f, 1.0f);
    EXPECT_NEAR (fresh.getMeanLevel(), 0.99f, 2.0e-4f);
}

TEST (EnvelopeFollower, LevelInDecibelsCarriesThreeDecibelsAndFloorsAtMinus97)
{
    struct Case
    {
        float amplitude;
        int channel;
        float expectedDb;
    };
    // Each expected value is 20 log10 of the limited amplitude plus 3: 1e-3 gives -60 + 3 = -57,
    // while 1e-6 gives -120, which sits under the -100 floor and so reads as -100 + 3 = -97;
    // channels other than 0 and 1 read as the floor too.
    const Case cases[] = {
        { 0.5f, 0, -3.0206f }, // 20 log10 (0.5) = -6.0206
        { 0.5f, 1, -3.0206f },
        { 1.0f, 0, 3.0f },
        { 2.0f, 0, 9.0206f },  // the ceiling: 20 log10 (2) + 3
        { 3.0f, 0, 9.0206f },  // limited to the ceiling
        { -3.0f, 1, 9.0206f }, // rectified
        { 1.0e-3f, 0, -57.0f },
        { 1.0e-6f, 0, -97.0f }, // -120 dB is below the -100 dB floor
        { 0.0f, 0, -97.0f },
        { 1.0f, 2, -97.0f }, // no such channel
        { 1.0f, -1, -97.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amplitude " << c.amplitude << " channel " << c.channel);
        // A fresh follower per case, so no earlier case leaves an envelope behind.
        EnvelopeFollower follower;
        jumpTo (follower, c.amplitude, c.amplitude);
        EXPECT_NEAR (follower.getLevelDb (c.channel), c.expectedDb, 1.0e-3f);
    }
}

TEST (EnvelopeFollower, ResetFallsToSilenceAndKeepsTheTimes)
{
    EnvelopeFollower used;
    used.setAttack (5.0f);
    used.setRelease (40.0f);
    feed (used, 2000, 0.9f, -0.4f);
    used.reset();
    // Whatever the 2000 samples built up, after reset both channels read exactly silenceDb.
    EXPECT_EQ (used.getLevelDb (0), EnvelopeFollower::silenceDb);
    EXPECT_EQ (used.getLevelDb (1), EnvelopeFollower::silenceDb);

    EnvelopeFollower fresh;
    fresh.setAttack (5.0f);
    fresh.setRelease (40.0f);
    // Both followers get the same 300 samples, and exact equality shows that reset kept the 5 ms
    // and 40 ms times and left nothing that changes later output.
    for (auto* follower : { &used, &fresh })
        feed (*follower, 300, 0.5f, 0.25f);
    EXPECT_EQ (used.getLevelDb (0), fresh.getLevelDb (0));
    EXPECT_EQ (used.getLevelDb (1), fresh.getLevelDb (1));
}

TEST (EnvelopeFollower, ChannelsAreFollowedSeparatelyAndTheMeanAveragesThem)
{
    EnvelopeFollower follower;
    // Channel 1's -1.0 is rectified to 1.0, which reads 3 dB, and the mean is (0.5 + 1.0) / 2 =
    // 0.75.
    jumpTo (follower, 0.5f, -1.0f);
    EXPECT_NEAR (follower.getLevelDb (0), -3.0206f, 1.0e-3f);
    EXPECT_NEAR (follower.getLevelDb (1), 3.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (follower.getMeanLevel(), 0.75f);
}

TEST (EnvelopeFollower, ProcessOnlyReadsTheBlock)
{
    auto noise = AudioFixtures::makeNoise (2, 512, 1.0f, 7);
    auto copy = noise;
    EnvelopeFollower follower;
    // process must not write the block; every sample is compared with the copy taken before.
    follower.process (noise);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (noise.getSample (channel, i), copy.getSample (channel, i));
}

TEST (EnvelopeFollower, EnvelopeDoesNotDependOnBlockSize)
{
    auto noise = AudioFixtures::makeNoise (2, 4000, 1.5f, 11);
    EnvelopeFollower whole;
    whole.process (noise);

    EnvelopeFollower sliced;
    // Slices of the listed lengths, including an empty one, must give exactly the levels of one
    // 4000-sample call, so nothing tied to a block boundary may alter the envelope.
    AudioFixtures::processInSlices (noise, { 0, 1, 7, 64 }, [&] (auto& slice) { sliced.process (slice); });

    EXPECT_EQ (sliced.getLevelDb (0), whole.getLevelDb (0));
    EXPECT_EQ (sliced.getLevelDb (1), whole.getLevelDb (1));
    EXPECT_EQ (sliced.getMeanLevel(), whole.getMeanLevel());
}

TEST (EnvelopeFollower, HostileTimesAndInputKeepTheEnvelopeInRange)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Negative times (including -0) act as 0: an instant attack rather than a diverging one.
    for (float time : { -1.0f, -0.0f, -1.0e30f })
    {
        EnvelopeFollower follower;
        follower.setAttack (time);
        // With an instant attack, one sample of 0.25 gives a mean of exactly 0.25.
        feed (follower, 1, 0.25f, 0.25f);
        EXPECT_FLOAT_EQ (follower.getMeanLevel(), 0.25f) << "attack " << time;
    }

    // Non-finite times are ignored: the 50 ms attack stays (2205 samples to 99 %).
    for (float time : { nan, inf, -inf })
    {
        EnvelopeFollower follower;
        follower.setAttack (time);
        follower.setRelease (time);
        // Reaching 99 % in 2205 samples shows that the default 50 ms attack was kept.
        feed (follower, 2205, 1.0f, 1.0f);
        EXPECT_NEAR (follower.getMeanLevel(), 0.99f, 2.0e-4f) << "time " << time;
    }

    // Non-finite input counts as full scale and never turns the envelope into a NaN.
    EnvelopeFollower follower;
    follower.setAttack (0.0f);
    follower.setRelease (1.0f);
    // NaN on the left and -inf on the right are both taken as the ceiling, 20 log10 (2) + 3 =
    // 9.0206 dB.
    feed (follower, 1, nan, -inf);
    EXPECT_NEAR (follower.getLevelDb (0), 9.0206f, 1.0e-3f);
    EXPECT_NEAR (follower.getLevelDb (1), 9.0206f, 1.0e-3f);
    // With a 1 ms release, about 44 samples per 99 % fall, 4410 samples of silence take the
    // ceiling far below the -100 dB floor, so channel 0 reads exactly -97.
    feed (follower, 4410, 0.0f, 0.0f);
    EXPECT_EQ (follower.getLevelDb (0), -97.0f);
    EXPECT_TRUE (std::isfinite (follower.getMeanLevel()));

    // A mono block updates channel 0 only.
    juce::AudioBuffer<float> mono (1, 4);
    // clear() makes the mono block silent; channel 1 keeps the 1.0 set by jumpTo (3 dB) while
    // channel 0 starts to fall under the 1 ms release.
    mono.clear();
    jumpTo (follower, 1.0f, 1.0f);
    follower.process (mono);
    EXPECT_FLOAT_EQ (follower.getLevelDb (1), 3.0f);
    EXPECT_LT (follower.getLevelDb (0), 3.0f);
}

TEST (EnvelopeFollower, TimesAndMeterMayBeUsedWhileProcessing)
{
    EnvelopeFollower follower;
    std::atomic<bool> done { false };

    // Cycles the attack through 0 to 499 ms and the release through 0 to 999 ms while the main
    // thread processes.
    std::thread setter ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            follower.setAttack ((float) (i % 500));
            follower.setRelease ((float) (i % 1000));
        }
    });
    std::thread meter ([&] {
        for (int i = 0; ! done.load(); ++i)
            EXPECT_LE (follower.getLevelDb (i % 2), 9.03f);
    });

    auto noise = AudioFixtures::makeNoise (2, 512, 1.0f, 3);
    for (int block = 0; block < 400; ++block)
        follower.process (noise);

    // Setting done ends both loops; the joins would never return without it.
    done = true;
    setter.join();
    meter.join();
    EXPECT_TRUE (std::isfinite (follower.getMeanLevel()));
}
