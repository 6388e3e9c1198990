/*
 * Runs a stereo comb-and-allpass reverb over 64-sample chunks. For each chunk, processStereo()
 * sums both inputs scaled by gain and expands the five glides into per-sample arrays. runCombs()
 * then feeds that mono input to eight combs per channel, using SSE2 lanes or scalar code, and the
 * allpasses smooth each channel's sum in series. Finally the wet channels are cross-mixed with the
 * dry signal. setSampleRate() sizes every Ring, and the constructor does this at 44100 Hz before
 * any processing. setParameters() only sets glide targets and gain.
 */
#include "dsp/TailReverb.h"

#include "dsp/VectorInstructions.h"

#include <algorithm>
#include <cmath>

// The vector form relies on JUCE_UNDENORMALISE being the add-and-subtract of 0.1, as it is on
// every processor with SSE2.
#if QUILLON_DSP_SSE2 && ! JUCE_INTEL
    #error "JUCE's undenormalising differs here"
#endif

namespace TindralDSP
{
namespace
{
// The right channel's filters are each stereoSpread samples longer than the left channel's.
constexpr short combTunings[TailReverb::numCombs] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 }; // at 44100 Hz
constexpr short allPassTunings[TailReverb::numAllPasses] = { 556, 441, 341, 225 };
constexpr int stereoSpread = 23;

bool isFrozen (float freezeMode) noexcept
{
    return freezeMode >= 0.5f;
}

inline int nextIndex (int index, int size) noexcept
{
    // index < size always, so this is (index + 1) % size without the division.
    return index + 1 >= size ? 0 : index + 1;
}

/** The next n values of a glide; a glide at rest gives its target every time. */
void glideChunk (juce::SmoothedValue<float>& value, float* values, int n) noexcept
{
    // A glide at rest would return its target from getNextValue() anyway, so filling with the
    // target gives the same values without the per-sample call.
    if (value.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            values[i] = value.getNextValue();
    }
    else
    {
        std::fill (values, values + n, value.getTargetValue());
    }
}

#if ! QUILLON_DSP_SSE2
// One comb alone; the vector form does the same steps four combs at a time.
inline float processComb (float* buffer, int& index, int size, float& last, float input, float damp, float feedbackLevel) noexcept
{
    const float output = buffer[index];
    // A one-pole lowpass on the comb's output: a damp of 0 passes the output straight into the
    // feedback.
    last = (output * (1.0f - damp)) + (last * damp);
    JUCE_UNDENORMALISE (last);

    float temp = input + (last * feedbackLevel);
    JUCE_UNDENORMALISE (temp);
    buffer[index] = temp;
    index = nextIndex (index, size);
    return output;
}
#endif

inline float processAllPass (float* buffer, int& index, int size, float input) noexcept
{
    const float bufferedValue = buffer[index];
    float temp = input + (bufferedValue * 0.5f);
    JUCE_UNDENORMALISE (temp);
    buffer[index] = temp;
    index = nextIndex (index, size);
    // The output is the stored value minus the input, while the ring keeps the input plus half the
    // stored value.
    return bufferedValue - input;
}
} // namespace

void TailReverb::Ring::setSize (int newSize)
{
    // A size of at least 1 keeps buffer[index] valid and lets nextIndex wrap.
    newSize = juce::jmax (1, newSize);

    // When the size is unchanged the buffer is kept without allocating, but it is still cleared
    // below.
    if (newSize != size)
    {
        index = 0;
        buffer.malloc (newSize);
        size = newSize;
    }

    clear();
}

void TailReverb::Ring::clear() noexcept
{
    index = 0;
    last = 0.0f;
    buffer.clear ((size_t) size);
}

