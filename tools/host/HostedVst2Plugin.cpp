/*
 * Loads a VST 2.4 effect with dlopen, finds its VSTPluginMain entry, and drives the AEffect it
 * returns through its dispatcher and function pointers. load() creates the effect with a callback
 * that answers only the version request, then starts it with open, sample rate, block size and a
 * mains-on call. The destructor undoes these steps in reverse: it closes the editor, switches
 * mains off, closes the effect and finally closes the library. isEditorOpen makes sure an editor
 * close is dispatched only after an open succeeded.
 */
#include "tools/host/HostedVst2Plugin.h"

#include <dlfcn.h>

namespace
{
using PluginEntry = AEffect* (*) (audioMasterCallback);
// This is the value the host reports when the effect asks with audioMasterVersion.
constexpr VstIntPtr hostVersion = 2400;
// Size of the buffer that each parameter name is read into.
constexpr int maxNameLength = 64;

VstIntPtr hostCallback (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // Every other request gets 0.
    return opcode == audioMasterVersion ? hostVersion : 0;
}

PluginEntry findEntry (void* handle)
{
    return handle != nullptr ? reinterpret_cast<PluginEntry> (dlsym (handle, "VSTPluginMain")) : nullptr;
}
} // namespace

bool HostedVst2Plugin::isVst2Library (const juce::File& library)
{
    // The library is opened here only to probe for the entry point and is closed again right away;
    // RTLD_LOCAL keeps its symbols out of the global namespace.
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    const auto hasEntry = findEntry (handle) != nullptr;
    if (handle != nullptr)
        dlclose (handle);
    return hasEntry;
}

std::unique_ptr<HostedVst2Plugin> HostedVst2Plugin::load (const juce::File& library, double sampleRate, int blockSize,
                                                          juce::String& error)
{
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = findEntry (handle);
    auto* effect = entry != nullptr ? entry (hostCallback) : nullptr;

    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        // dlerror describes a failed dlopen. Otherwise the library did open but either had no
        // entry point or gave back a null effect or one without the magic number.
        error = handle == nullptr ? juce::String (dlerror()) : "no VST 2.4 effect in " + library.getFullPathName();
        if (handle != nullptr)
            dlclose (handle);
        return {};
    }

    // From here the object owns the handle, and its destructor closes it.
    std::unique_ptr<HostedVst2Plugin> plugin (new HostedVst2Plugin (handle, effect, blockSize));
    // Order matters here: the effect is opened, given its sample rate and block size, and only
    // then switched on with effMainsChanged and a value of 1.
    plugin->dispatch (effOpen);
    plugin->dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    plugin->dispatch (effSetBlockSize, 0, blockSize);
    plugin->dispatch (effMainsChanged, 0, 1);
    return plugin;
}

HostedVst2Plugin::HostedVst2Plugin (void* handle, AEffect* effectToUse, int blockSizeToUse)
    : libraryHandle (handle), effect (effectToUse), blockSize (blockSizeToUse)
{
}

HostedVst2Plugin::~HostedVst2Plugin()
{
    closeEditor();
    // Mains are switched off with a value of 0 before effClose. The library is closed last because
    // the effect's code lives in it.
    dispatch (effMainsChanged, 0, 0);
    dispatch (effClose);
    dlclose (libraryHandle);
}

VstIntPtr HostedVst2Plugin::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

bool HostedVst2Plugin::setParameterValue (const juce::String& name, float normalisedValue)
{
    for (VstInt32 index = 0; index < effect->numParams; ++index)
    {
        // Zero-filled so the name stays terminated even when the effect writes nothing.
        char text[maxNameLength] = {};
        dispatch (effGetParamName, index, 0, text);
        // The first parameter with a matching name wins.
        if (name == juce::String::fromUTF8 (text))
        {
            effect->setParameter (effect, index, normalisedValue);
            return true;
        }
    }

    return false;
}

void HostedVst2Plugin::render (const juce::AudioBuffer<float>& input)
{
    // These buffers are allocated on every call and always have two channels, whatever the input
    // holds.
    juce::AudioBuffer<float> in (2, blockSize), out (2, blockSize);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, input.getNumSamples() - start);
        for (int channel = 0; channel < 2; ++channel)
            in.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), start, length);

        float* inputs[] { in.getWritePointer (0), in.getWritePointer (1) };
        float* outputs[] { out.getWritePointer (0), out.getWritePointer (1) };
        // Each call processes at most blockSize samples, the size announced in load. For example,
        // 1000 samples at 256 are processed as 256, 256, 256 and 232.
        effect->processReplacing (effect, inputs, outputs, length);
    }
}

juce::Rectangle<int> HostedVst2Plugin::getEditorSize()
{
    ERect* rect = nullptr;
    // A missing editor flag, a zero reply or a null rectangle all give an empty size.
    if ((effect->flags & effFlagsHasEditor) == 0 || dispatch (effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return {};

    return { rect->right - rect->left, rect->bottom - rect->top };
}

bool HostedVst2Plugin::openEditor (unsigned long parentWindow)
{
    // Any editor that is already open is closed first, so two opens never overlap.
    closeEditor();
    // The X11 window id travels through the dispatcher's pointer argument.
    isEditorOpen = dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (static_cast<std::uintptr_t> (parentWindow))) != 0;
    return isEditorOpen;
}

void HostedVst2Plugin::idleEditor()
{
    if (isEditorOpen)
        dispatch (effEditIdle);
}

void HostedVst2Plugin::closeEditor()
{
    if (isEditorOpen)
        dispatch (effEditClose);
    // The flag is reset even when nothing was open, so closeEditor can safely be called repeatedly
    // and is used by the destructor.
    isEditorOpen = false;
}
