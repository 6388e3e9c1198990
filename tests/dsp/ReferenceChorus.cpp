/*
 * Implements Reference::ReferenceChorus, a per-sample chorus in which each of at most two channels
 * is written into its own ring, while up to four taps, spread evenly in LFO phase, are read back
 * and added to the dry sample. setSampleRate sizes the rings and restarts the write position and
 * phase. setParameter stores a finite, clamped setting by index. process runs each channel from
 * the same saved position and phase and keeps what the last channel reached. Rate and per-channel
 * gain glide toward their settings by a factor of 0.9 each sample; readTap turns a waveform value
 * into a delay in samples, and readDelayLine interpolates it linearly or cubically.
 */
#include "tests/dsp/ReferenceChorus.h"

#include <cmath>

namespace Reference
{
namespace
{
// Share of the distance to the target that the rate and gain glides keep each sample.
constexpr float smoothingFactor = 0.9f;
constexpr float largestSetting = 1.0e30f;
constexpr int maxVoices = 5;
// Upper bound applied to the rate in setSampleRate, which also bounds the ring length.
constexpr double maxSampleRate = 1536000.0;

// Clamping to ±1e9 before the cast keeps the value inside int's range, where float-to-int
// conversion is defined; the cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
int truncateSetting (float value) noexcept
{
    return (int) juce::jlimit (-1.0e9f, 1.0e9f, value);
}
} // namespace

ReferenceChorus::ReferenceChorus()
{
    delayLine.clear();
}

void ReferenceChorus::setSampleRate (double newSampleRate)
{
    // Rates below 1 Hz and NaN or infinite rates leave the ring and state as they were; NaN fails
    // the >= test.
    if (! (newSampleRate >= 1.0 && std::isfinite (newSampleRate)))
        return;

    sampleRate = juce::jmin (newSampleRate, maxSampleRate);
    // The ring holds 0.1 s plus 3 samples: at 44100 Hz, trunc (0.1f as double * 44100 =
    // 4410.0000657) = 4410, plus 3 gives 4413.
    delayLength = (int) std::trunc ((double) 0.1f * sampleRate) + 3;
    delayLine.setSize (2, delayLength);
    // Resizing makes the old positions meaningless, so the ring is cleared and the write position
    // and phase restart at 0.
    delayLine.clear();
    writePos = 0;
    phase = 0.0f;
    inverseSampleRate = 1.0 / sampleRate;
}

void ReferenceChorus::setParameter (int index, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    const float limited = juce::jlimit (-largestSetting, largestSetting, value);

    switch (index)
    {
        case 0: baseDelay = limited; break;
        case 1: depth = limited; break;
        case 2: gain[0] = gain[1] = limited; break;
        case 3: rate = limited; break;
        // The code settings take the raw value, because truncateSetting clamps on its own.
        case 4: waveform = truncateSetting (value); break;
        case 5: interpolation = truncateSetting (value); break;
        // Capped at 5 voices, that is at most four taps; values below 2 mean no taps at all.
        case 6: voices = juce::jmin (maxVoices, truncateSetting (value)); break;
        case 7: stereo = truncateSetting (value); break;
        default: break;
    }
}

void ReferenceChorus::process (juce::AudioSampleBuffer& buffer) noexcept
{
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    // Every channel starts from the saved writePos and phase, so both channels read at the same
    // ring offsets and LFO phase; only the state after the last channel is kept, and with no
    // channels the saved values are written back unchanged.
    int reachedWritePos = writePos;
    float reachedPhase = phase;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        reachedWritePos = writePos;
        reachedPhase = phase;
        processChannel (buffer.getWritePointer (channel), numSamples, channel, reachedWritePos, reachedPhase);
    }

    writePos = reachedWritePos;
    phase = reachedPhase;
}

