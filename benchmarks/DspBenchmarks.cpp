#include "dsp/Chorus.h"
#include "dsp/EnvelopeFollower.h"
#include "dsp/FeedbackDelay.h"
#include "dsp/TailReverb.h"
#include "tests/dsp/ReferenceChorus.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSamples = 512;
constexpr int numChannels = 2;

// Noise long enough that no branch predictor learns it: 64 different blocks, used in turn.
constexpr int noiseBlocks = 64;

juce::AudioBuffer<float> makeNoise()
{
    juce::Random random (1234);
    juce::AudioBuffer<float> noise (numChannels, blockSamples * noiseBlocks);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
    return noise;
}

// Reports the time per sample of one channel: the block's samples times its channels.
void countChannelSamples (benchmark::State& state)
{
    state.counters["per_channel_sample"] = benchmark::Counter ((double) state.iterations() * blockSamples * numChannels,
                                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every iteration processes a fresh copy of the next noise block, so the level never builds up.
template <typename Process>
void runOnBlocks (benchmark::State& state, Process&& process)
{
    const auto input = makeNoise();
    juce::AudioBuffer<float> block (numChannels, blockSamples);
    int next = 0;

    const auto copyNextBlock = [&] {
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::copy (block.getWritePointer (channel),
                                               input.getReadPointer (channel, next * blockSamples), blockSamples);
        next = (next + 1) % noiseBlocks;
    };

    for (int warmUp = 0; warmUp < 200; ++warmUp)
    {
        copyNextBlock();
        process (block);
    }

    for (auto _ : state)
    {
        copyNextBlock();
        process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    countChannelSamples (state);
}

template <typename Effect>
void setUpChorus (Effect& effect, const benchmark::State& state)
{
    effect.setSampleRate (sampleRate);
    effect.setParameter (TindralDSP::Chorus::voicesIndex, (float) state.range (0));
    effect.setParameter (TindralDSP::Chorus::interpolationIndex, (float) state.range (1));
    effect.setParameter (TindralDSP::Chorus::waveformIndex, (float) state.range (2));
    effect.setParameter (TindralDSP::Chorus::stereoIndex, 1.0f);
}

// The shipped chorus.
void chorus (benchmark::State& state)
{
    TindralDSP::Chorus effect;
    setUpChorus (effect, state);
    runOnBlocks (state, [&] (auto& block) { effect.process (block, numChannels, numChannels); });
}

// The same arithmetic in its literal form (two remainders and a sine per tap, modulo per ring index).
void chorusLiteral (benchmark::State& state)
{
    Reference::ReferenceChorus effect;
    setUpChorus (effect, state);
    runOnBlocks (state, [&] (auto& block) { effect.process (block); });
}

// The shipped chorus with its rate target moved every block, as the envelope modulation does:
// the rate glide never settles.
void chorusModulated (benchmark::State& state)
{
    TindralDSP::Chorus effect;
    setUpChorus (effect, state);
    int block = 0;
    runOnBlocks (state, [&] (auto& buffer) {
        effect.setParameter (TindralDSP::Chorus::rateIndex, 0.5f + 0.01f * (float) (++block % 64));
        effect.process (buffer, numChannels, numChannels);
    });
}

void feedbackDelay (benchmark::State& state)
{
    TindralDSP::FeedbackDelay effect;
    effect.setSampleRate (sampleRate);
    effect.setParameter (TindralDSP::FeedbackDelay::timeIndex, 0.01f);
    effect.setParameter (TindralDSP::FeedbackDelay::feedbackIndex, 0.42f);
    effect.setParameter (TindralDSP::FeedbackDelay::dryGainIndex, 0.7f);
    effect.setParameter (TindralDSP::FeedbackDelay::wetGainIndex, 0.2f);

    runOnBlocks (state, [&] (auto& block) { effect.process (block, numChannels, numChannels); });
}

// The tail's reverb as the processor runs it, and JUCE's reverb that it matches bit for bit.
template <typename Reverb>
void reverbOfTail (benchmark::State& state)
{
    Reverb reverb;
    reverb.setSampleRate (sampleRate);
    reverb.setParameters (TindralDSP::TailReverb::chorusTailParameters());
    runOnBlocks (state, [&] (auto& block) { reverb.processStereo (block.getWritePointer (0), block.getWritePointer (1), blockSamples); });
}

void tailReverb (benchmark::State& state)
{
    reverbOfTail<TindralDSP::TailReverb> (state);
}

void juceReverb (benchmark::State& state)
{
    reverbOfTail<juce::Reverb> (state);
}

void envelopeFollower (benchmark::State& state)
{
    TindralDSP::EnvelopeFollower follower;
    follower.setAttack (300.0f);
    follower.setRelease (500.0f);

    runOnBlocks (state, [&] (auto& block) { follower.process (block); });
}
} // namespace

// Arguments: voices (2 to 5), interpolation (2 linear, 3 cubic), shape (1 sine, 2 triangle, 3 square, 4 saw).
BENCHMARK (chorus)
    ->ArgNames ({ "voices", "interpolation", "shape" })
    ->ArgsProduct ({ { 2, 3, 4, 5 }, { 2, 3 }, { 1, 2, 3, 4 } });
BENCHMARK (chorusLiteral)
    ->ArgNames ({ "voices", "interpolation", "shape" })
    ->ArgsProduct ({ { 2, 3, 4, 5 }, { 2, 3 }, { 1, 2, 3, 4 } });
BENCHMARK (chorusModulated)
    ->ArgNames ({ "voices", "interpolation", "shape" })
    ->ArgsProduct ({ { 4, 5 }, { 3 }, { 1 } });
BENCHMARK (feedbackDelay);
BENCHMARK (envelopeFollower);
BENCHMARK (tailReverb);
BENCHMARK (juceReverb);

BENCHMARK_MAIN();
