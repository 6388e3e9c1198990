/*
 * Builds deterministic test signals into fresh AudioBuffers and inspects buffers sample by sample.
 * Each maker writes every sample of every channel, so callers never see undefined contents.
 */
#include "tests/support/AudioFixtures.h"

#include <cmath>
#include <cstring>

namespace AudioFixtures
{
juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // A new AudioBuffer's contents are undefined, so it is cleared before the impulse is set.
    buffer.clear();
    // The numSamples check stops a write to sample 0 of an empty buffer.
    for (int channel = 0; channel < numChannels && numSamples > 0; ++channel)
        buffer.setSample (channel, 0, 1.0f);
    return buffer;
}

juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate,
                                   double frequencyHz, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // Phase is computed from the index each time rather than accumulated, so it never drifts.
        // At a 48000 Hz rate, a 12000 Hz sine gives 0, A, 0, -A up to rounding.
        const auto value = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate);
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, i, value);
    }
    return buffer;
}

juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // One generator feeds the channels in turn, so the channels differ from each other while the
    // whole buffer repeats for the same seed. nextFloat in [0, 1) maps to [-amplitude, amplitude).
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

int firstIndexAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold)
{
    // Comparison is strict and on the magnitude, so a sample exactly at the threshold does not
    // count, while a negative sample beyond it does.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > threshold)
            return i;
    return -1;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Compares bit patterns, so 0.0 and -0.0 differ, while two NaNs with the same bits match.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace AudioFixtures
