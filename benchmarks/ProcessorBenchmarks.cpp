#include "processor/LumoChorusAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSamples = 512;

std::unique_ptr<LumoChorusAudioProcessor> makeProcessor (bool heaviest)
{
    auto processor = std::make_unique<LumoChorusAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSamples);
    processor->prepareToPlay (sampleRate, blockSamples);

    if (heaviest)
    {
        processor->chorusVoices->setValue (1.0f);
        processor->chorusInterpolation->setValue (1.0f);
        processor->chorusTail->setValue (1.0f);
        processor->envelopeSwitch->setValue (1.0f);
    }
    return processor;
}

juce::AudioBuffer<float> makeNoise (int numSamples, float amplitude)
{
    juce::Random random (99);
    juce::AudioBuffer<float> noise (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return noise;
}

/** Seconds of CPU per second of audio and its inverse, the real-time factor on one core. */
void reportRealTime (benchmark::State& state)
{
    const double audioSeconds = (double) state.iterations() * blockSamples / sampleRate;
    state.counters["audio_s_per_s"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
}

// The whole plug-in on 512-sample stereo blocks: noise, or silence after loud noise (the tail and
// the followers then decay towards the denormal range).
void plugin (benchmark::State& state)
{
    const bool heaviest = state.range (0) != 0;
    const bool silenceAfterLoud = state.range (1) != 0;
    auto processor = makeProcessor (heaviest);
    const auto loud = makeNoise (blockSamples * 200, 1.0f);
    // 64 different blocks in turn, so that no branch predictor learns the input.
    constexpr int inputBlocks = 64;
    const auto input = makeNoise (blockSamples * inputBlocks, silenceAfterLoud ? 0.0f : 0.5f);
    int next = 0;
    juce::AudioBuffer<float> block (2, blockSamples);
    juce::MidiBuffer midi;

    for (int b = 0; b < 200; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, loud, channel, b * blockSamples, blockSamples);
        processor->processBlock (block, midi);
    }

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, next * blockSamples, blockSamples);
        next = (next + 1) % inputBlocks;
        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    reportRealTime (state);
}
} // namespace

// Arguments: heaviest setting (5 voices, cubic, tail, envelope modulation) or the defaults; noise
// or silence after loud input.
BENCHMARK (plugin)->ArgNames ({ "heaviest", "silence_after_loud" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

BENCHMARK_MAIN();
