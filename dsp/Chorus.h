#pragma once

#include "dsp/Lfo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace TindralDSP
{
/** A multi-voice modulated-delay chorus working in place on a two-channel float block.

    Each channel has its own 0.1 s delay line. The output is the dry input plus (voices - 1) taps
    whose delays sweep between the base delay and base delay + depth along an LFO shape; with
    stereo spread on and 3 or more voices the taps are panned across the channels. The LFO rate
    and the tap gains glide towards their targets by one-pole smoothing at every sample.

    Threads: setSampleRate() allocates and must run before the object reaches the audio thread.
    setParameter() may be called from any thread while process() runs; each setting is stored whole
    and takes effect at the start of the next process() call (settings are read once per block). */
class Chorus
{
public:
    /** Indices understood by setParameter(). */
    enum ParameterIndex
    {
        baseDelayIndex = 0,     // seconds
        depthIndex = 1,         // seconds of delay sweep
        gainIndex = 2,          // tap gain of both channels
        rateIndex = 3,          // LFO rate in Hz
        waveformIndex = 4,      // 1 sine, 2 triangle, 3 square, 4 saw; other codes give the sine
        interpolationIndex = 5, // 2 linear, 3 cubic; other codes silence the taps
        voicesIndex = 6,        // voice count including the dry signal; below 2 passes the input through
        stereoIndex = 7         // non-zero spreads the taps across the channels
    };

    Chorus();
    ~Chorus();

    /** Sizes both delay lines to trunc(0.1 * rate) + 3 samples and clears them; restarts the LFO
        phase and the ring position. Rates below minSampleRate or not finite are ignored; very
        high rates are limited to maxSampleRate. Allocates: never call it on the audio thread. */
    void setSampleRate (double newSampleRate);

    /** Returns to where a new chorus starts after setSampleRate() at the current rate: silent
        delay lines, the ring position and the LFO phase at 0, and the rate and gain glides back at
        their starting values. The settings stay. Allocates nothing; not during process(). */
    void reset() noexcept;

    /** Changes one setting (see ParameterIndex); the integer settings are truncated towards zero.
        Unknown indices and non-finite values are ignored; magnitudes beyond 1e30 are limited to it,
        and the voice count to maxVoices. */
    void setParameter (int index, float value) noexcept;

    /** Processes channels 0 and 1 of the buffer in place over all its samples (channel 0 only if
        the buffer has just one). The two channel counts are not used. Allocates nothing, takes no lock. */
    void process (juce::AudioSampleBuffer& buffer, int numInputChannels, int numOutputChannels) noexcept;

    static constexpr int maxVoices = 5;
    static constexpr int ringGuardSamples = 3;
    static constexpr double minSampleRate = 1.0;
    static constexpr double maxSampleRate = 1536000.0;

private:
    friend struct ChorusTestAccess;

    float shapeValue (int waveformCode, float position) const noexcept;
    void clearHistory() noexcept;

    static constexpr float initialGain = 0.8f;
    static constexpr float initialRateHz = 0.2f;

    std::atomic<float> baseDelay { 0.03f };
    std::atomic<float> depth { 0.02f };
    std::atomic<float> gain[2] { { initialGain }, { initialGain } };
    std::atomic<float> rate { initialRateHz };
    std::atomic<int> waveform { 1 };
    std::atomic<int> interpolation { 2 };
    std::atomic<int> voices { 2 };
    std::atomic<int> stereo { 1 };
    Lfo lfo { 44100.0f };
    float smoothedGain[2] { initialGain, initialGain };
    float smoothedRate = initialRateHz;
    // One ring per channel, with guard samples so that reads never wrap: ring index j lives at
    // j + 1, index 0 repeats ring index delayLength - 1, and the two after the ring repeat 0 and 1.
    juce::AudioSampleBuffer delayLine { 2, 1 + ringGuardSamples };
    int delayLength = 1;
    int writePos = 0;
    float phase = 0.0f;
    double inverseSampleRate = 1.0 / 44100.0;
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chorus)
};
} // namespace TindralDSP
