#pragma once

#include "vst/AudioEffect.h"

/** The VST 2.x extension of AudioEffect: answers opcodes 25 to 79 through further virtual
    operations, asks the host for events on resume when the effect wants them, and adds the
    VST 2.x host requests and the speaker-arrangement tools.

    Most defaults answer that a feature is not supported (false, 0 or null). Every call goes
    through the virtual table, so a subclass's overrides answer the host. */
class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX (audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~AudioEffectX() override = default;

    /** Answers opcodes 25 to 79 and hands every other one to AudioEffect::dispatcher(). Text and
        pointer-address opcodes with a null ptr answer 0 and call nothing. */
    VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    /** Asks the host for events when the effect is a synth or says it receives MIDI events.
        Does not call AudioEffect::resume(); a subclass's resume() ends by calling this. */
    void resume() override;

    //==============================================================================
    virtual bool canParameterBeAutomated (VstInt32 /*index*/) { return true; }
    /** Sets a parameter from a text; answers whether it did. */
    virtual bool string2parameter (VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getParameterProperties (VstInt32 /*index*/, VstParameterProperties* /*p*/) { return false; }

    /** Host requests: an editor gesture on a parameter starts or ends. */
    virtual bool beginEdit (VstInt32 index);
    virtual bool endEdit (VstInt32 index);

    virtual bool getProgramNameIndexed (VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    virtual VstInt32 beginLoadBank (VstPatchChunkInfo* /*ptr*/) { return 0; }
    virtual VstInt32 beginLoadProgram (VstPatchChunkInfo* /*ptr*/) { return 0; }

    virtual bool ioChanged();
    /** Takes the host's sample rate when it gives a positive one; answers the stored rate. */
    virtual double updateSampleRate();
    /** Takes the host's block size when it gives a positive one; answers the stored size. */
    virtual VstInt32 updateBlockSize();
    virtual VstInt32 getInputLatency();
    virtual VstInt32 getOutputLatency();

    virtual bool getInputProperties (VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties (VstInt32 /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool setSpeakerArrangement (VstSpeakerArrangement* /*pluginInput*/, VstSpeakerArrangement* /*pluginOutput*/) { return false; }
    /** The default stores null through both addresses (each may be null) and answers false. */
    virtual bool getSpeakerArrangement (VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput);
    virtual bool setBypass (bool /*onOff*/) { return false; }
    virtual bool setPanLaw (VstInt32 /*type*/, float /*val*/) { return false; }
    virtual bool setProcessPrecision (VstInt32 /*precision*/) { return false; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }

    virtual VstTimeInfo* getTimeInfo (VstInt32 filter);
    virtual VstInt32 getCurrentProcessLevel();
    virtual VstInt32 getAutomationState();

    virtual VstInt32 processEvents (VstEvents* /*events*/) { return 0; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }
    virtual bool processVariableIo (VstVariableIo* /*varIo*/) { return false; }
    virtual VstInt32 setTotalSampleToProcess (VstInt32 value) { return value; }

    virtual bool getHostVendorString (char* text);
    virtual bool getHostProductString (char* text);
    virtual VstInt32 getHostVendorVersion();
    virtual VstIntPtr hostVendorSpecific (VstInt32 index, VstIntPtr value, void* ptr, float opt);
    /** 1 when the host answers that it can do the named thing (answers 1), else 0. */
    virtual VstInt32 canHostDo (char* text);
    virtual VstInt32 getHostLanguage();

    virtual void isSynth (bool state) { setFlag (effFlagsIsSynth, state); }
    virtual void noTail (bool state) { setFlag (effFlagsNoSoundInStop, state); }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual void* getDirectory();

    virtual bool getEffectName (char* /*name*/) { return false; }
    virtual bool getVendorString (char* /*text*/) { return false; }
    virtual bool getProductString (char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific (VstInt32 /*index*/, VstIntPtr /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }
    /** 1 yes, -1 no, 0 don't know. */
    virtual VstInt32 canDo (char* /*text*/) { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstPlugCategory getPlugCategory();

    virtual VstInt32 getMidiProgramName (VstInt32 /*channel*/, MidiProgramName* /*name*/) { return 0; }
    virtual VstInt32 getCurrentMidiProgram (VstInt32 /*channel*/, MidiProgramName* /*name*/) { return -1; }
    virtual VstInt32 getMidiProgramCategory (VstInt32 /*channel*/, MidiProgramCategory* /*category*/) { return 0; }
    virtual bool hasMidiProgramsChanged (VstInt32 /*channel*/) { return false; }
    virtual bool getMidiKeyName (VstInt32 /*channel*/, MidiKeyName* /*keyName*/) { return false; }

    virtual bool updateDisplay();
    virtual bool sizeWindow (VstInt32 width, VstInt32 height);
    /** A null select asks nothing and answers false. */
    virtual bool openFileSelector (VstFileSelect* select);
    /** A null select asks nothing and answers false. */
    virtual bool closeFileSelector (VstFileSelect* select);
    virtual VstInt32 getNextShellPlugin (char* /*name*/) { return 0; }

    //==============================================================================
    // Speaker arrangements are blocks of bytes holding the header and numChannels speakers.

    /** Releases *arrangement when set, then allocates a zeroed block for nbChannels speakers.
        A count outside [0, maxArrangementChannels] or a failed allocation leaves *arrangement
        null and answers false; nothing is thrown. */
    virtual bool allocateArrangement (VstSpeakerArrangement** arrangement, VstInt32 nbChannels);
    /** Releases *arrangement when set and stores null; answers true. */
    virtual bool deallocateArrangement (VstSpeakerArrangement** arrangement);
    /** Copies one speaker, its name cut to 63 characters; false when either pointer is null. */
    virtual bool copySpeaker (VstSpeakerProperties* to, VstSpeakerProperties* from);
    /** Replaces *to with a copy of from; false, with *to untouched, when from is null. */
    virtual bool matchArrangement (VstSpeakerArrangement** to, VstSpeakerArrangement* from);

    static constexpr VstInt32 maxArrangementChannels = 1024;

    //==============================================================================
    virtual bool offlineRead (VstOfflineTask* offline, VstOfflineOption option, bool readSource);
    virtual bool offlineWrite (VstOfflineTask* offline, VstOfflineOption option);
    virtual bool offlineStart (VstAudioFile* files, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles);
    virtual VstInt32 offlineGetCurrentPass();
    virtual VstInt32 offlineGetCurrentMetaPass();
    virtual bool offlineNotify (VstAudioFile* /*files*/, VstInt32 /*numAudioFiles*/, bool /*start*/) { return false; }
    virtual bool offlinePrepare (VstOfflineTask* /*offline*/, VstInt32 /*count*/) { return false; }
    virtual bool offlineRun (VstOfflineTask* /*offline*/, VstInt32 /*count*/) { return false; }

    virtual void wantEvents (VstInt32 filter);
    virtual VstInt32 tempoAt (VstInt32 pos);
    virtual VstInt32 getNumAutomatableParameters();
    virtual VstInt32 getParameterQuantization();
    virtual bool needIdle();
    /** The host does not learn which input or output is meant. */
    virtual AEffect* getPreviousPlug (VstInt32 input);
    virtual AEffect* getNextPlug (VstInt32 output);
    virtual VstInt32 willProcessReplacing();
    virtual void wantAsyncOperation (bool state) { setFlag (effFlagsExtIsAsync, state); }
    virtual void hasExternalBuffer (bool state) { setFlag (effFlagsExtHasBuffer, state); }
    virtual void setOutputSamplerate (float outputSampleRate);
    virtual VstSpeakerArrangement* getInputSpeakerArrangement();
    virtual VstSpeakerArrangement* getOutputSpeakerArrangement();
    virtual void* openWindow (VstWindow* window);
    virtual bool closeWindow (VstWindow* window);
    virtual void setBlockSizeAndSampleRate (VstInt32 newBlockSize, float newSampleRate);
    /** A null nativePath asks nothing and answers false. */
    virtual bool getChunkFile (void* nativePath);

private:
    VstIntPtr dispatchEditorKey (VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);
    VstIntPtr askHostFor (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
};
