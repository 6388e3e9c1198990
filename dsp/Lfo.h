#pragma once

#include "dsp/DspUtils.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace TindralDSP
{
/** A wavetable low-frequency oscillator: six single-cycle tables of 256 points plus a guard point
    (0 sine, 1 triangle, 2 saw, 3 square, 4 two-step random, 5 constant -1) and the per-sample
    increments for its rate. It holds tables and increments only; nothing here advances a phase.
    All work happens at construction and in fillTable(), never on the audio thread. */
class Lfo
{
public:
    static constexpr int tableSize = 256;
    static constexpr int numTables = 6;

    /** Fills tables 0 to 4 for the given sample rate (Hz) and a rate of 1 Hz. */
    explicit Lfo (float sampleRate);
    virtual ~Lfo();

    /** Stores the sample rate and recomputes the three increments for the current rate. */
    void setSampleRate (double rate);

    /** Refills one table: 0 sine, 1 triangle, 2 saw, 3 square, 4 random (two new levels),
        99 the constant table 5. Any other type does nothing. */
    void fillTable (int type);

private:
    friend struct LfoTestAccess;

    void fillSine();
    void fillTriangle();
    void fillSaw();
    void fillSquare();
    void fillRandom();
    void fillConstant();

    float incrementScale = 226800.0f;
    float appliedRate = 1.0f;
    float sampleRate;
    float tableIncrement;
    float increment600;
    float increment226800;
    float tables[numTables][tableSize + 1] = {};
    float lfoRate = 1.0f;
    DspUtils dspUtils;
    std::unique_ptr<juce::Random> random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lfo)
};
} // namespace TindralDSP
