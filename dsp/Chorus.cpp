#include "dsp/Chorus.h"

#include "dsp/BlockSine.h"
#include "dsp/VectorInstructions.h"

#include <cmath>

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
float shapeAt (int waveformCode, float w) noexcept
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
    inverseSampleRate = 1.0 / sampleRate;

    // A position kept from a longer ring could lie outside this one.
    clearHistory();
}

void Chorus::reset() noexcept
{
    clearHistory();
    smoothedGain[0] = smoothedGain[1] = initialGain;
    smoothedRate = initialRateHz;
}

void Chorus::clearHistory() noexcept
{
    delayLine.clear();
    writePos = 0;
    phase = 0.0f;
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
namespace
{
// Every setting is read once per block: a change lands at the next block boundary.
struct BlockSettings
{
    float baseDelay, depth, rate;
    float gain[2];
    int waveform, interpolation, voices, stereo;
    int delayLength;
    double sampleRate, inverseSampleRate;
};

// Where one channel pass stands: ring position, LFO phase and the rate glide.
struct PassState
{
    int position;
    float phase;
    float rate;
};

// The taps of the current voice count: phase offsets (as the float sum of the offset step) and,
// per channel, the weights and the taps that sound (a weight of exactly 0 skips the tap).
struct TapLayout
{
    int count = 0;
    alignas (16) float offsets[maxTaps] {};
    alignas (16) float weights[2][maxTaps] {};
    int active[2][maxTaps] {};
    int numActive[2] {};
};

// Per frame of a chunk: the write position, the LFO phase, and for each tap the ring index of the
// point at or before the read position and the fraction beyond it.
struct TapChunk
{
    int positions[chunkFrames];
    float phases[chunkFrames];
    alignas (16) int indices[chunkFrames][maxTaps];
    alignas (16) float fractions[chunkFrames][maxTaps];
};

TapLayout makeTapLayout (const BlockSettings& settings) noexcept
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

// One tap of one frame in the general form: any phase, any offset.
void computeTapReadInGeneral (float localPhase, float offset, int position, const BlockSettings& settings,
                              int& index, float& fraction) noexcept
{
    // Phases outside one cycle (from rates no control makes) need the true remainder.
    const float shapePosition = std::fmod (localPhase + offset, 1.0f);
    const float ringLength = (float) settings.delayLength;
    const float delaySeconds = settings.baseDelay + settings.depth * shapeAt (settings.waveform, shapePosition);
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

#if QUILLON_DSP_SSE2
inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

// The triangle, square and saw for four positions w in [0, 1), with the breakpoints tested in the
// scalar order.
template <int waveformCode>
inline __m128 shapeOf (__m128 w) noexcept
{
    const auto one = _mm_set1_ps (1.0f);
    const auto half = _mm_set1_ps (0.5f);

    if constexpr (waveformCode == 2)
    {
        const auto two = _mm_set1_ps (2.0f);
        auto s = _mm_mul_ps (two, _mm_sub_ps (w, _mm_set1_ps (0.75f)));
        s = select (_mm_cmplt_ps (w, _mm_set1_ps (0.75f)), _mm_sub_ps (one, _mm_mul_ps (two, _mm_sub_ps (w, _mm_set1_ps (0.25f)))), s);
        return select (_mm_cmplt_ps (w, _mm_set1_ps (0.25f)), _mm_add_ps (_mm_mul_ps (two, w), half), s);
    }
    else if constexpr (waveformCode == 3)
    {
        const auto fifty = _mm_set1_ps (50.0f);
        auto s = _mm_mul_ps (fifty, _mm_sub_ps (w, _mm_set1_ps (0.98f)));
        s = select (_mm_cmplt_ps (w, _mm_set1_ps (0.98f)), _mm_setzero_ps(), s);
        s = select (_mm_cmplt_ps (w, half), _mm_sub_ps (one, _mm_mul_ps (fifty, _mm_sub_ps (w, _mm_set1_ps (0.48f)))), s);
        return select (_mm_cmplt_ps (w, _mm_set1_ps (0.48f)), one, s);
    }
    else
    {
        static_assert (waveformCode == 4, "the sine goes through sineAngles and BlockSine");
        auto s = _mm_sub_ps (w, half);
        s = select (_mm_cmplt_ps (w, half), _mm_sub_ps (one, _mm_mul_ps (_mm_set1_ps (100.0f), _mm_sub_ps (w, _mm_set1_ps (0.49f)))), s);
        return select (_mm_cmplt_ps (w, _mm_set1_ps (0.49f)), _mm_add_ps (w, half), s);
    }
}

// The sine's angles for four positions w, formed in double and rounded to float as in the scalar form.
inline __m128 sineAngles (__m128 w) noexcept
{
    const auto scale = _mm_set1_pd (twoPi);
    const auto low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (w), scale));
    const auto high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (w, w)), scale));
    return _mm_movelh_ps (low, high);
}
#endif

