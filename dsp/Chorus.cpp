#include "dsp/Chorus.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define QUILLON_CHORUS_SSE2 1
#else
    #define QUILLON_CHORUS_SSE2 0
#endif

namespace TindralDSP
{
namespace
{
constexpr float smoothingFactor = 0.9f;
constexpr float largestSetting = 1.0e30f;
constexpr int maxTaps = Chorus::maxVoices - 1;
constexpr int chunkFrames = 64;
constexpr double twoPi = 6.283185307179586;

float glide (float current, float target) noexcept
{
    return (current - target) * smoothingFactor + target;
}

float advancePhase (float phase, float rateHz, double inverseRate) noexcept
{
    phase = (float) ((double) phase + (double) rateHz * inverseRate);
    return phase >= 1.0f ? phase - 1.0f : phase;
}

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
    delayLine.setSize (2, delayLength + ringGuardSamples);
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

//==============================================================================
// Every setting is read once per block: a change lands at the next block boundary.
struct Chorus::BlockSettings
{
    float baseDelay, depth, rate;
    float gain[2];
    int waveform, interpolation, voices, stereo;
    int delayLength;
    double sampleRate, inverseSampleRate;
};

// Where one channel pass stands: ring position, LFO phase and the rate glide.
struct Chorus::PassState
{
    int position;
    float phase;
    float rate;
};

// The taps of the current voice count: phase offsets (as the float sum of the offset step) and,
// per channel, the weights and the taps that sound (a weight of exactly 0 skips the tap).
struct Chorus::TapLayout
{
    int count = 0;
    float offsets[maxTaps] {};
    float weights[2][maxTaps] {};
    int active[2][maxTaps] {};
    int numActive[2] {};
};

// Per frame of a chunk: the write position, the LFO phase, and for each tap the ring index of the
// point at or before the read position and the fraction beyond it.
struct Chorus::TapChunk
{
    int positions[chunkFrames];
    float phases[chunkFrames];
    alignas (16) int indices[chunkFrames][maxTaps];
    alignas (16) float fractions[chunkFrames][maxTaps];
};

Chorus::BlockSettings Chorus::loadSettings() const noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return { baseDelay.load (relaxed), depth.load (relaxed), rate.load (relaxed),
             { gain[0].load (relaxed), gain[1].load (relaxed) },
             waveform.load (relaxed), interpolation.load (relaxed), voices.load (relaxed), stereo.load (relaxed),
             delayLength, sampleRate, inverseSampleRate };
}

void Chorus::process (juce::AudioSampleBuffer& buffer, int, int) noexcept
{
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (numChannels < 1 || numSamples < 1)
        return;

    const auto settings = loadSettings();
    const auto layout = makeTapLayout (settings);

    // The result is that of processing the channels one after the other over the whole block:
    // both passes start from the stored ring position and phase, and the rate glide runs on
    // through the second pass. With the glide at rest both passes see the same rates, phases and
    // tap reads, which are then worked out once for both.
    PassState passes[2] { { writePos, phase, smoothedRate }, { writePos, phase, smoothedRate } };
    const bool passesAlike = glide (smoothedRate, settings.rate) == smoothedRate;

    if (numChannels == 2 && ! passesAlike)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            const float next = glide (passes[1].rate, settings.rate);
            if (next == passes[1].rate)
                break; // at rest: every further step gives the same value
            passes[1].rate = next;
        }
    }

    TapChunk taps[2];

    for (int start = 0; start < numSamples; start += chunkFrames)
    {
        const int numFrames = juce::jmin (chunkFrames, numSamples - start);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& chunk = taps[passesAlike ? 0 : channel];

            if (channel == 0 || ! passesAlike)
            {
                preparePass (passes[channel], chunk, numFrames, settings);
                if (layout.count > 0)
                    computeTapReads (chunk, numFrames, layout, settings);
            }
            else
            {
                passes[1] = passes[0];
            }

            float* line = delayLine.getWritePointer (juce::jmin (channel, delayLine.getNumChannels() - 1));
            renderChannel (buffer.getWritePointer (channel) + start, line, chunk, numFrames, channel, layout, settings,
                           smoothedGain[channel]);
        }
    }

    const auto& last = passes[numChannels - 1];
    writePos = last.position;
    phase = last.phase;
    smoothedRate = last.rate;
}

