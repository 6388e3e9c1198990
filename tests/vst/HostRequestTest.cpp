/*
 * Checks the host request helpers of the extended effect: each sends one call through the host
 * callback, with a fixed opcode and argument layout, and converts the host's answer to its return
 * type. Rows pair a request with the opcode, index, value, pointer and float the recording host
 * must receive, the answer it gives and the result expected, so truncation, boolean conversion and
 * fallbacks on refusal show in the numbers. Further tests cover the answers given without a host,
 * null pointers that skip the host, the order of setParameter and the automate request, and the
 * sample rate and block size kept after a refusal. Effects are released through the CloseEffect
 * deleter.
 */
#include "tests/vst/VstTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// A non-null pointer that the helpers must pass through unchanged; markerValue is the same pointer
// as an integer, used in value fields and pointer answers.
char* const marker = CallLog::marker;
const VstIntPtr markerValue = reinterpret_cast<VstIntPtr> (CallLog::marker);
// Bit 40 set, low 32 bits zero.
const VstIntPtr high = VstIntPtr (1) << 40;

using Request = std::function<VstIntPtr (AudioEffectX&)>;

// Turns a returned pointer into VstIntPtr, so pointer results fit the rows' integer columns.
template <typename Pointer>
VstIntPtr asValue (Pointer p)
{
    return reinterpret_cast<VstIntPtr> (p);
}

// request runs one helper and returns its result as VstIntPtr. opcode through opt are what the
// host must receive, and passesMarker says whether ptr carries the marker or null. hostAnswer is
// what the host returns.
struct RequestRow
{
    const char* what;
    Request request;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    bool passesMarker;
    float opt;
    VstIntPtr hostAnswer;
    VstIntPtr expectedResult;
};

/** Deletes an effect through its block, as a host closes it. */
struct CloseEffect
{
    // Closing with effClose deletes the effect, so unique_ptr must not delete it again; each row's
    // effect is still released when an ASSERT ends the loop body early.
    void operator() (AudioEffect* effect) const
    {
        AEffect* e = effect->getAeffect();
        e->dispatcher (e, effClose, 0, 0, nullptr, 0.0f);
    }
};
} // namespace