/** Runs the rate glide, the ring position and the phase of numPasses passes (each into its own
    chunk) over a chunk, and works out where every tap of every frame reads. The glide and the
    phase are one long chain of dependent steps per pass; the chains of two passes are independent,
    so they are stepped side by side, frame by frame, to overlap their latencies. */
template <int waveformCode, int numPasses>
void computeTapReads (PassState* passes, TapChunk* taps, int numFrames, const TapLayout& layout,
                      const BlockSettings& settings) noexcept
{
    const auto startFrame = [passes, &settings, taps] (int p, int k) {
        auto& pass = passes[p];
        pass.rate = glide (pass.rate, settings.rate);
        taps[p].positions[k] = pass.position;
        taps[p].phases[k] = pass.phase;
    };

    const auto advance = [passes, &settings] (int p) {
        auto& pass = passes[p];
        pass.position = pass.position + 1 >= settings.delayLength ? 0 : pass.position + 1;
        pass.phase = advancePhase (pass.phase, pass.rate, settings.inverseSampleRate);
    };

    const auto computeInGeneral = [&] (int p, int k) {
        auto& chunk = taps[p];
        for (int tap = 0; tap < maxTaps; ++tap)
            computeTapReadInGeneral (chunk.phases[k], layout.offsets[tap], chunk.positions[k], settings,
                                     chunk.indices[k][tap], chunk.fractions[k][tap]);
    };

    if (layout.count == 0)
    {
        for (int k = 0; k < numFrames; ++k)
        {
            for (int p = 0; p < numPasses; ++p)
            {
                startFrame (p, k);
                advance (p);
            }
        }
        return;
    }

#if QUILLON_DSP_SSE2
    // All taps of a frame at once. The remainders become exact selects: a phase in [0, 1) plus an
    // offset in [0, 1) lies in [0, 2), and a clamped read position in [1, 2 * length) wraps by at
    // most one length. Frames whose phase lies outside one cycle take the general form.
    const auto offsets = _mm_load_ps (layout.offsets);
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto two = _mm_set1_ps (2.0f);
    const auto ringLength = _mm_set1_ps ((float) settings.delayLength);
    const auto longestDelay = _mm_set1_ps ((float) settings.delayLength - 1.0f);
    const auto baseDelaySeconds = _mm_set1_ps (settings.baseDelay);
    const auto depthSeconds = _mm_set1_ps (settings.depth);
    const auto rateHz = _mm_set1_pd (settings.sampleRate);

    // From the shape values of frame k of pass p to its ring indices and fractions.
    const auto finishFrame = [&] (int p, int k, __m128 shape) {
        auto& chunk = taps[p];
        const auto delaySeconds = _mm_add_ps (baseDelaySeconds, _mm_mul_ps (depthSeconds, shape));
        const auto low = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (delaySeconds), rateHz));
        const auto high = _mm_cvtpd_ps (_mm_mul_pd (_mm_cvtps_pd (_mm_movehl_ps (delaySeconds, delaySeconds)), rateHz));
        auto delaySamples = _mm_movelh_ps (low, high);

        // Negative and NaN delays read at 0, delays beyond the ring at its far end.
        delaySamples = _mm_and_ps (_mm_cmpge_ps (delaySamples, zero), delaySamples);
        delaySamples = _mm_min_ps (delaySamples, longestDelay);

        const auto unwrapped = _mm_add_ps (_mm_sub_ps (_mm_set1_ps ((float) chunk.positions[k]), delaySamples), ringLength);
        const auto readPosition = select (_mm_cmplt_ps (unwrapped, ringLength), unwrapped, _mm_sub_ps (unwrapped, ringLength));
        const auto index = _mm_cvttps_epi32 (readPosition);
        _mm_store_si128 (reinterpret_cast<__m128i*> (chunk.indices[k]), index);
        _mm_store_ps (chunk.fractions[k], _mm_sub_ps (readPosition, _mm_cvtepi32_ps (index)));
    };

    // The positions of frame k within one cycle, or false if a tap's phase lies outside [0, 2).
    const auto positionsInCycle = [&] (int p, int k, __m128& w) {
        const auto sum = _mm_add_ps (_mm_set1_ps (taps[p].phases[k]), offsets);
        const auto inRange = _mm_and_ps (_mm_cmpge_ps (sum, zero), _mm_cmplt_ps (sum, two));
        w = select (_mm_cmpge_ps (sum, one), _mm_sub_ps (sum, one), sum);
        return _mm_movemask_ps (inRange) == 0xf;
    };

    if constexpr (waveformCode == 1)
    {
        // The sines of the whole chunk in one go, between the phase chain and the tap reads, so
        // that they are worked out several at a time rather than by one library call per tap.
        alignas (16) float sines[numPasses][chunkFrames][maxTaps];
        bool isInCycle[numPasses][chunkFrames];

        for (int k = 0; k < numFrames; ++k)
        {
            for (int p = 0; p < numPasses; ++p)
            {
                startFrame (p, k);
                __m128 w;
                isInCycle[p][k] = positionsInCycle (p, k, w);
                _mm_store_ps (sines[p][k], isInCycle[p][k] ? sineAngles (w) : zero);
                advance (p);
            }
        }

        const auto half = _mm_set1_ps (0.5f);
        for (int p = 0; p < numPasses; ++p)
        {
            BlockSine::compute (sines[p][0], sines[p][0], numFrames * maxTaps);

            for (int k = 0; k < numFrames; ++k)
            {
                if (isInCycle[p][k])
                    finishFrame (p, k, _mm_add_ps (half, _mm_mul_ps (half, _mm_load_ps (sines[p][k]))));
                else
                    computeInGeneral (p, k);
            }
        }
    }
    else
    {
        for (int k = 0; k < numFrames; ++k)
        {
            for (int p = 0; p < numPasses; ++p)
            {
                startFrame (p, k);
                __m128 w;
                if (positionsInCycle (p, k, w))
                    finishFrame (p, k, shapeOf<waveformCode> (w));
                else
                    computeInGeneral (p, k);
                advance (p);
            }
        }
    }
