#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Finds and creates plug-ins from their built binaries, by path: a .vst3 bundle, an .lv2
    bundle folder or a LADSPA .so library. Call it on the message thread only, and keep the
    loader alive for as long as any instance it created. */
class PluginLoader
{
public:
    PluginLoader();

    /** Describes every plug-in the binary holds. Fails with a readable message when the path
        does not exist, is of no format this loader knows, holds no plug-in, or (LV2) when a
        bundle of the same URI is installed elsewhere and the one asked for cannot be told apart. */
    juce::Result findPlugins (const juce::File& binary, juce::OwnedArray<juce::PluginDescription>& found);

    /** Creates the plug-in of the binary whose name or identifier equals pluginName (the only
        one when pluginName is empty). Returns null and sets error when that fails. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& binary, const juce::String& pluginName,
                                                     double sampleRate, int blockSize, juce::String& error);

private:
    juce::AudioPluginFormat* findFormat (const juce::String& formatName) const;
    juce::Result findLv2Plugins (const juce::File& bundle, juce::OwnedArray<juce::PluginDescription>& found);

    juce::AudioPluginFormatManager formats;
    juce::StringArray lv2FoldersLoaded, lv2UrisLoaded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginLoader)
};
