#pragma once

#include "vst/VstInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

/** A VST 2.4 effect loaded from its library by path and driven as a host drives one: started
    at a sample rate and block size, parameters set by name, audio rendered in blocks, and its
    editor opened in a window of the host's. The host callback answers the version request and
    nothing else. Call it from one thread only; the library stays loaded while the object lives. */
class HostedVst2Plugin
{
public:
    ~HostedVst2Plugin();

    /** Loads the library, creates and starts the effect; null and an error when the library has no
        VST 2.4 entry point or the effect refuses to be created. */
    static std::unique_ptr<HostedVst2Plugin> load (const juce::File& library, double sampleRate, int blockSize,
                                                   juce::String& error);

    /** True when the library exports the VST 2.4 entry point. */
    static bool isVst2Library (const juce::File& library);

    /** Sets a normalised value by the parameter's full name; false when no parameter has it. */
    bool setParameterValue (const juce::String& name, float normalisedValue);

    /** Renders the input (two channels) through the effect in blocks of the block size. */
    void render (const juce::AudioBuffer<float>& input);

    /** The editor's size, or an empty rectangle when the effect has none. */
    juce::Rectangle<int> getEditorSize();

    /** Opens the editor inside the X11 window given; false when the effect refuses. */
    bool openEditor (unsigned long parentWindow);

    /** The host's idle call, which runs the editor's messages. */
    void idleEditor();

    void closeEditor();

private:
    HostedVst2Plugin (void* libraryHandle, AEffect* effect, int blockSize);

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    void* libraryHandle;
    AEffect* effect;
    int blockSize;
    bool isEditorOpen = false;

    JUCE_DECLARE_NON_COPYABLE (HostedVst2Plugin)
};