#else
    for (int k = 0; k < numFrames; ++k)
    {
        for (int p = 0; p < numPasses; ++p)
        {
            startFrame (p, k);
            computeInGeneral (p, k);
            advance (p);
        }
    }
#endif
}

template <int numPasses>
void computeTapReadsOfShape (PassState* passes, TapChunk* taps, int numFrames, const TapLayout& layout,
                             const BlockSettings& settings) noexcept
{
    switch (settings.waveform)
    {
        case 2: computeTapReads<2, numPasses> (passes, taps, numFrames, layout, settings); break;
        case 3: computeTapReads<3, numPasses> (passes, taps, numFrames, layout, settings); break;
        case 4: computeTapReads<4, numPasses> (passes, taps, numFrames, layout, settings); break;
        default: computeTapReads<1, numPasses> (passes, taps, numFrames, layout, settings); break;
    }
}

/** Ring index j lives at line[j + 1]; line[0] repeats index length - 1 and the two samples after
    the ring repeat indices 0 and 1, so line[i .. i + 3] are the four points around index i. */
inline void writeToRing (float* line, int length, int position, float sample) noexcept
{
    line[position + 1] = sample;

    if (position == length - 1)
        line[0] = sample;

    if (position < 2)
    {
        line[length + 1 + position] = sample;
        if (length == 1)
            line[length + 2] = sample;
    }
}

