#pragma once

// A minimal VST 2.4 host for tests: loads the built Quillon.so with dlopen, creates instances
// through its entry point and records what the plug-in asks of the host.

#include "vst/VstInterface.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#ifndef QUILLON_VST_PLUGIN_PATH
    #error "QUILLON_VST_PLUGIN_PATH must name the built plug-in"
#endif

using PluginEntry = AEffect* (*) (audioMasterCallback);

/** The host callback: answers the version request with 2400 (or what versionAnswer says),
    everything else with 0, and records each request. Callbacks may arrive on any thread. */
class MiniHost
{
public:
    struct Request
    {
        VstInt32 opcode;
        VstInt32 index;
        float opt;
    };

    static VstIntPtr callback (AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (opcode == audioMasterVersion)
            return versionAnswer;

        requests.push_back ({ opcode, index, opt });
        return 0;
    }

    /** The recorded requests with the given opcodes, in order. */
    static std::vector<Request> requestsWith (std::initializer_list<VstInt32> opcodes)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<Request> found;

        for (const auto& r : requests)
            for (auto opcode : opcodes)
                if (r.opcode == opcode)
                    found.push_back (r);

        return found;
    }

    static void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        requests.clear();
    }

    static inline VstIntPtr versionAnswer = 2400;

private:
    static inline std::mutex mutex;
    static inline std::vector<Request> requests;
};

/** The plug-in library, loaded for the object's lifetime. */
class PluginLibrary
{
public:
    PluginLibrary()
        : handle (dlopen (QUILLON_VST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~PluginLibrary()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    bool isLoaded() const { return handle != nullptr; }
    PluginEntry entry (const char* name) const { return reinterpret_cast<PluginEntry> (dlsym (handle, name)); }

    PluginLibrary (const PluginLibrary&) = delete;
    PluginLibrary& operator= (const PluginLibrary&) = delete;

private:
    void* handle;
};

/** One plug-in instance, closed through effClose when the object goes. */
class PluginInstance
{
public:
    explicit PluginInstance (const PluginLibrary& library)
        : effect (library.entry ("VSTPluginMain") (MiniHost::callback))
    {
    }

    ~PluginInstance() { close(); }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    /** Closes the instance; answers what effClose answered (0 when already closed). */
    VstIntPtr close()
    {
        if (effect == nullptr)
            return 0;

        const auto answer = dispatch (effClose);
        effect = nullptr;
        return answer;
    }

    std::string text (VstInt32 opcode, VstInt32 index = 0)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    /** effSetSampleRate, effSetBlockSize and effMainsChanged on, as hosts start an effect. */
    void start (float sampleRate, VstInt32 blockSize)
    {
        dispatch (effOpen);
        dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (effSetBlockSize, 0, blockSize);
        dispatch (effMainsChanged, 0, 1);
    }

    void process (float** inputs, float** outputs, VstInt32 numSamples)
    {
        effect->processReplacing (effect, inputs, outputs, numSamples);
    }

    AEffect* effect;

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;
};