Chorus::TapLayout Chorus::makeTapLayout (const BlockSettings& settings) noexcept
{
    TapLayout layout;
    if (settings.voices < 2)
        return layout;

    layout.count = settings.voices - 1;
    const bool isSpread = settings.stereo != 0 && settings.voices > 2;
    const float phaseStep = 1.0f / (float) (settings.voices - 1);
    float phaseOffset = 0.0f;

    for (int tap = 0; tap < layout.count; ++tap, phaseOffset += phaseStep)
    {
        layout.offsets[tap] = phaseOffset;

        for (int channel = 0; channel < 2; ++channel)
        {
            float weight = 1.0f;
            if (isSpread)
            {
                const float pan = (float) tap / (float) (settings.voices - 2);
                weight = channel == 0 ? pan : 1.0f - pan;
            }

            layout.weights[channel][tap] = weight;
            if (weight != 0.0f)
                layout.active[channel][layout.numActive[channel]++] = tap;
        }
    }

    return layout;
}

void Chorus::preparePass (PassState& pass, TapChunk& taps, int numFrames, const BlockSettings& settings) noexcept
{
    for (int k = 0; k < numFrames; ++k)
    {
        pass.rate = glide (pass.rate, settings.rate);
        taps.positions[k] = pass.position;
        taps.phases[k] = pass.phase;
        pass.position = pass.position + 1 >= settings.delayLength ? 0 : pass.position + 1;
        pass.phase = advancePhase (pass.phase, pass.rate, settings.inverseSampleRate);
    }
}

void Chorus::computeTapReadInGeneral (float localPhase, float offset, int position, const BlockSettings& settings,
                                      int& index, float& fraction) const noexcept
{
    // Phases outside one cycle (from rates no control makes) need the true remainder.
    const float shapePosition = std::fmod (localPhase + offset, 1.0f);
    const float ringLength = (float) settings.delayLength;
    const float delaySeconds = settings.baseDelay + settings.depth * shapeValue (settings.waveform, shapePosition);
    float delaySamples = (float) ((double) delaySeconds * settings.sampleRate);

    if (! (delaySamples >= 0.0f))
        delaySamples = 0.0f;
    else if (delaySamples > ringLength - 1.0f)
        delaySamples = ringLength - 1.0f;

    const float readPosition = std::fmod (((float) position - delaySamples) + ringLength, ringLength);
    const float whole = std::floor (readPosition);
    index = (int) whole;
    fraction = readPosition - whole;
}

#if QUILLON_CHORUS_SSE2
namespace
{
inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

// The shapes for four positions w in [0, 1), with the breakpoints tested in the scalar order.
inline __m128 shapeOf (int waveformCode, __m128 w) noexcept
{
    const auto one = _mm_set1_ps (1.0f);
    const auto half = _mm_set1_ps (0.5f);

    switch (waveformCode)
    {
        case 2:
        {
            const auto two = _mm_set1_ps (2.0f);
            auto s = _mm_mul_ps (two, _mm_sub_ps (w, _mm_set1_ps (0.75f)));
            s = select (_mm_cmplt_ps (w, _mm_set1_ps (0.75f)), _mm_sub_ps (one, _mm_mul_ps (two, _mm_sub_ps (w, _mm_set1_ps (0.25f)))), s);
            return select (_mm_cmplt_ps (w, _mm_set1_ps (0.25f)), _mm_add_ps (_mm_mul_ps (two, w), half), s);
        }
        case 3:
        {
            const auto fifty = _mm_set1_ps (50.0f);
            auto s = _mm_mul_ps (fifty, _mm_sub_ps (w, _mm_set1_ps (0.98f)));
            s = select (_mm_cmplt_ps (w, _mm_set1_ps (0.98f)), _mm_setzero_ps(), s);
            s = select (_mm_cmplt_ps (w, half), _mm_sub_ps (one, _mm_mul_ps (fifty, _mm_sub_ps (w, _mm_set1_ps (0.48f)))), s);
            return select (_mm_cmplt_ps (w, _mm_set1_ps (0.48f)), one, s);
        }
        case 4:
        {
            auto s = _mm_sub_ps (w, half);
            s = select (_mm_cmplt_ps (w, half), _mm_sub_ps (one, _mm_mul_ps (_mm_set1_ps (100.0f), _mm_sub_ps (w, _mm_set1_ps (0.49f)))), s);
            return select (_mm_cmplt_ps (w, _mm_set1_ps (0.49f)), _mm_add_ps (w, half), s);
        }
        default:
        {
            // The angle is formed in double and rounded to float, as in the scalar form.
            const auto scale = _mm_set1_pd (twoPi);
            const auto low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (w), scale));
            const auto high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (w, w)), scale));
            alignas (16) float angles[4];
            _mm_store_ps (angles, _mm_movelh_ps (low, high));
            for (auto& angle : angles)
                angle = std::sin (angle);
            return _mm_add_ps (half, _mm_mul_ps (half, _mm_load_ps (angles)));
        }
    }
}
} // namespace
#endif

