#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace TindralDSP
{
/** The second stage of the chorus tail: the eight-comb, four-allpass stereo reverb of
    juce::Reverb, computing bit for bit what juce::Reverb::processStereo computes for the same
    parameters, sample rate and input, several times faster (no integer division per filter and
    sample, no call per filter).

    The one difference: below about 200 Hz juce::Reverb sizes some filters to 0 samples and then
    divides by zero; here every filter keeps at least one sample.

    Threads: setParameters(), setSampleRate(), reset() and restart() must not overlap
    processStereo(); setSampleRate() allocates and belongs before the audio thread.
    processStereo() allocates nothing and takes no lock. */
class TailReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    /** The settings the chorus tail runs with: a small, dark, mostly dry room. */
    static Parameters chorusTailParameters() noexcept;

    /** JUCE's default parameters at 44100 Hz, as juce::Reverb starts. */
    TailReverb();

    /** Takes new parameters; the gains and the damping glide to them over 10 ms. */
    void setParameters (const Parameters& newParameters) noexcept;

    const Parameters& getParameters() const noexcept { return parameters; }

    /** Sizes and clears the filters for the rate (non-positive or non-finite rates are ignored)
        and restarts the glides. Allocates. */
    void setSampleRate (double sampleRate);

    /** Clears every filter. */
    void reset() noexcept;

    /** Returns to the state of a new reverb after setSampleRate() at the current rate: every
        filter cleared and JUCE's default parameters in force, with no glide under way. The next
        setParameters() then glides from those defaults exactly as it would on a new reverb.
        Allocates nothing. */
    void restart() noexcept;

    /** Adds the reverb to two channels in place. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    static constexpr int numCombs = 8;
    static constexpr int numAllPasses = 4;

private:
    /** One ring: a comb filter (with its damping state) or an allpass filter. */
    struct Ring
    {
        void setSize (int newSize);
        void clear() noexcept;

        juce::HeapBlock<float> buffer;
        int size = 0;
        int index = 0;
        float last = 0.0f;
    };

    void setDamping (float dampingToUse, float roomSizeToUse) noexcept;
    void runCombs (const float* inputs, const float* damps, const float* feedbacks, float* wetLeft, float* wetRight,
                   int numSamples) noexcept;

    Parameters parameters;
    float gain = 0.015f;
    Ring combs[2][numCombs];
    Ring allPasses[2][numAllPasses];
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TailReverb)
};
} // namespace TindralDSP
