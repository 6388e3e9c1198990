#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

/** One plug-in instance driven the way a host drives it: parameters found by name, audio
    rendered in blocks through prepareToPlay and processBlock, and state saved and restored.
    Message thread only: the render calls stand in for the audio thread, so never overlap them
    with other calls. */
class HostedPlugin
{
public:
    struct ParameterInfo
    {
        int index = 0;
        juce::String name;
        float value = 0.0f; /**< normalised, 0 to 1 */
        juce::String text;  /**< the plug-in's own display text of the value */
    };

    /** Takes ownership of a created instance (not null). */
    explicit HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> pluginInstance);
    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::AudioPluginInstance& getInstance() const noexcept { return *instance; }
    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    /** Every parameter the host sees, in the host's index order. */
    std::vector<ParameterInfo> getParameters() const;

    /** The parameter whose name is exactly the given one, or null. */
    juce::AudioProcessorParameter* findParameter (const juce::String& name) const;

    /** Sets a normalised value (0 to 1) by name; false when no parameter has that name. */
    bool setParameterValue (const juce::String& name, float normalisedValue);

    /** Sets a value from a display text, parsed by the plug-in; false when no parameter has that name. */
    bool setParameterText (const juce::String& name, const juce::String& text);

    /** The normalised value of the named parameter, if there is one. */
    std::optional<float> getParameterValue (const juce::String& name) const;

    /** prepareToPlay with the plug-in's current bus layout; sizes the block buffer. Allocates. */
    void prepare (double sampleRate, int maxBlockSize);

    /** Renders the input through the plug-in in consecutive blocks of the prepared size (the last
        one may be shorter) and returns the output channels, as long as the input. Input channels
        beyond the plug-in's inputs are ignored; missing ones are silent. Needs prepare() first. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input);

    /** As above, into an output buffer of the input's length and at least the plug-in's output
        channel count (extra channels are cleared); allocates nothing. */
    void render (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output);

    juce::MemoryBlock getState();
    void setState (const juce::MemoryBlock& state);

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> blockBuffer;
    juce::MidiBuffer midi;
    int blockSize = 0;
    bool isPrepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPlugin)
};
