#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Small signal makers and readers shared by the audio tests. */
namespace AudioFixtures
{
/** numChannels x numSamples of silence with a 1.0 at sample 0 of every channel. */
juce::AudioBuffer<float> makeImpulse (int numChannels, int numSamples);

/** A sine of the given frequency and peak amplitude on every channel. */
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, double sampleRate,
                                   double frequencyHz, float amplitude);

/** Uniform white noise in [-amplitude, amplitude], reproducible from the seed. */
juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float amplitude, juce::int64 seed);

/** Index of the first sample whose magnitude exceeds the threshold, or -1. */
int firstIndexAbove (const juce::AudioBuffer<float>& buffer, int channel, float threshold);

/** True when every sample of every channel is finite. */
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** True when both buffers have the same shape and bit-identical samples. */
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Calls process (slice) on consecutive slices of the buffer, cut at the given sizes, cycled
    until the buffer is used up. Sizes of 0 make empty slices; at least one size must be positive. */
template <typename Process>
void processInSlices (juce::AudioBuffer<float>& buffer, const std::vector<int>& sliceSizes, Process&& process)
{
    int start = 0;
    for (size_t k = 0; start < buffer.getNumSamples(); k = (k + 1) % sliceSizes.size())
    {
        const int length = juce::jmin (sliceSizes[k], buffer.getNumSamples() - start);
        juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        process (slice);
        start += length;
    }
}
} // namespace AudioFixtures
