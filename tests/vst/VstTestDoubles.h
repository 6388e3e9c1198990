/*
 * Test doubles for driving an AudioEffectX the way a host does. RecordingHost supplies a
 * plain-function host callback that appends each request to requests, lets an optional onRequest
 * hook react, then answers from the answers table by opcode. ProbeEditor and ProbeEffect override
 * virtual calls and log each one, such as "setParameter(3,0.5)", into a test-owned CallLog,
 * returning fixed answers the test sets. Both count their destruction through an int the test
 * holds. The callback reaches its host through a static pointer, so a RecordingHost must be alive
 * while the effect calls it.
 */
#pragma once

// A recording host callback and a probe effect that records every virtual call it receives,
// for driving the effect base the way a host does: through the block's entry points.

#include "vst/AudioEffectX.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

/** A host callback that records each request and answers from a table by opcode (0 otherwise).
    Only one RecordingHost may exist at a time: the callback is a plain function. */
class RecordingHost
{
public:
    // One callback invocation, with its arguments kept exactly as passed; ptr is stored as an
    // address only.
    struct Request
    {
        AEffect* effect;
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
    };

    // Construction points the static current at this object and destruction clears it, so the
    // callback answers through the most recently constructed host.
    RecordingHost() { current = this; }
    ~RecordingHost() { current = nullptr; }

    // Recording comes first, so onRequest sees the request already in requests. The reference it
    // gets is to the vector's last element and holds only during the hook's call, since a later
    // push_back may reallocate. The table is read after the hook, so a hook can change the answer
    // for the very request it is seeing. An opcode with no entry answers 0.
    static VstIntPtr callback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        current->requests.push_back ({ effect, opcode, index, value, ptr, opt });

        if (current->onRequest)
            current->onRequest (current->requests.back());

        const auto answer = current->answers.find (opcode);
        return answer != current->answers.end() ? answer->second : 0;
    }

    std::vector<Request> requests;
    std::map<VstInt32, VstIntPtr> answers;
    std::function<void (const Request&)> onRequest;

private:
    // A C++17 inline static member, so the header can be included in several test files without a
    // separate definition.
    static inline RecordingHost* current = nullptr;
};

/** Formats call arguments for the probe's log: pointers as "p" (the test's marker), "null" or "other". */
struct CallLog
{
    // Tests pass marker's address where a buffer is needed; arg then logs that pointer as "p",
    // comparing by address only, never by contents.
    static inline char marker[64] = {};

    static std::string arg (const void* p) { return p == nullptr ? "null" : (p == marker ? "p" : "other"); }
    static std::string arg (bool b) { return b ? "true" : "false"; }
    // Streamed rather than passed to std::to_string, so 0.5f logs as "0.5" instead of "0.500000".
    static std::string arg (float f)
    {
        std::ostringstream s;
        s << f;
        return s.str();
    }
    // VstInt32 and VstIntPtr get separate overloads, so index-sized and pointer-sized integers
    // each log in decimal.
    static std::string arg (VstInt32 i) { return std::to_string (i); }
    static std::string arg (VstIntPtr i) { return std::to_string (static_cast<long long> (i)); }

    // The comma fold visits args left to right and prefixes each one but the first with a comma.
    // add("setParameter", 3, 0.5f) gives "setParameter(3,0.5)", and an empty pack gives "close()".
    // Pointers are passed as const void* so they land on the pointer overload explicitly.
    template <typename... Args>
    void add (const char* name, Args... args)
    {
        std::string text = std::string (name) + "(";
        bool first = true;
        ((text += (first ? "" : ",") + arg (args), first = false), ...);
        calls.push_back (text + ")");
    }

    // Logged lines, in the order the calls arrived.
    std::vector<std::string> calls;
};

/** An editor that records its calls and answers `answer`. */
class ProbeEditor : public AEffEditor
{
public:
    // Both references must outlive the editor. deletions is bumped in the destructor, so a test
    // can see that the editor was deleted by whoever owned it.
    explicit ProbeEditor (CallLog& logToUse, int& deletionsToCount)
        : log (logToUse), deletions (deletionsToCount) {}
    ~ProbeEditor() override { ++deletions; }

    bool getRect (ERect** rect) override
    {
        log.add ("editor.getRect", static_cast<const void*> (rect));
        return answer;
    }
    bool open (void* parent) override
    {
        log.add ("editor.open", static_cast<const void*> (parent));
        return answer;
    }
    void close() override { log.add ("editor.close"); }
    void idle() override { log.add ("editor.idle"); }
    bool onKeyDown (VstKeyCode& key) override
    {
        // virt and modifier are cast so they log as numbers through the VstInt32 overload.
        log.add ("editor.onKeyDown", key.character, static_cast<VstInt32> (key.virt), static_cast<VstInt32> (key.modifier));
        return answer;
    }
    bool onKeyUp (VstKeyCode& key) override
    {
        log.add ("editor.onKeyUp", key.character, static_cast<VstInt32> (key.virt), static_cast<VstInt32> (key.modifier));
        return answer;
    }
    bool setKnobMode (VstInt32 mode) override
    {
        log.add ("editor.setKnobMode", mode);
        return answer;
    }