#if QUILLON_DSP_SSE2
/** The tap values of one frame, one per lane: linear (2), cubic (3) or silent (0) reads. */
template <int interpolationCode>
inline __m128 readTaps (const float* line, const int* indices, const float* fractions) noexcept
{
    if constexpr (interpolationCode == 0)
    {
        return _mm_setzero_ps();
    }
    else
    {
        auto ym1 = _mm_loadu_ps (line + indices[0]);
        auto y0 = _mm_loadu_ps (line + indices[1]);
        auto y1 = _mm_loadu_ps (line + indices[2]);
        auto y2 = _mm_loadu_ps (line + indices[3]);
        _MM_TRANSPOSE4_PS (ym1, y0, y1, y2);
        const auto f = _mm_load_ps (fractions);

        if constexpr (interpolationCode == 2)
        {
            return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), f), y0), _mm_mul_ps (f, y1));
        }
        else
        {
            // Catmull-Rom, term by term in the scalar order.
            const auto halfYm1 = _mm_mul_ps (_mm_set1_ps (0.5f), ym1);
            const auto halfY2 = _mm_mul_ps (_mm_set1_ps (0.5f), y2);
            const auto c1 = _mm_sub_ps (_mm_mul_ps (_mm_set1_ps (0.5f), y1), halfYm1);
            const auto c2 = _mm_sub_ps (_mm_add_ps (_mm_sub_ps (ym1, _mm_mul_ps (_mm_set1_ps (2.5f), y0)), _mm_mul_ps (_mm_set1_ps (2.0f), y1)), halfY2);
            const auto c3 = _mm_add_ps (_mm_sub_ps (_mm_sub_ps (_mm_mul_ps (_mm_set1_ps (1.5f), y0), halfYm1), _mm_mul_ps (_mm_set1_ps (1.5f), y1)), halfY2);
            const auto f2 = _mm_mul_ps (f, f);
            return _mm_add_ps (y0, _mm_add_ps (_mm_mul_ps (c1, f), _mm_add_ps (_mm_mul_ps (c2, f2), _mm_mul_ps (_mm_mul_ps (c3, f), f2))));
        }
    }
}
#else
/** The tap values of one frame: linear (2), cubic (3) or silent (0) reads of every tap. */
template <int interpolationCode>
inline void readTaps (const float* line, const int* indices, const float* fractions, float* tapValues) noexcept
{
    for (int tap = 0; tap < maxTaps; ++tap)
    {
        const float* points = line + indices[tap];
        const float f = fractions[tap];
        const float ym1 = points[0], y0 = points[1], y1 = points[2], y2 = points[3];

        if constexpr (interpolationCode == 2)
        {
            tapValues[tap] = (1.0f - f) * y0 + f * y1;
        }
        else if constexpr (interpolationCode == 3)
        {
            const float c1 = 0.5f * y1 - 0.5f * ym1;
            const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
            const float c3 = 1.5f * y0 - 0.5f * ym1 - 1.5f * y1 + 0.5f * y2;
            const float f2 = f * f;
            tapValues[tap] = y0 + (c1 * f + (c2 * f2 + c3 * f * f2));
        }
        else
        {
            tapValues[tap] = 0.0f;
        }
    }
}
#endif

/** One channel over a chunk: its gain glide, the dry sample plus the weighted taps in tap order,
    and the dry sample into its ring. While the gain is at rest (a further glide step would leave
    it unchanged) the per-sample glide is left out. */
