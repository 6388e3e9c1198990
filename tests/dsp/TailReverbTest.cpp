/*
 * Checks TailReverb against juce::Reverb by running both on copies of one noise buffer and
 * comparing the output bit for bit. The comparison covers several sample rates, mixed block sizes
 * and a parameter change halfway through. It also checks three other cases: reset leaves silence
 * exactly silent, rates too low for JUCE's filter sizing still give finite samples, and restart
 * followed by setParameters matches a newly made reverb. The helper feeds both reverbs the same
 * slices and compares the channels only after the whole buffer has run.
 */
#include "dsp/TailReverb.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using TindralDSP::TailReverb;

namespace
{
/** Feeds the same noise through juce::Reverb and TailReverb in slices of the given sizes and
    fails at the first sample whose bits differ. */
void expectSameAsJuceReverb (double sampleRate, const juce::Reverb::Parameters& parameters,
                             const std::vector<int>& sliceSizes, int numSamples, juce::int64 seed,
                             const juce::Reverb::Parameters* laterParameters = nullptr)
{
    // Both reverbs get the same calls in the same order, so any difference in output comes from
    // the processing, not from the setup.
    juce::Reverb juceReverb;
    TailReverb reverb;
    juceReverb.setSampleRate (sampleRate);
    reverb.setSampleRate (sampleRate);
    juceReverb.setParameters (parameters);
    reverb.setParameters (parameters);

    auto expected = AudioFixtures::makeNoise (2, numSamples, 0.8f, seed);
    juce::AudioBuffer<float> actual;
    actual.makeCopyOf (expected);

    // The slice sizes cycle: with { 1, 100, 0, 4096, 37 } the blocks are 1, 100, 0, 4096, 37, 1,
    // 100 and so on. sliceSizes must not be empty, because it is taken modulo its size. It must
    // hold at least one positive size, or start never advances.
    int start = 0;
    for (size_t k = 0; start < numSamples; k = (k + 1) % sliceSizes.size())
    {
        // The change lands at the first slice boundary at or past the halfway point, not exactly
        // at it. Clearing the pointer makes the change apply only once.
        if (laterParameters != nullptr && start >= numSamples / 2)
        {
            juceReverb.setParameters (*laterParameters);
            reverb.setParameters (*laterParameters);
            laterParameters = nullptr;
        }

        // The last slice is clipped so that no block runs past the end of the buffer.
        const int length = juce::jmin (sliceSizes[k], numSamples - start);
        juceReverb.processStereo (expected.getWritePointer (0, start), expected.getWritePointer (1, start), length);
        reverb.processStereo (actual.getWritePointer (0, start), actual.getWritePointer (1, start), length);
        start += length;
    }

    // memcmp compares bits, so it also catches differences that float equality hides, such as -0
    // against +0.
    for (int channel = 0; channel < 2; ++channel)
        ASSERT_EQ (std::memcmp (expected.getReadPointer (channel), actual.getReadPointer (channel), sizeof (float) * (size_t) numSamples), 0)
            << "channel " << channel;
}
} // namespace

TEST (TailReverb, MatchesJuceReverbBitForBit)
{
    // frozen is the chorus tail settings with freeze switched on. wide is JUCE's defaults with the
    // largest room, no damping, full width and full wet level.
    juce::Reverb::Parameters frozen = TindralDSP::TailReverb::chorusTailParameters();
    frozen.freezeMode = 1.0f;
    juce::Reverb::Parameters wide;
    wide.roomSize = 1.0f;
    wide.damping = 0.0f;
    wide.width = 1.0f;
    wide.wetLevel = 1.0f;

    for (double sampleRate : { 44100.0, 48000.0, 96000.0, 22050.0, 768000.0 })
    {
        SCOPED_TRACE (testing::Message() << "sample rate " << sampleRate);
        // Each run lasts a quarter second: 11025 samples at 44.1 kHz and 192000 at 768 kHz.
        const int numSamples = (int) (sampleRate * 0.25);
        expectSameAsJuceReverb (sampleRate, TindralDSP::TailReverb::chorusTailParameters(), { 512 }, numSamples, 1);
        expectSameAsJuceReverb (sampleRate, juce::Reverb::Parameters(), { 1, 100, 0, 4096, 37 }, numSamples, 2);
        // Parameter changes in the middle glide over 10 ms in both.
        expectSameAsJuceReverb (sampleRate, TindralDSP::TailReverb::chorusTailParameters(), { 256, 333 }, numSamples, 3, &wide);
        // Switching into freeze halfway through tests the frozen path starting from a tail that is
        // already running.
        expectSameAsJuceReverb (sampleRate, wide, { 512 }, numSamples, 4, &frozen);
        // An ASSERT in the helper only leaves the helper, so the fatal failure is checked here to
        // stop at the first failing sample rate.
        if (HasFatalFailure())
            return;
    }
}

TEST (TailReverb, ResetClearsTheTailAndTinyRatesStayFinite)
{
    TailReverb reverb;
    reverb.setSampleRate (48000.0);
    reverb.setParameters (TindralDSP::TailReverb::chorusTailParameters());
    auto noise = AudioFixtures::makeNoise (2, 4800, 0.8f, 5);
    reverb.processStereo (noise.getWritePointer (0), noise.getWritePointer (1), 4800);

    // After reset, processed silence must come out exactly zero; anything left in the reverb's
    // buffers would show up in it.
    reverb.reset();
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    reverb.processStereo (silence.getWritePointer (0), silence.getWritePointer (1), 4800);
    EXPECT_EQ (silence.getMagnitude (0, 4800), 0.0f);

    // JUCE's reverb sizes filters to 0 samples below about 200 Hz and divides by zero.
    for (double rate : { 100.0, 1.0, 0.0, -5.0 })
    {
        // Every rate here, including zero and a negative one, must leave the reverb giving only
        // finite samples.
        reverb.setSampleRate (rate);
        auto block = AudioFixtures::makeNoise (2, 300, 0.8f, 6);
        reverb.processStereo (block.getWritePointer (0), block.getWritePointer (1), 300);
        EXPECT_TRUE (AudioFixtures::allFinite (block)) << "rate " << rate;
    }
}

TEST (TailReverb, RestartThenSetParametersMatchesANewReverb)
{
    // A new reverb glides from JUCE's defaults to its first parameters; a restarted one must too.
    TailReverb used;
    used.setSampleRate (48000.0);
    used.setParameters (TindralDSP::TailReverb::chorusTailParameters());
    auto history = AudioFixtures::makeNoise (2, 4800, 0.8f, 44);
    used.processStereo (history.getWritePointer (0), history.getWritePointer (1), 4800);
    used.restart();
    used.setParameters (TindralDSP::TailReverb::chorusTailParameters());

    TailReverb fresh;
    fresh.setSampleRate (48000.0);
    fresh.setParameters (TindralDSP::TailReverb::chorusTailParameters());

    // Both reverbs now start from the same point and get the same input, so their outputs must be
    // identical sample for sample.
    const auto input = AudioFixtures::makeNoise (2, 9600, 0.8f, 45);
    auto fromUsed = input;
    auto fromFresh = input;
    used.processStereo (fromUsed.getWritePointer (0), fromUsed.getWritePointer (1), 9600);
    fresh.processStereo (fromFresh.getWritePointer (0), fromFresh.getWritePointer (1), 9600);
    EXPECT_TRUE (AudioFixtures::identical (fromUsed, fromFresh));
}