TEST (HostRequests, EachRequestAsksItsOpcodeAndConvertsTheAnswer)
{
    // All bits set; the host must see 0xFFFFFFFF in value, so the option is sent zero-extended,
    // not as -1.
    const auto offlineOptionAllBits = static_cast<VstOfflineOption> (-1);

    // Conversions traced by the rows: a version of 0, or one whose low 32 bits are zero, becomes
    // 1. Connected means the host answered 0. A refused sample rate (-1) or block size (-5) falls
    // back to 44100 or 1024, while high + 256 and high + 7 keep their low 32 bits. ioChanged
    // treats any nonzero full value as true. Offline pass 5 becomes 1. canHostDo answers 1 only
    // for a host answer of exactly 1.
    const RequestRow rows[] = {
        { "version 0 means 1", [] (AudioEffectX& e) { return e.getMasterVersion(); }, 1, 0, 0, false, 0, 0, 1 },
        { "version 2400", [] (AudioEffectX& e) { return e.getMasterVersion(); }, 1, 0, 0, false, 0, 2400, 2400 },
        { "version low bits 0", [] (AudioEffectX& e) { return e.getMasterVersion(); }, 1, 0, 0, false, 0, high, 1 },
        { "current id", [] (AudioEffectX& e) { return e.getCurrentUniqueId(); }, 2, 0, 0, false, 0, 0x714E7674, 0x714E7674 },
        { "idle", [] (AudioEffectX& e) { e.masterIdle(); return VstIntPtr (0); }, 3, 0, 0, false, 0, 5, 0 },
        { "input connected", [] (AudioEffectX& e) { return VstIntPtr (e.isInputConnected (1)); }, 4, 1, 0, false, 0, 0, 1 },
        { "input not connected", [] (AudioEffectX& e) { return VstIntPtr (e.isInputConnected (1)); }, 4, 1, 0, false, 0, 1, 0 },
        { "output connected", [] (AudioEffectX& e) { return VstIntPtr (e.isOutputConnected (1)); }, 4, 1, 1, false, 0, 0, 1 },
        { "output not connected", [] (AudioEffectX& e) { return VstIntPtr (e.isOutputConnected (1)); }, 4, 1, 1, false, 0, 1, 0 },
        { "want events", [] (AudioEffectX& e) { e.wantEvents (-1); return VstIntPtr (0); }, 6, 0, -1, false, 0, 0, 0 },
        { "time info", [] (AudioEffectX& e) { return asValue (e.getTimeInfo (-2)); }, 7, 0, -2, false, 0, markerValue, markerValue },
        { "tempo", [] (AudioEffectX& e) { return VstIntPtr (e.tempoAt (-3)); }, 10, 0, -3, false, 0, 120000, 120000 },
        { "automatable", [] (AudioEffectX& e) { return VstIntPtr (e.getNumAutomatableParameters()); }, 11, 0, 0, false, 0, 13, 13 },
        { "quantization", [] (AudioEffectX& e) { return VstIntPtr (e.getParameterQuantization()); }, 12, 0, 0, false, 0, 100, 100 },
        { "io changed, high bit", [] (AudioEffectX& e) { return VstIntPtr (e.ioChanged()); }, 13, 0, 0, false, 0, high, 1 },
        { "need idle", [] (AudioEffectX& e) { return VstIntPtr (e.needIdle()); }, 14, 0, 0, false, 0, 1, 1 },
        { "size window", [] (AudioEffectX& e) { return VstIntPtr (e.sizeWindow (900, -257)); }, 15, 900, -257, false, 0, 1, 1 },
        { "sample rate", [] (AudioEffectX& e) { return VstIntPtr (e.updateSampleRate()); }, 16, 0, 0, false, 0, 48000, 48000 },
        { "sample rate refused", [] (AudioEffectX& e) { return VstIntPtr (e.updateSampleRate()); }, 16, 0, 0, false, 0, -1, 44100 },
        { "block size", [] (AudioEffectX& e) { return VstIntPtr (e.updateBlockSize()); }, 17, 0, 0, false, 0, 512, 512 },
        { "block size low bits", [] (AudioEffectX& e) { return VstIntPtr (e.updateBlockSize()); }, 17, 0, 0, false, 0, high + 256, 256 },
        { "block size refused", [] (AudioEffectX& e) { return VstIntPtr (e.updateBlockSize()); }, 17, 0, 0, false, 0, -5, 1024 },
        { "input latency", [] (AudioEffectX& e) { return VstIntPtr (e.getInputLatency()); }, 18, 0, 0, false, 0, high + 7, 7 },
        { "output latency", [] (AudioEffectX& e) { return VstIntPtr (e.getOutputLatency()); }, 19, 0, 0, false, 0, -1, -1 },
        { "previous plug", [] (AudioEffectX& e) { return asValue (e.getPreviousPlug (3)); }, 20, 0, 0, false, 0, markerValue, markerValue },
        { "next plug", [] (AudioEffectX& e) { return asValue (e.getNextPlug (3)); }, 21, 0, 0, false, 0, markerValue, markerValue },
        { "will replace", [] (AudioEffectX& e) { return VstIntPtr (e.willProcessReplacing()); }, 22, 0, 0, false, 0, 1, 1 },
        { "process level", [] (AudioEffectX& e) { return VstIntPtr (e.getCurrentProcessLevel()); }, 23, 0, 0, false, 0, 4, 4 },
        { "automation state", [] (AudioEffectX& e) { return VstIntPtr (e.getAutomationState()); }, 24, 0, 0, false, 0, 2, 2 },
        { "offline start", [] (AudioEffectX& e) { return VstIntPtr (e.offlineStart (reinterpret_cast<VstAudioFile*> (marker), -2, 3)); }, 25, 3, -2, true, 0, 1, 1 },
        { "offline read", [=] (AudioEffectX& e) { return VstIntPtr (e.offlineRead (reinterpret_cast<VstOfflineTask*> (marker), offlineOptionAllBits, true)); }, 26, 1, 0xFFFFFFFFll, true, 0, 1, 1 },
        { "offline write", [=] (AudioEffectX& e) { return VstIntPtr (e.offlineWrite (reinterpret_cast<VstOfflineTask*> (marker), offlineOptionAllBits)); }, 27, 0, 0xFFFFFFFFll, true, 0, 0, 0 },
        { "offline pass", [] (AudioEffectX& e) { return VstIntPtr (e.offlineGetCurrentPass()); }, 28, 0, 0, false, 0, 5, 1 },
        { "offline meta pass", [] (AudioEffectX& e) { return VstIntPtr (e.offlineGetCurrentMetaPass()); }, 29, 0, 0, false, 0, 0, 0 },
        { "output sample rate", [] (AudioEffectX& e) { e.setOutputSamplerate (96000.0f); return VstIntPtr (0); }, 30, 0, 0, false, 96000.0f, 0, 0 },
        { "output arrangement", [] (AudioEffectX& e) { return asValue (e.getOutputSpeakerArrangement()); }, 31, 0, 0, false, 0, markerValue, markerValue },
        { "vendor string", [] (AudioEffectX& e) { return VstIntPtr (e.getHostVendorString (marker)); }, 32, 0, 0, true, 0, 1, 1 },
        { "product string", [] (AudioEffectX& e) { return VstIntPtr (e.getHostProductString (marker)); }, 33, 0, 0, true, 0, 0, 0 },
        { "vendor version", [] (AudioEffectX& e) { return VstIntPtr (e.getHostVendorVersion()); }, 34, 0, 0, false, 0, 7300, 7300 },
        { "vendor specific", [] (AudioEffectX& e) { return e.hostVendorSpecific (1, -2, marker, 0.5f); }, 35, 1, -2, true, 0.5f, high, high },
        { "can do: yes", [] (AudioEffectX& e) { return VstIntPtr (e.canHostDo (marker)); }, 37, 0, 0, true, 0, 1, 1 },
        { "can do: no", [] (AudioEffectX& e) { return VstIntPtr (e.canHostDo (marker)); }, 37, 0, 0, true, 0, -1, 0 },
        { "can do: unknown", [] (AudioEffectX& e) { return VstIntPtr (e.canHostDo (marker)); }, 37, 0, 0, true, 0, 0, 0 },
        { "can do: odd answer", [] (AudioEffectX& e) { return VstIntPtr (e.canHostDo (marker)); }, 37, 0, 0, true, 0, 2, 0 },
        { "language", [] (AudioEffectX& e) { return VstIntPtr (e.getHostLanguage()); }, 38, 0, 0, false, 0, 3, 3 },
        { "open window", [] (AudioEffectX& e) { return asValue (e.openWindow (reinterpret_cast<VstWindow*> (marker))); }, 39, 0, 0, true, 0, markerValue, markerValue },
        { "close window", [] (AudioEffectX& e) { return VstIntPtr (e.closeWindow (reinterpret_cast<VstWindow*> (marker))); }, 40, 0, 0, true, 0, 1, 1 },
        { "directory", [] (AudioEffectX& e) { return asValue (e.getDirectory()); }, 41, 0, 0, false, 0, markerValue, markerValue },
        { "update display", [] (AudioEffectX& e) { return VstIntPtr (e.updateDisplay()); }, 42, 0, 0, false, 0, 1, 1 },
        { "begin edit", [] (AudioEffectX& e) { return VstIntPtr (e.beginEdit (5)); }, 43, 5, 0, false, 0, 1, 1 },
        { "end edit", [] (AudioEffectX& e) { return VstIntPtr (e.endEdit (5)); }, 44, 5, 0, false, 0, 0, 0 },
        { "open selector", [] (AudioEffectX& e) { return VstIntPtr (e.openFileSelector (reinterpret_cast<VstFileSelect*> (marker))); }, 45, 0, 0, true, 0, 1, 1 },
        { "close selector", [] (AudioEffectX& e) { return VstIntPtr (e.closeFileSelector (reinterpret_cast<VstFileSelect*> (marker))); }, 46, 0, 0, true, 0, 1, 1 },
        { "chunk file", [] (AudioEffectX& e) { return VstIntPtr (e.getChunkFile (marker)); }, 48, 0, 0, true, 0, 1, 1 },
        { "input arrangement", [] (AudioEffectX& e) { return asValue (e.getInputSpeakerArrangement()); }, 49, 0, 0, false, 0, markerValue, markerValue },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A fresh host, log and effect for each row, so each row sees only its own request.
        RecordingHost host;
        CallLog log;
        int destructions = 0;
        std::unique_ptr<ProbeEffect, CloseEffect> effect (new ProbeEffect (RecordingHost::callback, 1, 1, log, destructions));
        host.answers[row.opcode] = row.hostAnswer;

        EXPECT_EQ (row.request (*effect), row.expectedResult);

        // Exactly one request shows that the helper makes no other host call before or after its
        // own.
        ASSERT_EQ (host.requests.size(), 1u);
        const auto& asked = host.requests[0];
        EXPECT_EQ (asked.effect, effect->getAeffect());
        EXPECT_EQ (asked.opcode, row.opcode);
        EXPECT_EQ (asked.index, row.index);
        EXPECT_EQ (asked.value, row.value);
        EXPECT_EQ (asked.ptr, row.passesMarker ? static_cast<void*> (marker) : nullptr);
        EXPECT_EQ (asked.opt, row.opt);
    }
}