void Chorus::computeTapReads (TapChunk& taps, int numFrames, const TapLayout& layout, const BlockSettings& settings) const noexcept
{
#if QUILLON_CHORUS_SSE2
    // All taps of a frame at once. The remainders become exact selects: a phase in [0, 1) plus an
    // offset in [0, 1) lies in [0, 2), and a read position in [1, 2 * length) wraps by at most one length.
    const auto offsets = _mm_loadu_ps (layout.offsets);
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto two = _mm_set1_ps (2.0f);
    const auto ringLength = _mm_set1_ps ((float) settings.delayLength);
    const auto longestDelay = _mm_set1_ps ((float) settings.delayLength - 1.0f);
    const auto baseDelaySeconds = _mm_set1_ps (settings.baseDelay);
    const auto depthSeconds = _mm_set1_ps (settings.depth);
    const auto rateHz = _mm_set1_pd (settings.sampleRate);

    for (int k = 0; k < numFrames; ++k)
    {
        const auto sum = _mm_add_ps (_mm_set1_ps (taps.phases[k]), offsets);
        const auto inRange = _mm_and_ps (_mm_cmpge_ps (sum, zero), _mm_cmplt_ps (sum, two));

        if (_mm_movemask_ps (inRange) != 0xf)
        {
            for (int tap = 0; tap < maxTaps; ++tap)
                computeTapReadInGeneral (taps.phases[k], layout.offsets[tap], taps.positions[k], settings,
                                         taps.indices[k][tap], taps.fractions[k][tap]);
            continue;
        }

        const auto w = select (_mm_cmpge_ps (sum, one), _mm_sub_ps (sum, one), sum);
        const auto delaySeconds = _mm_add_ps (baseDelaySeconds, _mm_mul_ps (depthSeconds, shapeOf (settings.waveform, w)));
        const auto low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (delaySeconds), rateHz));
        const auto high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (delaySeconds, delaySeconds)), rateHz));
        auto delaySamples = _mm_movelh_ps (low, high);

        // Negative and NaN delays read at 0, delays beyond the ring at its far end.
        delaySamples = _mm_and_ps (_mm_cmpge_ps (delaySamples, zero), delaySamples);
        delaySamples = _mm_min_ps (delaySamples, longestDelay);

        const auto unwrapped = _mm_add_ps (_mm_sub_ps (_mm_set1_ps ((float) taps.positions[k]), delaySamples), ringLength);
        const auto readPosition = select (_mm_cmplt_ps (unwrapped, ringLength), unwrapped, _mm_sub_ps (unwrapped, ringLength));
        const auto index = _mm_cvttps_epi32 (readPosition);
        _mm_store_si128 (reinterpret_cast<__m128i*> (taps.indices[k]), index);
        _mm_store_ps (taps.fractions[k], _mm_sub_ps (readPosition, _mm_cvtepi32_ps (index)));
    }
#else
    for (int k = 0; k < numFrames; ++k)
        for (int tap = 0; tap < maxTaps; ++tap)
            computeTapReadInGeneral (taps.phases[k], layout.offsets[tap], taps.positions[k], settings,
                                     taps.indices[k][tap], taps.fractions[k][tap]);
