#pragma once

#include "processor/LumoChorusAudioProcessor.h"

#include <memory>

/** Helpers shared by the processor suites. */
namespace ProcessorFixtures
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

/** Sets the main buses to the given channel counts (false when the processor refuses them),
    then prepares the processor. */
bool configure (LumoChorusAudioProcessor& processor, int numInputs, int numOutputs, double rate = sampleRate,
                int samplesPerBlock = blockSize);

/** A processor with the given channel counts, prepared at 44.1 kHz. */
std::unique_ptr<LumoChorusAudioProcessor> makePrepared (int numInputs = 2, int numOutputs = 2);

/** Runs one block in place. */
void process (LumoChorusAudioProcessor& processor, juce::AudioBuffer<float>& block);

/** Runs the two start-up blocks on silence. */
void runStartup (LumoChorusAudioProcessor& processor);

/** Copies numSamples samples of every channel from start into a new buffer. */
juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& source, int start, int numSamples);

/** The largest absolute difference between two buffers of the same shape. */
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

} // namespace ProcessorFixtures