TEST (HostRequests, WithoutAHostEachRequestAnswersItsDefault)
{
    CallLog log;
    int destructions = 0;
    // Null host: every helper must answer its fallback without calling out.
    std::unique_ptr<ProbeEffect, CloseEffect> owner (new ProbeEffect (nullptr, 1, 1, log, destructions));
    AudioEffectX& e = *owner;

    // Fallbacks: version 1, inputs and outputs reported as connected, 44100 Hz and 1024 frames,
    // and zero, false or null elsewhere.
    EXPECT_EQ (e.getMasterVersion(), 1);
    EXPECT_EQ (e.getCurrentUniqueId(), 0);
    EXPECT_TRUE (e.isInputConnected (0));
    EXPECT_TRUE (e.isOutputConnected (0));
    EXPECT_EQ (e.canHostDo (marker), 0);
    EXPECT_EQ (e.updateSampleRate(), 44100.0);
    EXPECT_EQ (e.updateBlockSize(), 1024);
    EXPECT_EQ (e.getTimeInfo (0), nullptr);
    EXPECT_EQ (e.tempoAt (0), 0);
    EXPECT_FALSE (e.ioChanged());
    EXPECT_FALSE (e.sizeWindow (900, 257));
    EXPECT_FALSE (e.beginEdit (0));
    EXPECT_FALSE (e.endEdit (0));
    EXPECT_FALSE (e.updateDisplay());
    EXPECT_EQ (e.getDirectory(), nullptr);
    EXPECT_EQ (e.hostVendorSpecific (1, 2, marker, 3.0f), 0);
    EXPECT_FALSE (e.openFileSelector (reinterpret_cast<VstFileSelect*> (marker)));
    EXPECT_EQ (e.getInputSpeakerArrangement(), nullptr);

    // setParameterAutomated still sets the parameter.
    e.setParameterAutomated (2, 0.75f);
    EXPECT_EQ (log.calls, std::vector<std::string> { "setParameter(2,0.75)" });
}

