/*
 * Runs an in-place stereo delay in which each channel reads from its own ring the sample written
 * time × rate samples earlier, mixes it with the input, and writes the input plus the fed-back
 * delayed sample back. setSampleRate() sizes the rings and then calls reset(), which clears them
 * and derives readPos from writePos and the time. setParameter() derives readPos again whenever
 * the time changes. process() runs every channel from the same saved positions and then stores the
 * positions reached, so both rings advance in step.
 */
#include "dsp/FeedbackDelay.h"

#include <cmath>

namespace TindralDSP
{
FeedbackDelay::FeedbackDelay()
{
    line.clear();
}

void FeedbackDelay::setParameter (int index, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    switch (index)
    {
        case timeIndex:
            // A value of 0.25 gives 2 s, which at 44100 Hz puts readPos 88200 samples behind
            // writePos.
            time = juce::jlimit (0.01f, 8.0f, dspUtils.map (0.0f, 1.0f, 0.0f, 8.0f, value));
            updateReadPosition();
            break;
        case feedbackIndex: feedback = value; break;
        case dryGainIndex: dryGain = value; break;
        case wetGainIndex: wetGain = value; break;
        default: break;
    }
}

void FeedbackDelay::setSampleRate (double rate)
{
    // Only the ring size and the time scale depend on the rate; absurd rates are pulled into range.
    sampleRate = std::isfinite (rate) ? juce::jlimit (0.0, maxSampleRate, rate) : 0.0;
    // At 44100 Hz the ring holds 352800 samples; a rate of 0 leaves a one-sample ring.
    const double lengthInSamples = std::trunc (8.0 * sampleRate);
    length = lengthInSamples > 0.0 ? (int) lengthInSamples : 1;

    line.setSize (2, length);

    // A position kept from a larger ring could lie outside this one.
    reset();
}

void FeedbackDelay::reset() noexcept
{
    line.clear();
    writePos = 0;
    updateReadPosition();
}

void FeedbackDelay::updateReadPosition() noexcept
{
    // The time is at most 8 s, so the ring position computed here is never negative.
    const double position = std::trunc ((double) length + ((double) writePos - (double) time * sampleRate));
    // Adding length keeps the sum non-negative before the modulo. At 44100 Hz with writePos 0 and
    // 0.35 s: 352800 - 15435 = 337365. At 8 s the result equals writePos, and because the read
    // comes before the write, the delay is the whole ring.
    readPos = (int) position % length;
}

void FeedbackDelay::process (juce::AudioSampleBuffer& buffer, int numInputChannels, int numOutputChannels) noexcept
{
    // An input count of 0 falls back to the output count.
    const int requestedChannels = numInputChannels > 0 ? numInputChannels : numOutputChannels;
    const int numChannels = juce::jmin (requestedChannels, buffer.getNumChannels());

    if (numChannels <= 0)
        return;

    const int numSamples = buffer.getNumSamples();
    int channelReadPos = readPos;
    int channelWritePos = writePos;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = buffer.getWritePointer (channel);
        float* ring = line.getWritePointer (juce::jmin (channel, line.getNumChannels() - 1));
        // Each channel starts from the block's starting positions, so every ring advances by the
        // same amount.
        channelReadPos = readPos;
        channelWritePos = writePos;

        for (int i = 0; i < numSamples; ++i)
        {
            const float in = samples[i];
            // The read happens before the write, so a shared position still yields the old sample.
            const float delayed = ring[channelReadPos];
            const float out = wetGain * delayed + dryGain * in;
            ring[channelWritePos] = delayed * feedback + in;

            if (++channelReadPos >= length)
                channelReadPos = 0;

            if (++channelWritePos >= length)
                channelWritePos = 0;

            samples[i] = out;
        }
    }

    // After the loop these are the last channel's positions, which are the same as every other
    // channel's.
    readPos = channelReadPos;
    writePos = channelWritePos;
}
} // namespace TindralDSP
