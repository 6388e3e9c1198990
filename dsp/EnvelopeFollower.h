#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace TindralDSP
{
/** Follows the peak level of channels 0 and 1 of a float block with separate attack and release
    times, without changing the block. The times are counted at a fixed 44100 samples per second
    whatever rate the host runs at. The envelope is a linear amplitude from 0 to 2.

    Threads: process() runs on the audio thread; setAttack()/setRelease() may run on another
    thread at the same time; getLevelDb() and getMeanLevel() may be read from any thread. */
class EnvelopeFollower
{
public:
    /** Starts with zero envelopes and coefficients for a 50 ms attack and a 20 ms release. */
    EnvelopeFollower();
    ~EnvelopeFollower() = default;

    /** Attack time in milliseconds (0 jumps to a rising input at once); recomputes both coefficients.
        Negative times count as 0; non-finite times are ignored. */
    void setAttack (float milliseconds) noexcept;

    /** Release time in milliseconds; recomputes both coefficients. Same limits as setAttack(). */
    void setRelease (float milliseconds) noexcept;

    /** Drops both envelopes to silence, as a new follower starts; the times stay. */
    void reset() noexcept;

    /** Updates the envelopes from channels 0 and 1 (only those present) over every sample. */
    void process (const juce::AudioSampleBuffer& buffer) noexcept;

    /** Level of channel 0 or 1 in decibels, +3 dB offset included: from -97 (silence, or any other
        channel number) up to about 9.02 at the ceiling. */
    float getLevelDb (int channel) const noexcept;

    /** Mean of the two channel envelopes, linear. */
    float getMeanLevel() const noexcept;

    static constexpr float silenceDb = -97.0f;

private:
    friend struct EnvelopeFollowerTestAccess;

    void updateCoefficients() noexcept;
    float coefficientFor (float milliseconds) const noexcept;

    float sampleRate = 44100.0f;
    float ceiling = 2.0f;
    std::atomic<float> attackCoef { 0.0f };
    std::atomic<float> releaseCoef { 0.0f };
    std::atomic<float> envelope[2] { { 0.0f }, { 0.0f } };
    std::atomic<float> attackMs { 50.0f };
    std::atomic<float> releaseMs { 20.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeFollower)
};
} // namespace TindralDSP
