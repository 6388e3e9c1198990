#pragma once

#include "vst/AEffEditor.h"
#include "vst/VstInterface.h"

#include <atomic>

/** Base class of a VST 2.4 effect.

    It owns the effect block handed to the host, turns the host's calls on that block into
    calls of its own virtual operations and keeps the host callback, sample rate, block size
    and program and parameter counts. Every operation is a default for a subclass to override;
    only processReplacing() has none.

    The base holds no lock: each entry point runs on the host thread that calls it, and a
    subclass that shares state between the audio thread and other threads synchronises it. The
    sample rate and block size are atomic, each on its own: the host sets them from its own
    thread while a subclass may read them on the audio thread. No C++ exception leaves a static
    entry point. */
class AudioEffect
{
public:
    /** audioMaster may be null; every host request then answers its default. */
    AudioEffect (audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);

    /** Deletes the editor when one is set. */
    virtual ~AudioEffect();

    /** Answers the core opcodes (below 25); any other opcode answers 0 and changes nothing.
        Text and pointer-address opcodes with a null ptr answer 0 and call nothing. */
    virtual VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void setSampleRate (float newSampleRate) { sampleRate = newSampleRate; }
    virtual void setBlockSize (VstInt32 newBlockSize) { blockSize = newBlockSize; }

    /** The replacing process: writes sampleFrames samples to every output channel. */
    virtual void processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    virtual void processDoubleReplacing (double** /*inputs*/, double** /*outputs*/, VstInt32 /*sampleFrames*/) {}

    virtual void setParameter (VstInt32 /*index*/, float /*value*/) {}
    virtual float getParameter (VstInt32 /*index*/) { return 0.0f; }

    /** Calls setParameter(), then tells the host of the change. */
    virtual void setParameterAutomated (VstInt32 index, float value);

    virtual VstInt32 getProgram() { return curProgram; }

    /** Stores the program unchecked; the dispatcher only passes indices in [0, numPrograms). */
    virtual void setProgram (VstInt32 program) { curProgram = program; }
    virtual void setProgramName (char* /*name*/) {}

    // The text getters write into a host buffer; the defaults write an empty text.
    virtual void getProgramName (char* name);
    virtual void getParameterLabel (VstInt32 index, char* label);
    virtual void getParameterDisplay (VstInt32 index, char* text);
    virtual void getParameterName (VstInt32 index, char* text);

    /** Points *data at the state bytes and answers their count; the default answers 0. */
    virtual VstInt32 getChunk (void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual VstInt32 setChunk (void* /*data*/, VstInt32 /*byteSize*/, bool /*isPreset*/) { return 0; }

    virtual void setUniqueID (VstInt32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs (VstInt32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs (VstInt32 outputs) { cEffect.numOutputs = outputs; }
    virtual void canProcessReplacing (bool state) { setFlag (effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing (bool state) { setFlag (effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks (bool state) { setFlag (effFlagsProgramChunks, state); }
    virtual void setInitialDelay (VstInt32 delay) { cEffect.initialDelay = delay; }

    virtual AEffEditor* getEditor() { return editor; }
    virtual AEffect* getAeffect() { return &cEffect; }
    virtual float getSampleRate() { return sampleRate; }
    virtual VstInt32 getBlockSize() { return blockSize; }

    //==============================================================================
    // Requests to the host. Each calls the host callback on the calling thread; without a
    // callback each answers its default (in brackets).

    /** The host's interface version; 1 when the host answers 0 [1]. */
    virtual VstInt32 getMasterVersion();
    /** The unique id of the effect the host is loading [0]. */
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();
    /** True unless the host says the input is not connected [true]. */
    virtual bool isInputConnected (VstInt32 input);
    /** True unless the host says the output is not connected [true]. */
    virtual bool isOutputConnected (VstInt32 output);

    //==============================================================================
    // Value-to-text conversions. Each writes a zero-terminated text of at most maxLen
    // characters into a buffer of at least maxLen + 1 bytes; a null text or a negative
    // maxLen writes nothing.

    /** A gain factor as decibels, "-oo" for 0 and below. */
    virtual void dB2string (float value, char* text, VstInt32 maxLen);
    /** A period in samples as a frequency in Hz at the current sample rate. */
    virtual void Hz2string (float samples, char* text, VstInt32 maxLen);
    /** A length in samples as milliseconds at the current sample rate. */
    virtual void ms2string (float samples, char* text, VstInt32 maxLen);
    /** An 8-character decimal text, every digit truncated: "0.500000", "-1234.50".
        Integer parts too long for 8 characters are written whole with a point and no
        fraction; "Huge!" above 99999999 or below -9999999; "NaN" for not-a-number. */
    virtual void float2string (float value, char* text, VstInt32 maxLen);
    /** A decimal integer; "Huge!" from 100000000 up and from -1000000000 down. */
    virtual void int2string (VstInt32 value, char* text, VstInt32 maxLen);

    //==============================================================================
    /** The accumulating process; the default does nothing. */
    virtual void process (float** /*inputs*/, float** /*outputs*/, VstInt32 /*sampleFrames*/) {}
    virtual float getVu() { return 0.0f; }
    virtual void hasVu (bool state) { setFlag (effFlagsHasVu, state); }
    virtual void hasClip (bool state) { setFlag (effFlagsHasClip, state); }
    virtual void canMono (bool state) { setFlag (effFlagsCanMono, state); }
    virtual void setRealtimeQualities (VstInt32 qualities) { cEffect.realQualities = qualities; }
    virtual void setOfflineQualities (VstInt32 qualities) { cEffect.offQualities = qualities; }

protected:
    /** Calls the host with the instance's own block. Answers false, and leaves answer at 0,
        when there is no host callback. */
    bool askHost (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt, VstIntPtr& answer);

    void setFlag (VstInt32 flag, bool state);

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    std::atomic<float> sampleRate { 44100.0f };
    std::atomic<VstInt32> blockSize { 1024 };
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram = 0;
    AEffect cEffect;

private:
    static VstIntPtr dispatchCallback (AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    static void processCallback (AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processReplacingCallback (AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processDoubleReplacingCallback (AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames);
    static void setParameterCallback (AEffect* e, VstInt32 index, float value);
    static float getParameterCallback (AEffect* e, VstInt32 index);

    AudioEffect (const AudioEffect&) = delete;
    AudioEffect& operator= (const AudioEffect&) = delete;
};