TailReverb::Parameters TailReverb::chorusTailParameters() noexcept
{
    Parameters parameters;
    parameters.roomSize = 0.65f;
    parameters.damping = 0.7f;
    parameters.wetLevel = 0.03f;
    parameters.dryLevel = 0.97f;
    parameters.width = 0.3f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

TailReverb::TailReverb()
{
    setParameters (Parameters());
    setSampleRate (44100.0);
}

void TailReverb::setParameters (const Parameters& newParameters) noexcept
{
    // With the chorus-tail settings: wet 0.03 becomes 0.09, wetGain1 = 0.5 × 0.09 × 1.3 = 0.0585,
    // wetGain2 = 0.5 × 0.09 × 0.7 = 0.0315, and dryGain = 1.94.
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;

    const float wet = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue (newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue (0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - newParameters.width));

    // When frozen, no new input reaches the combs, and damping 0 with feedback 1 keeps the rings
    // recirculating as they are.
    gain = isFrozen (newParameters.freezeMode) ? 0.0f : 0.015f;
    parameters = newParameters;

    if (isFrozen (parameters.freezeMode))
        setDamping (0.0f, 1.0f);
    else
        setDamping (parameters.damping * 0.4f, parameters.roomSize * 0.28f + 0.7f);
}

void TailReverb::setDamping (float dampingToUse, float roomSizeToUse) noexcept
{
    damping.setTargetValue (dampingToUse);
    feedback.setTargetValue (roomSizeToUse);
}

void TailReverb::setSampleRate (double sampleRate)
{
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return;

    // The 1e6 limit keeps the products below int overflow: 1e6 × (1617 + 23) = 1.64e9, which is
    // less than 2^31.
    const int intSampleRate = (int) juce::jmin (sampleRate, 1.0e6);

    for (int i = 0; i < numCombs; ++i)
    {
        // Integer division rounds down: at 48000 Hz the first left comb gets 1214 samples and the
        // first right comb 1239.
        combs[0][i].setSize ((intSampleRate * combTunings[i]) / 44100);
        combs[1][i].setSize ((intSampleRate * (combTunings[i] + stereoSpread)) / 44100);
    }

    for (int i = 0; i < numAllPasses; ++i)
    {
        allPasses[0][i].setSize ((intSampleRate * allPassTunings[i]) / 44100);
        allPasses[1][i].setSize ((intSampleRate * (allPassTunings[i] + stereoSpread)) / 44100);
    }

    const double smoothTime = 0.01;
    // reset() sets each glide's step count, 441 steps at 44100 Hz, and jumps it to its target.
    damping.reset (sampleRate, smoothTime);
    feedback.reset (sampleRate, smoothTime);
    dryGain.reset (sampleRate, smoothTime);
    wetGain1.reset (sampleRate, smoothTime);
    wetGain2.reset (sampleRate, smoothTime);
}

void TailReverb::reset() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        for (auto& comb : combs[channel])
            comb.clear();
        for (auto& allPass : allPasses[channel])
            allPass.clear();
    }
}

void TailReverb::restart() noexcept
{
    reset();
    setParameters (Parameters());

    // setParameters() has only set the new targets; moving each current value onto its target
    // leaves no glide under way.
    for (auto* glide : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        glide->setCurrentAndTargetValue (glide->getTargetValue());
}

void TailReverb::processStereo (float* left, float* right, int numSamples) noexcept
{
    // Each filter is a function of its own input sequence, so the work can be regrouped without
    // changing a bit: per chunk, first the glides, then the sixteen combs side by side (their
    // feedback chains overlap), then each allpass over the whole chunk (no chain from one
    // sample's allpass cascade to the next), then the mix.
    constexpr int chunkSamples = 64;
    // Fixed-size stack arrays, so processing allocates nothing.
    float inputs[chunkSamples], damps[chunkSamples], feedbacks[chunkSamples];
    float dryGains[chunkSamples], wetGains1[chunkSamples], wetGains2[chunkSamples];
    float wetLeft[chunkSamples], wetRight[chunkSamples];

    for (int start = 0; start < numSamples; start += chunkSamples)
    {
        // The final chunk may be shorter than 64 samples.
        const int n = juce::jmin (chunkSamples, numSamples - start);
        float* const l = left + start;
        float* const r = right + start;

        // The same mono sum feeds the combs of both channels.
        for (int i = 0; i < n; ++i)
            inputs[i] = (l[i] + r[i]) * gain;

        glideChunk (damping, damps, n);
        glideChunk (feedback, feedbacks, n);
        glideChunk (dryGain, dryGains, n);
        glideChunk (wetGain1, wetGains1, n);
        glideChunk (wetGain2, wetGains2, n);

        runCombs (inputs, damps, feedbacks, wetLeft, wetRight, n);

        for (int channel = 0; channel < 2; ++channel)
        {
            float* const wet = channel == 0 ? wetLeft : wetRight;
            for (auto& allPass : allPasses[channel])
            {
                float* const buffer = allPass.buffer.get();
                const int size = allPass.size;
                // The index is kept in a local during the loop and written back once per chunk.
                int index = allPass.index;

                for (int i = 0; i < n; ++i)
                    wet[i] = processAllPass (buffer, index, size, wet[i]);

                allPass.index = index;
            }
        }

        for (int i = 0; i < n; ++i)
        {
            const float outL = wetLeft[i];
            const float outR = wetRight[i];
            // wetGain2 mixes in the opposite channel; a width of 1 makes it 0, which removes the
            // cross-feed.
            l[i] = outL * wetGains1[i] + outR * wetGains2[i] + l[i] * dryGains[i];
            r[i] = outR * wetGains1[i] + outL * wetGains2[i] + r[i] * dryGains[i];
        }
    }
}

void TailReverb::runCombs (const float* inputs, const float* damps, const float* feedbacks, float* wetLeft, float* wetRight,
                           int numSamples) noexcept
{
    // The ring states live in locals for the chunk, so that they stay in registers instead of
    // being reloaded after every store into a ring.
    float* buffers[2][numCombs];
    int indices[2][numCombs];
    int sizes[2][numCombs];
    float lasts[2][numCombs];

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int j = 0; j < numCombs; ++j)
        {
            buffers[channel][j] = combs[channel][j].buffer.get();
            indices[channel][j] = combs[channel][j].index;
            sizes[channel][j] = combs[channel][j].size;
            lasts[channel][j] = combs[channel][j].last;
        }
    }

