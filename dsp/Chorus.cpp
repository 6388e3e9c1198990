#include "dsp/Chorus.h"

#include <cmath>

namespace TindralDSP
{
namespace
{
constexpr float smoothingFactor = 0.9f;
constexpr float largestSetting = 1.0e30f;

// Integer settings arrive as floats; anything beyond this magnitude is just another unknown code,
// and limiting it first keeps the conversion to int defined.
int truncateSetting (float value) noexcept
{
    return (int) juce::jlimit (-1.0e9f, 1.0e9f, value);
}
} // namespace

Chorus::Chorus()
{
    delayLine.clear();
    lfo.setSampleRate (44100.0);
}

Chorus::~Chorus() = default;

void Chorus::setSampleRate (double newSampleRate)
{
    // Below 1 Hz the phase step (rate / sample rate) could overflow; such rates are host faults.
    if (! (newSampleRate >= minSampleRate && std::isfinite (newSampleRate)))
        return;

    sampleRate = juce::jmin (newSampleRate, maxSampleRate);

    // 0.1 s measured with the single-precision 0.1, plus room for the interpolation's neighbours.
    delayLength = (int) std::trunc ((double) 0.1f * sampleRate) + 3;
    delayLine.setSize (2, delayLength);
    delayLine.clear();

    // A position kept from a longer ring could lie outside this one.
    writePos = 0;
    phase = 0.0f;
    inverseSampleRate = 1.0 / sampleRate;
}

void Chorus::setParameter (int index, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    constexpr auto relaxed = std::memory_order_relaxed;

    // Far beyond any sensible setting, yet small enough that no sum or glide step can overflow
    // into an infinity (and from there into a NaN phase that would stick).
    const float limited = juce::jlimit (-largestSetting, largestSetting, value);

    switch (index)
    {
        case baseDelayIndex: baseDelay.store (limited, relaxed); break;
        case depthIndex: depth.store (limited, relaxed); break;
        case gainIndex:
            gain[0].store (limited, relaxed);
            gain[1].store (limited, relaxed);
            break;
        case rateIndex: rate.store (limited, relaxed); break;
        case waveformIndex: waveform.store (truncateSetting (value), relaxed); break;
        case interpolationIndex: interpolation.store (truncateSetting (value), relaxed); break;
        case voicesIndex: voices.store (juce::jmin (maxVoices, truncateSetting (value)), relaxed); break;
        case stereoIndex: stereo.store (truncateSetting (value), relaxed); break;
        default: break;
    }
}

void Chorus::process (juce::AudioSampleBuffer& buffer, int, int) noexcept
{
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    int reachedWritePos = writePos;
    float reachedPhase = phase;

    // Channel by channel: each pass starts from the stored ring position and phase, and the
    // last pass's end state is kept. The rate smoothing runs on through both passes.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        reachedWritePos = writePos;
        reachedPhase = phase;
        processChannel (buffer.getWritePointer (channel), numSamples, channel, reachedWritePos, reachedPhase);
    }

    writePos = reachedWritePos;
    phase = reachedPhase;
}

