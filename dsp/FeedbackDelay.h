#pragma once

#include "dsp/DspUtils.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace TindralDSP
{
/** A stereo feedback delay with an 8-second ring per channel, working in place.

    Threads: configure it (setSampleRate, setParameter) before it reaches the audio thread;
    process() then allocates nothing and takes no lock. */
class FeedbackDelay
{
public:
    /** Indices understood by setParameter(). */
    enum ParameterIndex
    {
        timeIndex = 0,     // normalised time: 8 * value seconds, limited to 0.01 .. 8 s
        feedbackIndex = 1, // share of the delayed signal written back into the ring
        dryGainIndex = 2,  // gain of the input in the output
        wetGainIndex = 3   // gain of the delayed signal in the output
    };

    FeedbackDelay();
    ~FeedbackDelay() = default;

    /** Changes one setting (see ParameterIndex). Unknown indices and non-finite values are ignored. */
    void setParameter (int index, float value) noexcept;

    /** Sizes both rings to trunc(8 * rate) samples (1 when that is not positive) and clears them;
        restarts the ring position. Negative or non-finite rates count as 0; rates above maxSampleRate
        are limited to it. Allocates: never call it on the audio thread. */
    void setSampleRate (double rate);

    /** Silences both rings and restarts the ring position, as setSampleRate() leaves them; the
        settings and the ring size stay. Allocates nothing; not during process(). */
    void reset() noexcept;

    /** Runs the delay in place on the first numInputChannels channels, or the first numOutputChannels
        when numInputChannels is not positive (never more than the buffer holds). */
    void process (juce::AudioSampleBuffer& buffer, int numInputChannels, int numOutputChannels) noexcept;

    static constexpr double maxSampleRate = 1536000.0;

private:
    friend struct FeedbackDelayTestAccess;

    void updateReadPosition() noexcept;

    float time = 0.35f;
    float dryGain = 1.0f;
    float wetGain = 0.5f;
    float feedback = 0.2f;
    juce::AudioSampleBuffer line { 2, 1 };
    int length = 1;
    int readPos = 0;
    int writePos = 0;
    double sampleRate = 44100.0;
    DspUtils dspUtils;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FeedbackDelay)
};
} // namespace TindralDSP