#endif
}

void Chorus::renderChannel (float* samples, float* line, const TapChunk& taps, int numFrames, int channel,
                            const TapLayout& layout, const BlockSettings& settings, float& channelGain) const noexcept
{
    const float targetGain = settings.gain[channel];
    const int numActive = layout.numActive[channel];
    const int* active = layout.active[channel];
    const float* weights = layout.weights[channel];
    const int interpolationCode = settings.interpolation == 2 || settings.interpolation == 3 ? settings.interpolation : 0;

    for (int k = 0; k < numFrames; ++k)
    {
        channelGain = glide (channelGain, targetGain);
        const float x = samples[k];

        if (layout.count > 0)
        {
            alignas (16) float tapValues[maxTaps] {};
            readTaps (line, taps.indices[k], taps.fractions[k], interpolationCode, tapValues);

            float out = x;
            for (int j = 0; j < numActive; ++j)
                out = out + (weights[active[j]] * channelGain) * tapValues[active[j]];
            samples[k] = out;
        }

        writeToRing (line, taps.positions[k], x);
    }
}

void Chorus::readTaps (const float* line, const int* indices, const float* fractions, int interpolationCode,
                       float* tapValues) const noexcept
{
    // Ring index i lives at line[i + 1], with the guards making line[i0 .. i0 + 3] the four points
    // around index i0 without wrapping.
#if QUILLON_CHORUS_SSE2
    if (interpolationCode == 0)
        return;

    auto ym1 = _mm_loadu_ps (line + indices[0]);
    auto y0 = _mm_loadu_ps (line + indices[1]);
    auto y1 = _mm_loadu_ps (line + indices[2]);
    auto y2 = _mm_loadu_ps (line + indices[3]);
    _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);
    const auto f = _mm_load_ps (fractions);

    if (interpolationCode == 2)
    {
        _mm_store_ps (tapValues, _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), f), y0), _mm_mul_ps (f, y1)));
        return;
    }

    const auto halfYm1 = _mm_mul_ps (_mm_set1_ps (0.5f), ym1);
    const auto halfY2 = _mm_mul_ps (_mm_set1_ps (0.5f), y2);
    const auto c1 = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (0.5f), y1), halfYm1);
    const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)), _mm_mul_ps (_mm_set1_ps (2.0f), y1)), halfY2);
    const auto c3 = _mm_add_ps (_mm_sub_ps (_mm_sub_ps (_mm_mul_ps (_mm_set1_ps (1.5f), y0), halfYm1), _mm_mul_ps (_mm_set1_ps (1.5f), y1)), halfY2);
    const auto f2 = _mm_mul_ps (f, f);
    const auto h = _mm_add_ps (y0, _mm_add_ps (_mm_mul_ps (c1, f), _mm_add_ps (_mm_mul_ps (c2, f2), _mm_mul_ps (_mm_mul_ps (c3, f), f2))));
    _mm_store_ps (tapValues, h);
#else
    for (int tap = 0; tap < maxTaps; ++tap)
    {
        const float* points = line + indices[tap];
        const float f = fractions[tap];
        const float ym1 = points[0], y0 = points[1], y1 = points[2], y2 = points[3];

        if (interpolationCode == 2)
        {
            tapValues[tap] = (1.0f - f) * y0 + f * y1;
        }
        else if (interpolationCode == 3)
        {
            const float c1 = 0.5f * y1 - 0.5f * ym1;
            const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
            const float c3 = 1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2;
            const float f2 = f * f;
            tapValues[tap] = y0 + (c1 * f + (c2 * f2 + c3 * f * f2));
        }
    }
#endif
}

void Chorus::writeToRing (float* line, int position, float sample) const noexcept
{
    line[position + 1] = sample;

    if (position == delayLength - 1)
        line[0] = sample;

    if (position < 2)
    {
        line[delayLength + 1 + position] = sample;
        if (delayLength == 1)
            line[delayLength + 2] = sample;
    }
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
            return 0.5f + 0.5f * std::sin ((float) ((double) w * twoPi));
    }
}
} // namespace TindralDSP
