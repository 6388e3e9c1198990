#include "dsp/Chorus.h"
#include "tests/dsp/ReferenceChorus.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using Reference::ReferenceChorus;
using TindralDSP::Chorus;

namespace
{
// One full-scale unit is 1.0; the shipped chorus may differ from the literal form by a millionth of it.
constexpr float tolerance = 1.0e-6f;

/** The shipped chorus and the literal one, set and fed alike. */
struct ChorusPair
{
    explicit ChorusPair (double sampleRate)
    {
        fast.setSampleRate (sampleRate);
        reference.setSampleRate (sampleRate);
    }

    void set (int index, float value)
    {
        fast.setParameter (index, value);
        reference.setParameter (index, value);
    }

    /** Runs one block through both and fails at the first sample that differs by more than the
        tolerance (relative beyond full scale; two non-finite samples must both be NaN or the same infinity). */
    void processAndCompare (const juce::AudioBuffer<float>& input)
    {
        // makeCopyOf, not the copy constructor: a copy of a slice would share the slice's samples.
        juce::AudioBuffer<float> actual, expected;
        actual.makeCopyOf (input);
        expected.makeCopyOf (input);
        fast.process (actual, 2, 2);
        reference.process (expected);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
        {
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const float a = actual.getSample (channel, i);
                const float e = expected.getSample (channel, i);
                const bool same = std::isnan (e) ? std::isnan (a)
                                                 : (std::isinf (e) ? a == e : std::abs (a - e) <= tolerance * juce::jmax (1.0f, std::abs (e)));
                ASSERT_TRUE (same) << "block " << blocks << " channel " << channel << " sample " << i
                                   << ": shipped " << a << ", literal " << e;
            }
        }
        ++blocks;
    }

    Chorus fast;
    ReferenceChorus reference;
    int blocks = 0;
};

/** Feeds noise in slices of the given sizes, calling between (block index) before every slice. */
void feedNoise (ChorusPair& pair, int numChannels, int numSamples, const std::vector<int>& sliceSizes, juce::int64 seed,
                const std::function<void (int)>& between = {})
{
    auto noise = AudioFixtures::makeNoise (numChannels, numSamples, 0.5f, seed);
    int block = 0;
    AudioFixtures::processInSlices (noise, sliceSizes, [&] (auto& slice) {
        if (between)
            between (block++);
        pair.processAndCompare (slice);
    });
}
} // namespace

TEST (Chorus, MatchesTheLiteralFormForEveryVoiceCountShapeAndInterpolation)
{
    // Shape 7 and interpolation 1 are unknown codes (sine, silent taps); rate and gain change
    // half-way, so both the settled and the gliding paths are compared.
    for (int voices : { 0, 1, 2, 3, 4, 5 })
        for (int shape : { 1, 2, 3, 4, 7 })
            for (int interpolation : { 1, 2, 3 })
                for (int stereo : { 0, 1 })
                {
                    SCOPED_TRACE (testing::Message() << "voices " << voices << " shape " << shape << " interpolation "
                                                     << interpolation << " stereo " << stereo);
                    ChorusPair pair (48000.0);
                    pair.set (Chorus::voicesIndex, (float) voices);
                    pair.set (Chorus::waveformIndex, (float) shape);
                    pair.set (Chorus::interpolationIndex, (float) interpolation);
                    pair.set (Chorus::stereoIndex, (float) stereo);
                    pair.set (Chorus::rateIndex, 9.0f);
                    feedNoise (pair, 2, 12000, { 512, 1, 77, 0, 300, 2048 }, voices * 100 + shape * 10 + interpolation, [&] (int block) {
                        if (block == 9)
                        {
                            pair.set (Chorus::rateIndex, 0.7f);
                            pair.set (Chorus::gainIndex, 0.45f);
                        }
                    });
                    if (HasFatalFailure())
                        return;
                }
}