#if QUILLON_DSP_SSE2
    // Four combs per vector: the damping and feedback arithmetic of a group runs side by side,
    // lane by lane the same operations as one comb alone; the reads and writes stay scalar.
    __m128 groupLasts[4];
    for (int group = 0; group < 4; ++group)
        groupLasts[group] = _mm_loadu_ps (&lasts[group / 2][(group % 2) * 4]);

    const auto tenth = _mm_set1_ps (0.1f);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto input = _mm_set1_ps (inputs[i]);
        const auto damp = _mm_set1_ps (damps[i]);
        // Computed in scalar form once per sample, exactly as the scalar branch computes it.
        const auto oneMinusDamp = _mm_set1_ps (1.0f - damps[i]);
        const auto feedbackLevel = _mm_set1_ps (feedbacks[i]);
        float sums[2] = { 0, 0 };

        for (int group = 0; group < 4; ++group)
        {
            const int channel = group / 2;
            const int first = (group % 2) * 4;
            float* const* groupBuffers = &buffers[channel][first];
            int* groupIndices = &indices[channel][first];
            const int* groupSizes = &sizes[channel][first];

            alignas (16) float outputs[4];
            for (int lane = 0; lane < 4; ++lane)
                outputs[lane] = groupBuffers[lane][groupIndices[lane]];

            auto last = _mm_add_ps (_mm_mul_ps (_mm_load_ps (outputs), oneMinusDamp), _mm_mul_ps (groupLasts[group], damp));
            // Adding and then subtracting 0.1 rounds any tiny value to exactly 0.
            last = _mm_sub_ps (_mm_add_ps (last, tenth), tenth);
            groupLasts[group] = last;
            auto temp = _mm_add_ps (input, _mm_mul_ps (last, feedbackLevel));
            temp = _mm_sub_ps (_mm_add_ps (temp, tenth), tenth);

            alignas (16) float temps[4];
            _mm_store_ps (temps, temp);

            for (int lane = 0; lane < 4; ++lane)
            {
                groupBuffers[lane][groupIndices[lane]] = temps[lane];
                groupIndices[lane] = nextIndex (groupIndices[lane], groupSizes[lane]);
                // The lanes add in comb order 0 to 7 for each channel, the same order of additions
                // as the scalar loop, so the sums match bit for bit.
                sums[channel] += outputs[lane];
            }
        }

        wetLeft[i] = sums[0];
        wetRight[i] = sums[1];
    }

    // The damping states go back into lasts so that the shared write-back below stores them.
    for (int group = 0; group < 4; ++group)
        _mm_storeu_ps (&lasts[group / 2][(group % 2) * 4], groupLasts[group]);
#else
    for (int i = 0; i < numSamples; ++i)
    {
        float outL = 0, outR = 0;

        for (int j = 0; j < numCombs; ++j)
        {
            outL += processComb (buffers[0][j], indices[0][j], sizes[0][j], lasts[0][j], inputs[i], damps[i], feedbacks[i]);
            outR += processComb (buffers[1][j], indices[1][j], sizes[1][j], lasts[1][j], inputs[i], damps[i], feedbacks[i]);
        }

        wetLeft[i] = outL;
        wetRight[i] = outR;
    }
#endif

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int j = 0; j < numCombs; ++j)
        {
            // Only the index and last change during processing; buffers and sizes stay as they
            // are.
            combs[channel][j].index = indices[channel][j];
            combs[channel][j].last = lasts[channel][j];
        }
    }
}
} // namespace TindralDSP