template <int interpolationCode, bool gainGlides>
void renderChannel (float* samples, float* line, int length, const TapChunk& taps, int numFrames, int channel,
                    const TapLayout& layout, float& gain, float targetGain) noexcept
{
    const int numActive = layout.numActive[channel];
    const int* active = layout.active[channel];
    const float* weights = layout.weights[channel];
#if QUILLON_DSP_SSE2
    const auto weightVector = _mm_load_ps (weights);
    const int firstActive = numActive > 0 ? active[0] : 0;
    jassert (numActive == 0 || active[numActive - 1] == firstActive + numActive - 1);
#endif

    for (int k = 0; k < numFrames; ++k)
    {
        if constexpr (gainGlides)
            gain = glide (gain, targetGain);

        const float x = samples[k];

        if (layout.count > 0)
        {
#if QUILLON_DSP_SSE2
            // The sounding taps are consecutive lanes (a zero weight only ever falls on the first
            // or the last tap); they are added to the dry sample one by one, in tap order, without
            // leaving the registers.
            auto products = _mm_mul_ps (_mm_mul_ps (weightVector, _mm_set1_ps (gain)),
                                        readTaps<interpolationCode> (line, taps.indices[k], taps.fractions[k]));
            if (firstActive == 1)
                products = _mm_castsi128_ps (_mm_srli_si128 (_mm_castps_si128 (products), 4));

            auto out = _mm_add_ss (_mm_set_ss (x), products);
            if (numActive > 1)
                out = _mm_add_ss (out, _mm_shuffle_ps (products, products, _MM_SHUFFLE (1, 1, 1, 1)));
            if (numActive > 2)
                out = _mm_add_ss (out, _mm_movehl_ps (products, products));
            if (numActive > 3)
                out = _mm_add_ss (out, _mm_shuffle_ps (products, products, _MM_SHUFFLE (3, 3, 3, 3)));
            samples[k] = _mm_cvtss_f32 (out);
#else
            float tapValues[maxTaps];
            readTaps<interpolationCode> (line, taps.indices[k], taps.fractions[k], tapValues);

            float out = x;
            for (int j = 0; j < numActive; ++j)
                out = out + (weights[active[j]] * gain) * tapValues[active[j]];
            samples[k] = out;
#endif
        }

        writeToRing (line, length, taps.positions[k], x);
    }
}

template <int interpolationCode>
void renderChannelWithGain (float* samples, float* line, int length, const TapChunk& taps, int numFrames, int channel,
                            const TapLayout& layout, float& gain, float targetGain) noexcept
{
    if (glide (gain, targetGain) == gain)
        renderChannel<interpolationCode, false> (samples, line, length, taps, numFrames, channel, layout, gain, targetGain);
    else
        renderChannel<interpolationCode, true> (samples, line, length, taps, numFrames, channel, layout, gain, targetGain);
}
} // namespace

void Chorus::process (juce::AudioSampleBuffer& buffer, int, int) noexcept
{
    const int numChannels = juce::jmin (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();

    if (numChannels < 1 || numSamples < 1)
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    const BlockSettings settings {
        baseDelay.load (relaxed),
        depth.load (relaxed),
        rate.load (relaxed),
        { gain[0].load (relaxed), gain[1].load (relaxed) },
        waveform.load (relaxed),
        interpolation.load (relaxed),
        voices.load (relaxed),
        stereo.load (relaxed),
        delayLength,
        sampleRate,
        inverseSampleRate,
    };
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
    const int ringLength = delayLength;

    for (int start = 0; start < numSamples; start += chunkFrames)
    {
        const int numFrames = juce::jmin (chunkFrames, numSamples - start);

        // Both passes' tap reads before either channel is rendered: the taps do not depend on the
        // audio, and the two passes' chains overlap when stepped together.
        if (numChannels == 2 && ! passesAlike)
        {
            computeTapReadsOfShape<2> (passes, taps, numFrames, layout, settings);
        }
        else
        {
            computeTapReadsOfShape<1> (passes, taps, numFrames, layout, settings);
            passes[1] = passes[0];
        }

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& chunk = taps[passesAlike ? 0 : channel];

            float* samples = buffer.getWritePointer (channel) + start;
            float* line = delayLine.getWritePointer (juce::jmin (channel, delayLine.getNumChannels() - 1));
            auto& channelGain = smoothedGain[channel];
            const float target = settings.gain[channel];

            switch (settings.interpolation)
            {
                case 2: renderChannelWithGain<2> (samples, line, ringLength, chunk, numFrames, channel, layout, channelGain, target); break;
                case 3: renderChannelWithGain<3> (samples, line, ringLength, chunk, numFrames, channel, layout, channelGain, target); break;
                default: renderChannelWithGain<0> (samples, line, ringLength, chunk, numFrames, channel, layout, channelGain, target); break;
            }
        }
    }

    const auto& last = passes[numChannels - 1];
    writePos = last.position;
    phase = last.phase;
    smoothedRate = last.rate;
}

float Chorus::shapeValue (int waveformCode, float w) const noexcept
{
    return shapeAt (waveformCode, w);
}
} // namespace TindralDSP