void Chorus::processChannel (float* samples, int numSamples, int channel, int& position, float& localPhase) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    float* line = delayLine.getWritePointer (juce::jmin (channel, delayLine.getNumChannels() - 1));

    for (int k = 0; k < numSamples; ++k)
    {
        const float targetRate = rate.load (relaxed);
        const float targetGain = gain[channel].load (relaxed);
        smoothedRate = (smoothedRate - targetRate) * smoothingFactor + targetRate;
        smoothedGain[channel] = (smoothedGain[channel] - targetGain) * smoothingFactor + targetGain;

        const float x = samples[k];
        float out = x;
        const int voiceCount = voices.load (relaxed);

        if (voiceCount >= 2)
        {
            const bool isSpread = stereo.load (relaxed) != 0 && voiceCount > 2;
            const int waveformCode = waveform.load (relaxed);
            const int interpolationCode = interpolation.load (relaxed);
            const float phaseStep = 1.0f / (float) (voiceCount - 1);
            float phaseOffset = 0.0f;

            for (int tap = 0; tap < voiceCount - 1; ++tap, phaseOffset += phaseStep)
            {
                float weight = 1.0f;

                if (isSpread)
                {
                    const float pan = (float) tap / (float) (voiceCount - 2);
                    weight = channel == 0 ? pan : 1.0f - pan;
                }

                if (weight == 0.0f)
                    continue;

                const float shapePosition = std::fmod (localPhase + phaseOffset, 1.0f);
                const float tapValue = readTap (line, position, shapeValue (waveformCode, shapePosition), interpolationCode);
                out = out + (weight * smoothedGain[channel]) * tapValue;
            }

            samples[k] = out;
        }

        line[position] = x;

        if (++position >= delayLength)
            position = 0;

        localPhase = (float) ((double) localPhase + (double) smoothedRate * inverseSampleRate);

        if (localPhase >= 1.0f)
            localPhase -= 1.0f;
    }
}

float Chorus::readTap (const float* line, int position, float shape, int interpolationCode) const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const float ringLength = (float) delayLength;
    const float delaySeconds = baseDelay.load (relaxed) + depth.load (relaxed) * shape;
    float delaySamples = (float) ((double) delaySeconds * sampleRate);

    // Keeps any setting (negative, huge, NaN) inside the ring; the normal range never comes near
    // these limits.
    if (! (delaySamples >= 0.0f))
        delaySamples = 0.0f;
    else if (delaySamples > ringLength - 1.0f)
        delaySamples = ringLength - 1.0f;

    // Read before this sample is written, so a delay of d samples reads the input of d samples ago.
    const float readPosition = std::fmod (((float) position - delaySamples) + ringLength, ringLength);
    return readDelayLine (line, interpolationCode, readPosition);
}

float Chorus::shapeValue (int waveformCode, float w) const noexcept
{
    switch (waveformCode)
    {
        case 2: // triangle
            if (w < 0.25f)
                return 2.0f * w + 0.5f;
            if (w < 0.75f)
                return 1.0f - 2.0f * (w - 0.25f);
            return 2.0f * (w - 0.75f);

        case 3: // square with short ramps
            if (w < 0.48f)
                return 1.0f;
            if (w < 0.5f)
                return 1.0f - 50.0f * (w - 0.48f);
            if (w < 0.98f)
                return 0.0f;
            return 50.0f * (w - 0.98f);

        case 4: // rising saw with a short fall
            if (w < 0.49f)
                return w + 0.5f;
            if (w < 0.5f)
                return 1.0f - 100.0f * (w - 0.49f);
            return w - 0.5f;

        default: // sine
            return 0.5f + 0.5f * std::sin ((float) ((double) w * 6.283185307179586));
    }
}

float Chorus::readDelayLine (const float* line, int interpolationCode, float readPosition) const noexcept
{
    const int length = delayLength;
    const float whole = std::floor (readPosition);
    const int i0 = (int) whole;
    const float f = readPosition - whole;

    if (interpolationCode == 2)
        return (1.0f - f) * line[i0] + f * line[(i0 + 1) % length];

    if (interpolationCode == 3)
    {
        // Catmull-Rom spline through the two neighbours on each side.
        const float ym1 = line[(length + i0 - 1) % length];
        const float y0 = line[i0];
        const float y1 = line[(i0 + 1) % length];
        const float y2 = line[((i0 + 1) % length + 1) % length];
        const float c1 = 0.5f * y1 - 0.5f * ym1;
        const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
        const float c3 = 1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2;
        const float f2 = f * f;
        return y0 + (c1 * f + (c2 * f2 + c3 * f * f2));
    }

    return 0.0f;
}
} // namespace TindralDSP