    // Returned by every bool-returning call of this editor.
    bool answer = true;

private:
    CallLog& log;
    int& deletions;
};

/** An AudioEffectX that records each virtual call it receives, answering intAnswer or
    boolAnswer; everything it does not record keeps the base's default. */
class ProbeEffect : public AudioEffectX
{
public:
    ProbeEffect (audioMasterCallback host, VstInt32 programs, VstInt32 params, CallLog& logToUse, int& destructionsToCount)
        : AudioEffectX (host, programs, params), log (logToUse), destructions (destructionsToCount)
    {
    }

    ~ProbeEffect() override { ++destructions; }

    // Stores the pointer in the base's editor field, where the base's code reaches it; nothing in
    // this class deletes it.
    void installEditor (AEffEditor* newEditor) { editor = newEditor; }
    // Read-only views of the base's protected fields, so tests can check what base code stored.
    VstInt32 currentProgramField() const { return curProgram; }
    VstInt32 blockSizeField() const { return blockSize; }
    float sampleRateField() const { return sampleRate; }

    // intAnswer is returned by every VstInt32 call and, cast, by getPlugCategory; boolAnswer by
    // every bool call; ptrAnswer only by vendorSpecific. recordResume picks whether resume is
    // logged or left to the base.
    VstInt32 intAnswer = 0;
    bool boolAnswer = false;
    VstIntPtr ptrAnswer = 0;
    bool recordResume = false;

    // Core operations.
    void open() override { log.add ("open"); }
    void close() override { log.add ("close"); }
    void suspend() override { log.add ("suspend"); }
    // With recordResume false the base's resume runs unlogged, so tests of the base behaviour
    // still get it; with it true the call is only logged.
    void resume() override
    {
        if (recordResume)
            log.add ("resume");
        else
            AudioEffectX::resume();
    }
    // These two only log and do not forward, so calling them leaves the base's sampleRate and
    // blockSize fields where they were.
    void setSampleRate (float rate) override { log.add ("setSampleRate", rate); }
    void setBlockSize (VstInt32 size) override { log.add ("setBlockSize", size); }
    void processReplacing (float**, float**, VstInt32 frames) override { log.add ("processReplacing", frames); }
    VstInt32 getProgram() override
    {
        log.add ("getProgram");
        return intAnswer;
    }
    // Logs and then forwards, so the base's own program handling still runs and its effect shows
    // in currentProgramField.
    void setProgram (VstInt32 program) override
    {
        log.add ("setProgram", program);
        AudioEffectX::setProgram (program);
    }
    void setProgramName (char* name) override { log.add ("setProgramName", static_cast<const void*> (name)); }
    void getProgramName (char* name) override { log.add ("getProgramName", static_cast<const void*> (name)); }
    void getParameterLabel (VstInt32 i, char* t) override { log.add ("getParameterLabel", i, static_cast<const void*> (t)); }
    void getParameterDisplay (VstInt32 i, char* t) override { log.add ("getParameterDisplay", i, static_cast<const void*> (t)); }
    void getParameterName (VstInt32 i, char* t) override { log.add ("getParameterName", i, static_cast<const void*> (t)); }
    void setParameter (VstInt32 i, float v) override { log.add ("setParameter", i, v); }
    VstInt32 getChunk (void** data, bool isPreset) override
    {
        log.add ("getChunk", static_cast<const void*> (data), isPreset);
        return intAnswer;
    }
    VstInt32 setChunk (void* data, VstInt32 size, bool isPreset) override
    {
        log.add ("setChunk", static_cast<const void*> (data), size, isPreset);
        return intAnswer;
    }

