#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Reference
{
/** The chorus arithmetic in its plain, literal form: every setting read at every sample and tap,
    two remainders per tap, one sine per tap, modulo on every ring index. It is the yardstick that
    the shipped TindralDSP::Chorus must match and the baseline of the DSP benchmarks; it is not
    built into the plug-in.

    Same settings, indices, limits and fault guards as TindralDSP::Chorus; no threading support. */
class ReferenceChorus
{
public:
    ReferenceChorus();

    /** Sizes both delay lines to trunc(0.1 * rate) + 3 samples, clears them and restarts the
        ring position and the phase. Rates below 1 Hz or not finite are ignored. */
    void setSampleRate (double newSampleRate);

    /** The settings of TindralDSP::Chorus::ParameterIndex, with the same truncations and limits. */
    void setParameter (int index, float value) noexcept;

    /** Channels 0 and 1 in place (channel 0 only for a one-channel buffer). */
    void process (juce::AudioSampleBuffer& buffer) noexcept;

    int getWritePosition() const noexcept { return writePos; }
    float getPhase() const noexcept { return phase; }
    float getSmoothedRate() const noexcept { return smoothedRate; }

private:
    void processChannel (float* samples, int numSamples, int channel, int& position, float& localPhase) noexcept;
    float readTap (const float* line, int position, float shape, int interpolationCode) const noexcept;
    static float shapeValue (int waveformCode, float position) noexcept;
    float readDelayLine (const float* line, int interpolationCode, float readPosition) const noexcept;

    float baseDelay = 0.03f;
    float depth = 0.02f;
    float gain[2] { 0.8f, 0.8f };
    float rate = 0.2f;
    int waveform = 1;
    int interpolation = 2;
    int voices = 2;
    int stereo = 1;
    float smoothedGain[2] { 0.8f, 0.8f };
    float smoothedRate = 0.2f;
    juce::AudioSampleBuffer delayLine { 2, 1 };
    int delayLength = 1;
    int writePos = 0;
    float phase = 0.0f;
    double inverseSampleRate = 1.0 / 44100.0;
    double sampleRate = 44100.0;
};
} // namespace Reference
