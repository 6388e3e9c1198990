#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace TindralDSP
{
/** Stateless helpers shared by the audio path and the GUI: a two-buffer stereo mix, a first-channel
    copy and a linear range map. Holds no data, so any thread may use its own instance freely. */
class DspUtils
{
public:
    DspUtils() = default;
    ~DspUtils() = default;

    /** dest[ch][i] = source[ch][i] * sourceGain + dest[ch][i] * destGain, for channels 0 and 1 and
        every sample of dest. Other channels are left alone. Channels or samples missing from either
        buffer are skipped rather than read. Allocates nothing; audio-thread safe. */
    void mixBuffers (juce::AudioSampleBuffer& dest, juce::AudioSampleBuffer& source,
                     float destGain, float sourceGain) const noexcept;

    /** Copies as many samples as dest holds from channel 0 of source into channel 0 of dest
        (fewer if source is shorter). The other channels of dest are untouched. */
    void copyFirstChannel (juce::AudioSampleBuffer& dest, juce::AudioSampleBuffer& source) const noexcept;

    /** Maps value linearly from [sourceMin, sourceMax] onto [targetMin, targetMax], without clamping
        (values outside the source range are extrapolated; reversed ranges work). sourceMin must
        differ from sourceMax, otherwise the result is an infinity or a NaN. */
    float map (float sourceMin, float sourceMax, float targetMin, float targetMax, float value) const noexcept;
};
} // namespace TindralDSP