    // Extended operations.
    VstInt32 processEvents (VstEvents* e) override { return logInt ("processEvents", e); }
    bool canParameterBeAutomated (VstInt32 i) override { return logBool ("canParameterBeAutomated", i); }
    bool string2parameter (VstInt32 i, char* t) override { return logBool ("string2parameter", i, ptrArg (t)); }
    bool getProgramNameIndexed (VstInt32 c, VstInt32 i, char* t) override { return logBool ("getProgramNameIndexed", c, i, ptrArg (t)); }
    bool getInputProperties (VstInt32 i, VstPinProperties* p) override { return logBool ("getInputProperties", i, ptrArg (p)); }
    bool getOutputProperties (VstInt32 i, VstPinProperties* p) override { return logBool ("getOutputProperties", i, ptrArg (p)); }
    VstPlugCategory getPlugCategory() override
    {
        log.add ("getPlugCategory");
        return static_cast<VstPlugCategory> (intAnswer);
    }
    bool offlineNotify (VstAudioFile* f, VstInt32 n, bool start) override { return logBool ("offlineNotify", ptrArg (f), n, start); }
    bool offlinePrepare (VstOfflineTask* t, VstInt32 n) override { return logBool ("offlinePrepare", ptrArg (t), n); }
    bool offlineRun (VstOfflineTask* t, VstInt32 n) override { return logBool ("offlineRun", ptrArg (t), n); }
    bool processVariableIo (VstVariableIo* v) override { return logBool ("processVariableIo", ptrArg (v)); }
    bool setSpeakerArrangement (VstSpeakerArrangement* in, VstSpeakerArrangement* out) override { return logBool ("setSpeakerArrangement", ptrArg (in), ptrArg (out)); }
    bool setBypass (bool onOff) override { return logBool ("setBypass", onOff); }
    bool getEffectName (char* t) override { return logBool ("getEffectName", ptrArg (t)); }
    bool getVendorString (char* t) override { return logBool ("getVendorString", ptrArg (t)); }
    bool getProductString (char* t) override { return logBool ("getProductString", ptrArg (t)); }
    VstInt32 getVendorVersion() override { return logInt ("getVendorVersion"); }
    VstIntPtr vendorSpecific (VstInt32 i, VstIntPtr v, void* p, float o) override
    {
        log.add ("vendorSpecific", i, v, ptrArg (p), o);
        return ptrAnswer;
    }
    VstInt32 canDo (char* t) override { return logInt ("canDo", ptrArg (t)); }
    VstInt32 getGetTailSize() override { return logInt ("getGetTailSize"); }
    bool getParameterProperties (VstInt32 i, VstParameterProperties* p) override { return logBool ("getParameterProperties", i, ptrArg (p)); }
    VstInt32 getVstVersion() override { return logInt ("getVstVersion"); }
    VstInt32 getMidiProgramName (VstInt32 c, MidiProgramName* n) override { return logInt ("getMidiProgramName", c, ptrArg (n)); }
    VstInt32 getCurrentMidiProgram (VstInt32 c, MidiProgramName* n) override { return logInt ("getCurrentMidiProgram", c, ptrArg (n)); }
    VstInt32 getMidiProgramCategory (VstInt32 c, MidiProgramCategory* n) override { return logInt ("getMidiProgramCategory", c, ptrArg (n)); }
    bool hasMidiProgramsChanged (VstInt32 c) override { return logBool ("hasMidiProgramsChanged", c); }
    bool getMidiKeyName (VstInt32 c, MidiKeyName* n) override { return logBool ("getMidiKeyName", c, ptrArg (n)); }
    bool beginSetProgram() override { return logBool ("beginSetProgram"); }
    bool endSetProgram() override { return logBool ("endSetProgram"); }
    bool getSpeakerArrangement (VstSpeakerArrangement** in, VstSpeakerArrangement** out) override { return logBool ("getSpeakerArrangement", ptrArg (in), ptrArg (out)); }
    VstInt32 getNextShellPlugin (char* t) override { return logInt ("getNextShellPlugin", ptrArg (t)); }
    VstInt32 startProcess() override { return logInt ("startProcess"); }
    VstInt32 stopProcess() override { return logInt ("stopProcess"); }
    VstInt32 setTotalSampleToProcess (VstInt32 v) override { return logInt ("setTotalSampleToProcess", v); }
    bool setPanLaw (VstInt32 type, float v) override { return logBool ("setPanLaw", type, v); }
    VstInt32 beginLoadBank (VstPatchChunkInfo* p) override { return logInt ("beginLoadBank", ptrArg (p)); }
    VstInt32 beginLoadProgram (VstPatchChunkInfo* p) override { return logInt ("beginLoadProgram", ptrArg (p)); }
    bool setProcessPrecision (VstInt32 p) override { return logBool ("setProcessPrecision", p); }
    VstInt32 getNumMidiInputChannels() override { return logInt ("getNumMidiInputChannels"); }
    VstInt32 getNumMidiOutputChannels() override { return logInt ("getNumMidiOutputChannels"); }

private:
    // Converts any object pointer to const void* so that CallLog::arg takes the pointer overload
    // and logs it as p, null or other.
    static const void* ptrArg (const void* p) { return p; }

    // Shared by the extended overrides: logs the call under name with its arguments, then returns
    // the matching fixed answer.
    template <typename... Args>
    VstInt32 logInt (const char* name, Args... args)
    {
        log.add (name, args...);
        return intAnswer;
    }

    template <typename... Args>
    bool logBool (const char* name, Args... args)
    {
        log.add (name, args...);
        return boolAnswer;
    }

    // References to the test's log and counter; both must outlive this effect, since the
    // destructor writes to destructions.
    CallLog& log;
    int& destructions;
};