TEST (Chorus, MatchesTheLiteralFormWhileSettingsChangeBetweenBlocks)
{
    // Random settings at random block boundaries, as automation and the envelope modulation make them.
    for (double sampleRate : { 44100.0, 48000.0, 96000.0, 8000.0 })
    {
        SCOPED_TRACE (testing::Message() << "sample rate " << sampleRate);
        ChorusPair pair (sampleRate);
        juce::Random random ((juce::int64) sampleRate);
        std::vector<int> sizes;
        for (int i = 0; i < 60; ++i)
            sizes.push_back (random.nextInt (700));
        sizes.push_back (512);

        feedNoise (pair, 2, 80000, sizes, 7, [&] (int) {
            switch (random.nextInt (9))
            {
                case 0: pair.set (Chorus::voicesIndex, (float) random.nextInt (7)); break;
                case 1: pair.set (Chorus::waveformIndex, (float) random.nextInt (6)); break;
                case 2: pair.set (Chorus::interpolationIndex, 1.5f + (float) random.nextInt (3)); break;
                case 3: pair.set (Chorus::stereoIndex, (float) random.nextInt (3)); break;
                case 4: pair.set (Chorus::gainIndex, 1.2f * random.nextFloat()); break;
                case 5: pair.set (Chorus::baseDelayIndex, 0.001f + 0.04f * random.nextFloat()); break;
                case 6: pair.set (Chorus::depthIndex, 0.05f * random.nextFloat()); break;
                default: pair.set (Chorus::rateIndex, 10.0f * random.nextFloat()); break;
            }
        });
        if (HasFatalFailure())
            return;
    }
}

TEST (Chorus, MatchesTheLiteralFormUnderOutOfRangeSettings)
{
    // Settings the plug-in never makes: negative and huge rates (phase outside one cycle), delays
    // beyond the ring or below zero, zero delay (reads of the sample just being replaced), huge gains.
    const std::vector<std::pair<int, float>> cases = {
        { Chorus::rateIndex, -3.0f },
        { Chorus::rateIndex, -20000.0f },
        { Chorus::rateIndex, 1.0e30f },
        { Chorus::rateIndex, 30000.0f },
        { Chorus::baseDelayIndex, 0.0f },
        { Chorus::baseDelayIndex, -0.5f },
        { Chorus::baseDelayIndex, 0.2f },
        { Chorus::depthIndex, 0.3f },
        { Chorus::depthIndex, -0.03f },
        { Chorus::gainIndex, 1.0e30f },
        { Chorus::gainIndex, -2.0f },
    };

    for (const auto& [index, value] : cases)
        for (int interpolation : { 2, 3 })
            for (int shape : { 1, 2, 3, 4 })
            {
                SCOPED_TRACE (testing::Message() << "index " << index << " value " << value << " interpolation "
                                                 << interpolation << " shape " << shape);
                ChorusPair pair (44100.0);
                pair.set (Chorus::voicesIndex, 5.0f);
                pair.set (Chorus::interpolationIndex, (float) interpolation);
                pair.set (Chorus::waveformIndex, (float) shape);
                pair.set (index, value);
                feedNoise (pair, 2, 6000, { 512, 3, 1000 }, index + 20);
                if (HasFatalFailure())
                    return;
            }
}

TEST (Chorus, MatchesTheLiteralFormOnOneChannelBuffersAndNonFiniteInput)
{
    ChorusPair mono (48000.0);
    mono.set (Chorus::voicesIndex, 4.0f);
    mono.set (Chorus::interpolationIndex, 3.0f);
    feedNoise (mono, 1, 5000, { 512, 100 }, 31);

    ChorusPair pair (48000.0);
    pair.set (Chorus::voicesIndex, 5.0f);
    pair.set (Chorus::interpolationIndex, 3.0f);
    auto noise = AudioFixtures::makeNoise (2, 9000, 0.5f, 32);
    noise.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    noise.setSample (1, 700, std::numeric_limits<float>::infinity());
    AudioFixtures::processInSlices (noise, { 512 }, [&] (auto& slice) {
        pair.processAndCompare (slice);
    });
}
