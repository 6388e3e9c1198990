#pragma once

// The binary interface between a VST 2.4 host and an effect on a 64-bit little-endian process:
// the integer types, the callbacks, the effect block and the opcode and flag numbers.
// Only the structures the effect base reads or writes are defined; the others are declared
// so that pointers to them can pass through unchanged.

#include <cstddef>
#include <cstdint>

/** Exactly 32 bits on every platform (never `long`, which is 64 bits on LP64). */
using VstInt32 = std::int32_t;

/** Pointer-sized signed integer; carries pointers through the `value` argument and answers. */
using VstIntPtr = std::intptr_t;

struct AEffect;

/** The host callback: (effect block, opcode, index, value, ptr, opt). */
using audioMasterCallback = VstIntPtr (*) (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);

using AEffectDispatcherProc = VstIntPtr (*) (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
using AEffectProcessProc = void (*) (AEffect*, float**, float**, VstInt32);
using AEffectProcessDoubleProc = void (*) (AEffect*, double**, double**, VstInt32);
using AEffectSetParameterProc = void (*) (AEffect*, VstInt32, float);
using AEffectGetParameterProc = float (*) (AEffect*, VstInt32);

/** The four characters "VstP" read as a big-endian number. */
constexpr VstInt32 kEffectMagic = 0x56737450;

/** The interface version an effect reports. */
constexpr VstInt32 kVstVersion = 2400;

//==============================================================================
/** The effect block a host receives from the entry point. The layout is fixed by the
    interface: 192 bytes, with padding words after `magic` and after `flags`. */
struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

static_assert (sizeof (VstInt32) == 4, "VstInt32 must be exactly 32 bits");
static_assert (sizeof (VstIntPtr) == sizeof (void*), "VstIntPtr must be pointer-sized");
static_assert (sizeof (void*) == 8, "this layout is the 64-bit one");
static_assert (offsetof (AEffect, magic) == 0, "AEffect layout");
static_assert (offsetof (AEffect, dispatcher) == 8, "AEffect layout");
static_assert (offsetof (AEffect, process) == 16, "AEffect layout");
static_assert (offsetof (AEffect, setParameter) == 24, "AEffect layout");
static_assert (offsetof (AEffect, getParameter) == 32, "AEffect layout");
static_assert (offsetof (AEffect, numPrograms) == 40, "AEffect layout");
static_assert (offsetof (AEffect, numParams) == 44, "AEffect layout");
static_assert (offsetof (AEffect, numInputs) == 48, "AEffect layout");
static_assert (offsetof (AEffect, numOutputs) == 52, "AEffect layout");
static_assert (offsetof (AEffect, flags) == 56, "AEffect layout");
static_assert (offsetof (AEffect, resvd1) == 64, "AEffect layout");
static_assert (offsetof (AEffect, resvd2) == 72, "AEffect layout");
static_assert (offsetof (AEffect, initialDelay) == 80, "AEffect layout");
static_assert (offsetof (AEffect, realQualities) == 84, "AEffect layout");
static_assert (offsetof (AEffect, offQualities) == 88, "AEffect layout");
static_assert (offsetof (AEffect, ioRatio) == 92, "AEffect layout");
static_assert (offsetof (AEffect, object) == 96, "AEffect layout");
static_assert (offsetof (AEffect, user) == 104, "AEffect layout");
static_assert (offsetof (AEffect, uniqueID) == 112, "AEffect layout");
static_assert (offsetof (AEffect, version) == 116, "AEffect layout");
static_assert (offsetof (AEffect, processReplacing) == 120, "AEffect layout");
static_assert (offsetof (AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert (offsetof (AEffect, future) == 136, "AEffect layout");
static_assert (sizeof (AEffect) == 192, "AEffect layout");

/** Bits of AEffect::flags. */
enum VstAEffectFlags : VstInt32
{
    effFlagsHasEditor = 1,
    effFlagsHasClip = 2,
    effFlagsHasVu = 4,
    effFlagsCanMono = 8,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsExtIsAsync = 1024,
    effFlagsExtHasBuffer = 2048,
    effFlagsCanDoubleReplacing = 4096
};

//==============================================================================
/** Opcodes a host sends to the effect's dispatcher. Numbers without a name here carry
    no behaviour in this implementation. */
enum VstEffectOpcode : VstInt32
{
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

/** Answer of effIdentify: the four characters "NvEf" read as a big-endian number. */
constexpr VstInt32 kEffectIdentifyAnswer = 0x4E764566;

/** Opcodes the effect sends to the host callback. */
enum VstHostOpcode : VstInt32
{
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49
};

/** Category answered to effGetPlugCategory. */
enum VstPlugCategory : VstInt32
{
    kPlugCategUnknown = 0,
    kPlugCategSynth = 2
};

/** Option of the offline read and write requests; passed through unchanged. */
enum VstOfflineOption : VstInt32
{
};

//==============================================================================
/** A rectangle in pixels, as the editor reports its size. */
struct ERect
{
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

static_assert (sizeof (ERect) == 8, "ERect layout");

/** A key event handed to an editor; built on the stack for a single call. */
struct VstKeyCode
{
    VstInt32 character;
    std::uint8_t virt;
    std::uint8_t modifier;
};

static_assert (offsetof (VstKeyCode, virt) == 4 && offsetof (VstKeyCode, modifier) == 5, "VstKeyCode layout");

/** One speaker of an arrangement: 112 bytes. */
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

static_assert (offsetof (VstSpeakerProperties, name) == 16, "VstSpeakerProperties layout");
static_assert (offsetof (VstSpeakerProperties, type) == 80, "VstSpeakerProperties layout");
static_assert (offsetof (VstSpeakerProperties, future) == 84, "VstSpeakerProperties layout");
static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties layout");

/** A speaker arrangement. The block really holds `numChannels` speaker records after the
    header; the array size here only gives the type a sane sizeof. Blocks are always allocated
    with speakerArrangementBytes(). */
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

static_assert (offsetof (VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement layout");

/** Size in bytes of an arrangement block holding numChannels speaker records (numChannels >= 0). */
constexpr std::size_t speakerArrangementBytes (std::size_t numChannels)
{
    return offsetof (VstSpeakerArrangement, speakers) + sizeof (VstSpeakerProperties) * numChannels;
}

// Passed through by pointer only; the effect base never reads their fields.
struct VstEvents;
struct VstTimeInfo;
struct VstPinProperties;
struct VstParameterProperties;
struct VstPatchChunkInfo;
struct VstVariableIo;
struct VstAudioFile;
struct VstOfflineTask;
struct VstFileSelect;
struct VstWindow;
struct MidiProgramName;
struct MidiProgramCategory;
struct MidiKeyName;