TEST (HostRequests, NullSelectorsAndPathsAskNothing)
{
    RecordingHost host;
    // The host would answer 1, so a false result shows that the request never reached it.
    host.answers[audioMasterOpenFileSelector] = 1;
    host.answers[audioMasterCloseFileSelector] = 1;
    host.answers[audioMasterGetChunkFile] = 1;
    CallLog log;
    int destructions = 0;
    std::unique_ptr<ProbeEffect, CloseEffect> effect (new ProbeEffect (RecordingHost::callback, 1, 1, log, destructions));

    EXPECT_FALSE (effect->openFileSelector (nullptr));
    EXPECT_FALSE (effect->closeFileSelector (nullptr));
    EXPECT_FALSE (effect->getChunkFile (nullptr));
    EXPECT_TRUE (host.requests.empty());
}

TEST (HostRequests, AutomationSetsTheParameterBeforeTellingTheHost)
{
    RecordingHost host;
    CallLog log;
    int destructions = 0;
    std::unique_ptr<ProbeEffect, CloseEffect> effect (new ProbeEffect (RecordingHost::callback, 1, 4, log, destructions));

    std::vector<std::string> callsWhenHostHeard;
    // onRequest copies the log at the moment the host is asked, which fixes the order of the two
    // steps.
    host.onRequest = [&] (const RecordingHost::Request&) { callsWhenHostHeard = log.calls; };

    effect->setParameterAutomated (3, 0.5f);

    EXPECT_EQ (callsWhenHostHeard, std::vector<std::string> { "setParameter(3,0.5)" });
    ASSERT_EQ (host.requests.size(), 1u);
    EXPECT_EQ (host.requests[0].opcode, audioMasterAutomate);
    EXPECT_EQ (host.requests[0].index, 3);
    EXPECT_EQ (host.requests[0].value, 0);
    EXPECT_EQ (host.requests[0].ptr, nullptr);
    // The automated value travels in opt, with value and ptr left at zero.
    EXPECT_EQ (host.requests[0].opt, 0.5f);
}

TEST (HostRequests, SampleRateAndBlockSizeFromTheHostAreStored)
{
    RecordingHost host;
    CallLog log;
    int destructions = 0;
    std::unique_ptr<ProbeEffect, CloseEffect> effect (new ProbeEffect (RecordingHost::callback, 1, 1, log, destructions));

    host.answers[audioMasterGetSampleRate] = 48000;
    host.answers[audioMasterGetBlockSize] = 256;
    // Each successful update stores the host's answer in the effect.
    EXPECT_EQ (effect->updateSampleRate(), 48000.0);
    EXPECT_EQ (effect->updateBlockSize(), 256);

    // A refusal afterwards keeps what the host gave before.
    host.answers[audioMasterGetSampleRate] = 0;
    host.answers[audioMasterGetBlockSize] = -1;
    EXPECT_EQ (effect->updateSampleRate(), 48000.0);
    EXPECT_EQ (effect->updateBlockSize(), 256);
    // The fields still hold 48000 and 256, not the refused 0 and -1.
    EXPECT_EQ (effect->sampleRateField(), 48000.0f);
    EXPECT_EQ (effect->blockSizeField(), 256);
}
