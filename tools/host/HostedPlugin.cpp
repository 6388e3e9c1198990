/*
 * Wraps a created plug-in instance and drives it the way a host would. prepare() sizes one scratch
 * buffer to the wider of the plug-in's input and output channel counts and calls prepareToPlay.
 * render() then pushes audio through processBlock one block at a time via that buffer, so prepare
 * must come first. All parameter calls go through findParameter, which matches exact names, and
 * state passes straight through the instance's own get and set methods.
 */
#include "tools/host/HostedPlugin.h"

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> pluginInstance)
    : instance (std::move (pluginInstance))
{
    jassert (instance != nullptr);
}

HostedPlugin::~HostedPlugin()
{
    // releaseResources pairs with the prepareToPlay in prepare(), so an instance that was never
    // prepared is not released.
    if (isPrepared)
        instance->releaseResources();
}

int HostedPlugin::getNumInputChannels() const
{
    return instance->getTotalNumInputChannels();
}

int HostedPlugin::getNumOutputChannels() const
{
    return instance->getTotalNumOutputChannels();
}

std::vector<HostedPlugin::ParameterInfo> HostedPlugin::getParameters() const
{
    std::vector<ParameterInfo> infos;
    // This uses the same 1024-character name limit as findParameter, so any name listed here finds
    // its parameter again.
    for (auto* parameter : instance->getParameters())
        infos.push_back ({ parameter->getParameterIndex(), parameter->getName (1024), parameter->getValue(),
                           parameter->getCurrentValueAsText() });
    return infos;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& name) const
{
    // This is a linear scan in index order, so when two parameters share a name the first one
    // wins.
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (1024) == name)
            return parameter;
    return nullptr;
}

bool HostedPlugin::setParameterValue (const juce::String& name, float normalisedValue)
{
    auto* parameter = findParameter (name);
    if (parameter == nullptr)
        return false;

    parameter->setValue (normalisedValue);
    return true;
}

bool HostedPlugin::setParameterText (const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter (name);
    if (parameter == nullptr)
        return false;

    // The plug-in itself turns the text into a normalised value, so the accepted formats and units
    // are the plug-in's own.
    parameter->setValue (parameter->getValueForText (text));
    return true;
}

std::optional<float> HostedPlugin::getParameterValue (const juce::String& name) const
{
    if (auto* parameter = findParameter (name))
        return parameter->getValue();
    return std::nullopt;
}

void HostedPlugin::prepare (double sampleRate, int maxBlockSize)
{
    jassert (maxBlockSize > 0);
    blockSize = maxBlockSize;
    // At least one channel is allocated, so a plug-in with no inputs and no outputs still gets a
    // buffer. For example, 2 inputs and 6 outputs give 6 channels, because processBlock works in
    // place on a single buffer that holds both.
    blockBuffer.setSize (juce::jmax (1, getNumInputChannels(), getNumOutputChannels()), blockSize);
    // The rate and block size are set before prepareToPlay so the instance already reports them
    // while it prepares.
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    isPrepared = true;
}

juce::AudioBuffer<float> HostedPlugin::render (const juce::AudioBuffer<float>& input)
{
    // At least one channel, to match what the overload below asserts on.
    juce::AudioBuffer<float> output (juce::jmax (1, getNumOutputChannels()), input.getNumSamples());
    render (input, output);
    return output;
}

void HostedPlugin::render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
{
    jassert (isPrepared);
    jassert (output.getNumSamples() >= input.getNumSamples() && output.getNumChannels() >= getNumOutputChannels());
    const int numSamples = input.getNumSamples();
    const int numInputs = juce::jmin (getNumInputChannels(), input.getNumChannels());
    const int numOutputs = getNumOutputChannels();
    // Channels past the plug-in's outputs are cleared once up front, because the loop below writes
    // only the first numOutputs channels.
    for (int channel = numOutputs; channel < output.getNumChannels(); ++channel)
        output.clear (channel, 0, output.getNumSamples());

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int length = juce::jmin (blockSize, numSamples - start);
        // This is a view over blockBuffer's memory trimmed to this block's length, so nothing is
        // allocated per block. For example, 1000 samples at a block size of 256 give blocks of
        // 256, 256, 256 and 232.
        juce::AudioBuffer<float> block (blockBuffer.getArrayOfWritePointers(), blockBuffer.getNumChannels(), length);
        // Clearing leaves any input channels the caller did not supply silent, and wipes whatever
        // the previous block left behind.
        block.clear();

        for (int channel = 0; channel < numInputs; ++channel)
            block.copyFrom (channel, 0, input, channel, start, length);

        // No MIDI is sent, and clearing also drops any events the plug-in wrote during the last
        // block.
        midi.clear();
        instance->processBlock (block, midi);

        for (int channel = 0; channel < numOutputs; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }
}

juce::MemoryBlock HostedPlugin::getState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostedPlugin::setState (const juce::MemoryBlock& state)
{
    // The size is narrowed to int because setStateInformation takes it that way.
    instance->setStateInformation (state.getData(), (int) state.getSize());
}
