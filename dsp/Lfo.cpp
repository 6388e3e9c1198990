/*
 * Builds six single-cycle lookup tables of 256 points each, plus a guard point, and the per-sample
 * increments for the current rate. The constructor fills tables 0 to 3 directly and table 4
 * through fillTable(); table 5 keeps its zeros until type 99 is requested. setSampleRate() scales
 * the rate-to-sample-rate ratio by 256, 600 and incrementScale to produce the three increments.
 */
#include "dsp/Lfo.h"

#include <cmath>

namespace TindralDSP
{
Lfo::Lfo (float newSampleRate)
    : sampleRate (newSampleRate),
      random (std::make_unique<juce::Random> (juce::Time::currentTimeMillis()))
{
    fillSine();
    fillTriangle();
    fillSaw();
    fillSquare();
    fillTable (4);

    incrementScale = 226800.0f;
    appliedRate = 1.0f;
    // At 44100 Hz and 1 Hz this is about 0.0058 points per sample, so one 256-point cycle takes
    // one second.
    tableIncrement = 256.0f / sampleRate;
    increment600 = 600.0f / sampleRate;
    increment226800 = 226800.0f / sampleRate;
    lfoRate = 1.0f;
}

Lfo::~Lfo() = default;

void Lfo::setSampleRate (double rate)
{
    sampleRate = (float) rate;
    appliedRate = lfoRate;
    // At 48000 Hz and 1 Hz the ratio is about 0.0000208, which gives a tableIncrement of about
    // 0.00533.
    const float ratio = lfoRate / sampleRate;
    tableIncrement = 256.0f * ratio;
    increment600 = 600.0f * ratio;
    increment226800 = ratio * incrementScale;
}

void Lfo::fillTable (int type)
{
    switch (type)
    {
        case 0: fillSine(); break;
        case 1: fillTriangle(); break;
        case 2: fillSaw(); break;
        case 3: fillSquare(); break;
        case 4: fillRandom(); break;
        case 99: fillConstant(); break;
        default: break;
    }
}

void Lfo::fillSine()
{
    // 2 pi formed in single precision, as the table was always built.
    const float twoPi = std::atan (1.0f) * 4.0f * 2.0f;

    for (int i = 0; i < tableSize; ++i)
        tables[0][i] = std::sin ((float) i * 0.00390625f * twoPi);

    // The guard point holds the value of a full cycle, which is point 0 up to rounding.
    tables[0][tableSize] = std::sin (twoPi);
}

void Lfo::fillTriangle()
{
    for (int i = 0; i < tableSize; ++i)
    {
        const float x = (float) i;

        // The four 64-point quarters give point 64 = 1, point 128 = 0, point 192 = -1, rising back
        // towards 0.
        if (i < 64)
            tables[1][i] = x / 64.0f;
        else if (i < 128)
            tables[1][i] = (128.0f - x) / 64.0f;
        else if (i < 192)
            tables[1][i] = -(x - 128.0f) / 64.0f;
        else
            tables[1][i] = (x - 256.0f) / 64.0f;
    }

    tables[1][tableSize] = 0.0f;
}

void Lfo::fillSaw()
{
    for (int i = 0; i < tableSize; ++i)
        tables[2][i] = 2.0f * ((float) i / 255.0f) - 1.0f;

    tables[2][tableSize] = 0.0f;
}

void Lfo::fillSquare()
{
    for (int i = 0; i < tableSize; ++i)
        tables[3][i] = i < 128 ? 1.0f : -1.0f;

    tables[3][tableSize] = 0.0f;
}

void Lfo::fillRandom()
{
    // Creates the generator, seeded from the clock, if it does not exist yet.
    if (random == nullptr)
        random = std::make_unique<juce::Random> (juce::Time::currentTimeMillis());

    // Each draw in 0..1 is mapped to a level in -1..1; the first level fills the first half and
    // the second level fills the second half and the guard point.
    const float firstLevel = dspUtils.map (0.0f, 1.0f, -1.0f, 1.0f, random->nextFloat());
    const float secondLevel = dspUtils.map (0.0f, 1.0f, -1.0f, 1.0f, random->nextFloat());

    for (int i = 0; i < tableSize; ++i)
        tables[4][i] = i < 128 ? firstLevel : secondLevel;

    tables[4][tableSize] = secondLevel;
}

void Lfo::fillConstant()
{
    // Covers all 257 points, the guard point included.
    for (auto& point : tables[5])
        point = -1.0f;
}
} // namespace TindralDSP
