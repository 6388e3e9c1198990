/*
 * Shared set-up and comparison helpers for the processor tests. configure sets canonical main
 * buses and then prepares the processor the way a host does, and runStartup feeds it silent
 * blocks. slice and maxDifference then compare stretches of the output.
 */
#include "tests/processor/ProcessorFixtures.h"

namespace ProcessorFixtures
{
bool configure (LumoChorusAudioProcessor& processor, int numInputs, int numOutputs, double rate, int samplesPerBlock)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
    // The layout result is kept, but preparation runs even when the layout is refused, so a test
    // can check both the refusal and how the processor behaves with its previous layout.
    const auto accepted = processor.setBusesLayout (layout);

    // Sets the rate and block size the processor reports before prepareToPlay is called, matching
    // the order a host uses.
    processor.setRateAndBufferSizeDetails (rate, samplesPerBlock);
    processor.prepareToPlay (rate, samplesPerBlock);
    return accepted;
}

std::unique_ptr<LumoChorusAudioProcessor> makePrepared (int numInputs, int numOutputs)
{
    auto processor = std::make_unique<LumoChorusAudioProcessor>();
    configure (*processor, numInputs, numOutputs);
    return processor;
}

void process (LumoChorusAudioProcessor& processor, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
}

void runStartup (LumoChorusAudioProcessor& processor)
{
    for (int i = 0; i < 2; ++i)
    {
        // Never fewer than two channels, even when the output bus is mono.
        juce::AudioBuffer<float> silence (juce::jmax (2, processor.getTotalNumOutputChannels()), blockSize);
        silence.clear();
        process (processor, silence);
    }
}

juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& source, int start, int numSamples)
{
    juce::AudioBuffer<float> result (source.getNumChannels(), numSamples);
    for (int channel = 0; channel < source.getNumChannels(); ++channel)
        result.copyFrom (channel, 0, source, channel, start, numSamples);
    return result;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    // Walks only a's shape, so b must have at least as many channels and samples as a.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

} // namespace ProcessorFixtures
