/*
 * Implements the mix, copy and range map declared in DspUtils.h; each loop stops at the shorter of
 * the two buffers, so no sample past either end is touched.
 */
#include "dsp/DspUtils.h"

namespace TindralDSP
{
void DspUtils::mixBuffers (juce::AudioSampleBuffer& dest, juce::AudioSampleBuffer& source,
                           float destGain, float sourceGain) const noexcept
{
    // Callers pass stereo buffers of equal length; the limits only keep a bad call inside memory.
    const int numChannels = juce::jmin (2, dest.getNumChannels(), source.getNumChannels());
    const int numSamples = juce::jmin (dest.getNumSamples(), source.getNumSamples());

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* destSamples = dest.getWritePointer (channel);
        const float* sourceSamples = source.getWritePointer (channel);

        // Example: with destGain 0.5 and sourceGain 0.5, a dest sample of 1.0 and a source sample
        // of 0.0 give 0.5; with destGain 0 and sourceGain 1, source is copied over dest.
        for (int i = 0; i < numSamples; ++i)
            destSamples[i] = sourceSamples[i] * sourceGain + destSamples[i] * destGain;
    }
}

void DspUtils::copyFirstChannel (juce::AudioSampleBuffer& dest, juce::AudioSampleBuffer& source) const noexcept
{
    // If either buffer has no channels, dest is left unchanged.
    if (dest.getNumChannels() < 1 || source.getNumChannels() < 1)
        return;

    const int numSamples = juce::jmin (dest.getNumSamples(), source.getNumSamples());
    float* destSamples = dest.getWritePointer (0);
    const float* sourceSamples = source.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
        destSamples[i] = sourceSamples[i];
}

float DspUtils::map (float sourceMin, float sourceMax, float targetMin, float targetMax, float value) const noexcept
{
    // Example: map (0, 1, 20, 200, 0.5) gives a span of 180, so the result is 0.5 * 180 + 20 =
    // 110.
    const float span = (targetMax - targetMin) / (sourceMax - sourceMin);
    return (value - sourceMin) * span + targetMin;
}
} // namespace TindralDSP