void ReferenceChorus::processChannel (float* samples, int numSamples, int channel, int& position, float& localPhase) noexcept
{
    // Takes this channel's ring, or the last ring if there are fewer rings than channels.
    float* line = delayLine.getWritePointer (juce::jmin (channel, delayLine.getNumChannels() - 1));

    for (int k = 0; k < numSamples; ++k)
    {
        smoothedRate = (smoothedRate - rate) * smoothingFactor + rate;
        smoothedGain[channel] = (smoothedGain[channel] - gain[channel]) * smoothingFactor + gain[channel];

        const float x = samples[k];
        float out = x;

        // Below two voices no tap is read and the sample passes through, though it is still
        // written into the ring.
        if (voices >= 2)
        {
            // voices - 1 taps sit at phase offsets k / (voices - 1); 5 voices give taps at 0,
            // 0.25, 0.5 and 0.75.
            const float phaseStep = 1.0f / (float) (voices - 1);
            float phaseOffset = 0.0f;

            for (int tap = 0; tap < voices - 1; ++tap, phaseOffset += phaseStep)
            {
                float weight = 1.0f;

                // In stereo with more than two voices, tap t gets pan t / (voices - 2) on channel
                // 0 and 1 - pan on channel 1: with 5 voices the left weights are 0, 1/3, 2/3 and
                // 1, and a weight of 0 skips the tap.
                if (stereo != 0 && voices > 2)
                {
                    const float pan = (float) tap / (float) (voices - 2);
                    weight = channel == 0 ? pan : 1.0f - pan;
                }

                if (weight == 0.0f)
                    continue;

                // fmod wraps the offset phase back into 0 to 1.
                const float shapePosition = std::fmod (localPhase + phaseOffset, 1.0f);
                const float tapValue = readTap (line, position, shapeValue (waveform, shapePosition), interpolation);
                out = out + (weight * smoothedGain[channel]) * tapValue;
            }

            samples[k] = out;
        }

        // The ring stores the dry input, not the mixed output, so taps never feed back into later
        // taps.
        line[position] = x;

        if (++position >= delayLength)
            position = 0;

        // Phase advances by smoothedRate / sampleRate each sample, worked in double; 1 Hz at 44100
        // Hz adds about 2.27e-5.
        localPhase = (float) ((double) localPhase + (double) smoothedRate * inverseSampleRate);

        if (localPhase >= 1.0f)
            localPhase -= 1.0f;
    }
}

float ReferenceChorus::readTap (const float* line, int position, float shape, int interpolationCode) const noexcept
{
    const float ringLength = (float) delayLength;
    // The delay is baseDelay + depth * shape seconds: 0.01 + 0.005 * 0.5 at 44100 Hz gives 551.25
    // samples.
    const float delaySeconds = baseDelay + depth * shape;
    float delaySamples = (float) ((double) delaySeconds * sampleRate);

    // The negated test also sends NaN to 0; larger values are held to ringLength - 1.
    if (! (delaySamples >= 0.0f))
        delaySamples = 0.0f;
    else if (delaySamples > ringLength - 1.0f)
        delaySamples = ringLength - 1.0f;

    // Adding ringLength keeps the fmod argument non-negative: position 10, delay 551.25 and ring
    // 4413 give 3871.75.
    const float readPosition = std::fmod (((float) position - delaySamples) + ringLength, ringLength);
    return readDelayLine (line, interpolationCode, readPosition);
}

// Maps phase w in 0 to 1 onto 0 to 1: code 2 is a triangle that starts at 0.5, code 3 a square
// with linear edges 0.02 wide, code 4 a ramp from 0.5 with a fall 0.01 wide, and any other code a
// sine centred on 0.5.
float ReferenceChorus::shapeValue (int waveformCode, float w) noexcept
{
    switch (waveformCode)
    {
        case 2:
            if (w < 0.25f)
                return 2.0f * w + 0.5f;
            if (w < 0.75f)
                return 1.0f - 2.0f * (w - 0.25f);
            return 2.0f * (w - 0.75f);

        case 3:
            if (w < 0.48f)
                return 1.0f;
            if (w < 0.5f)
                return 1.0f - 50.0f * (w - 0.48f);
            if (w < 0.98f)
                return 0.0f;
            return 50.0f * (w - 0.98f);

        case 4:
            if (w < 0.49f)
                return w + 0.5f;
            if (w < 0.5f)
                return 1.0f - 100.0f * (w - 0.49f);
            return w - 0.5f;

        default:
            return 0.5f + 0.5f * std::sin ((float) ((double) w * 6.283185307179586));
    }
}

// Code 2 blends the sample at floor(readPosition) with the next one; code 3 is a Catmull-Rom cubic
// over one point before and two after, with every index wrapped by the ring length; at f = 0 both
// return line[i0], and any other code returns 0, so its taps add nothing.
float ReferenceChorus::readDelayLine (const float* line, int interpolationCode, float readPosition) const noexcept
{
    const int length = delayLength;
    const float whole = std::floor (readPosition);
    const int i0 = (int) whole;
    const float f = readPosition - whole;

    if (interpolationCode == 2)
        return (1.0f - f) * line[i0] + f * line[(i0 + 1) % length];

    if (interpolationCode == 3)
    {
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
} // namespace Reference
