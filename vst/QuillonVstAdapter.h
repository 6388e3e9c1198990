#pragma once

#include "vst/AudioEffectX.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

/** Quillon as a VST 2.4 effect: wraps the JUCE processor made by createPluginFilter() and answers
    the host through the AudioEffectX operations.

    The block announces the plug-in code as its unique id, 2 inputs and 2 outputs, the processor's
    programs (none) and parameters, replacing processing, state as chunks, an editor and the
    vendor version; the build defines the code, the version and the vendor once for every format.
    The tail the host is told of is the processor's, in samples at the host's rate.

    Bypass is the processor's "DSP Bypass" parameter; effSetBypass answers 0, so a host bypasses
    by itself. While the parameter is on, every block hands the host its own input samples back
    bit for bit, NaN and infinities included: that is the pass-through, not a missing filter.

    Threads:
    - processReplacing() runs on the host's audio thread. It copies the host's buffers into
      scratch sized by resume(), so in-place, aliased or null host channels are safe, and cuts
      blocks longer than announced into slices, so the audio thread does not allocate. It holds
      the processor's callback lock for the block; resume() and suspend() take the same lock.
      A block that finds the effect never switched on prepares it there, and writes nothing to
      the effect block the host reads.
    - Settings from the host's threads reach the audio thread as follows. The sample rate and
      block size are the base's atomics, each read once per preparation. A block size takes
      effect when the effect is next switched on; until then blocks are cut to the prepared
      length. A sample rate sent while the effect is on and unlike the prepared one prepares it
      again at once, on the sending thread; the same rate changes nothing. Switching on and off,
      and that preparation, prepare and release the processor under the callback lock, so a
      block waits for it rather than meet half-made objects.
      Parameters, bypass among them, are atomics that the processor takes up at its next block.
      A chunk is read outside any lock, and its values are set with the callback lock held
      briefly.
    - setParameter() may come from any thread and sets the parameter without telling the host.
      Changes made in the editor reach the host as begin edit, automate, end edit.
    - The dispatcher runs on the host's GUI thread. While no editor exists JUCE's messages run on
      a JUCE thread; from the first editor opcode until the editor is closed the host's GUI
      thread is JUCE's message thread, pumped by effEditIdle.
    - Without an X display every editor opcode answers 0. */
class QuillonVstAdapter : public AudioEffectX,
                          private juce::AudioProcessorListener,
                          private juce::AsyncUpdater
{
public:
    QuillonVstAdapter (audioMasterCallback audioMaster, std::unique_ptr<juce::AudioProcessor> processorToWrap);
    ~QuillonVstAdapter() override;

    /** The body of the library's entry points: creates an instance and answers its block, or
        null for a missing host callback, a host that answers no version, or any failure. */
    static AEffect* createForHost (audioMasterCallback audioMaster) noexcept;

    //==============================================================================
    VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    void suspend() override;
    void resume() override;
    /** While the effect is on, a rate other than the one it was prepared at prepares it again at
        once, on the calling thread; a block size waits for the next switch-on. */
    void setSampleRate (float newSampleRate) override;
    void processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing (double** inputs, double** outputs, VstInt32 sampleFrames) override;

    /** Indices outside the parameter list and NaN are ignored; values are clamped to 0..1. */
    void setParameter (VstInt32 index, float value) override;
    float getParameter (VstInt32 index) override;
    void getParameterLabel (VstInt32 index, char* label) override;
    void getParameterDisplay (VstInt32 index, char* text) override;
    void getParameterName (VstInt32 index, char* text) override;
    bool canParameterBeAutomated (VstInt32 index) override;
    bool string2parameter (VstInt32 index, char* text) override;

    VstInt32 getProgram() override;
    void setProgram (VstInt32 program) override;
    void setProgramName (char* name) override;
    void getProgramName (char* name) override;
    bool getProgramNameIndexed (VstInt32 category, VstInt32 index, char* text) override;

    /** Points *data at the processor's state bytes, which stay valid until the next chunk call
        or until the instance is closed. */
    VstInt32 getChunk (void** data, bool isPreset) override;
    /** Hands the bytes to the processor, which ignores data it cannot read. */
    VstInt32 setChunk (void* data, VstInt32 byteSize, bool isPreset) override;

    bool getEffectName (char* name) override;
    bool getVendorString (char* text) override;
    bool getProductString (char* text) override;
    VstInt32 getVendorVersion() override;
    VstPlugCategory getPlugCategory() override;
    VstInt32 getGetTailSize() override;
    VstInt32 canDo (char* text) override;

    static constexpr int numChannels = 2;

private:
    struct MessageLoop;

    juce::AudioProcessorParameter* parameterAt (VstInt32 index) const;
    double rateToPrepareAt() const;
    bool isPreparedAtAnotherRate();
    bool isHostRenderingOffline();
    /** Prepares the processor at the host's rate and block size under the callback lock. It asks
        the host nothing: callers pass isOffline, asked for outside the lock where they can. */
    void prepareProcessor (bool isOffline);
    void processSlice (float** inputs, float** outputs, int offset, int numSamples);

    bool hasDisplay() const;
    void useHostDrivenLoop();
    bool createEditorIfNeeded();
    VstIntPtr getEditorRect (ERect** rect);
    bool openEditor (void* parentWindow);
    void closeEditor();
    void idleEditor();

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
    void handleAsyncUpdate() override;

    // Declared first so that JUCE outlives everything below, and shuts down (joining its
    // threads) when the last instance in the process goes.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<MessageLoop> messageLoop;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorComponent;
    ERect editorRect {};

    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midiScratch;
    std::atomic<bool> isPrepared { false };
    std::atomic<bool> wasEverPrepared { false };
    std::atomic<bool> latencyMayHaveChanged { false };

    juce::CriticalSection chunkLock;
    juce::MemoryBlock chunkMemory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillonVstAdapter)
};
