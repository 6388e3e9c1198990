/*
 * Implements the VST 2.x layer on top of AudioEffect in both directions. The dispatcher turns each
 * host opcode into a call to one virtual method, unpacking index, value, ptr and opt into that
 * method's parameters and widening its bool or VstInt32 answer back into a VstIntPtr; opcodes it
 * does not list fall through to AudioEffect::dispatcher. Requests to the host run the other way
 * through askHostFor, which packs each one into the host callback and returns its answer, 0 when
 * askHost stores none. Speaker arrangements are raw byte blocks made by allocateArrangement and
 * released by deallocateArrangement; matchArrangement chains the two with copySpeaker. The fields
 * sampleRate, blockSize, cEffect.flags and editor are shared with the base class and read or set
 * here.
 */
#include "vst/AudioEffectX.h"

#include "vst/BoundedText.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Sign-extends, so a negative answer such as canDo's -1 reaches the host as -1 and not as a large
// positive value.
VstIntPtr widened (VstInt32 result)
{
    return static_cast<VstIntPtr> (result);
}
// Overload for bool answers: true becomes 1 and false becomes 0.
VstIntPtr widened (bool result)
{
    return result ? 1 : 0;
}

// Text opcodes hand their buffer as void*; this only reinterprets it, and the dispatcher checks it
// for null before any call.
char* asText (void* ptr)
{
    return static_cast<char*> (ptr);
}

// The modifier byte comes from a float; only a finite value in int range converts defined.
std::uint8_t modifierFromOption (float opt)
{
    if (! std::isfinite (opt) || std::fabs (opt) >= 2147483648.0f)
        return 0;

    // The int is then cut to its low eight bits and any fraction is dropped: 5.0 gives 5, 3.7
    // gives 3 and 260.0 gives 4.
    return static_cast<std::uint8_t> (static_cast<VstInt32> (opt));
}
} // namespace

AudioEffectX::AudioEffectX (audioMasterCallback audioMasterToUse, VstInt32 numProgramsToUse, VstInt32 numParamsToUse)
    : AudioEffect (audioMasterToUse, numProgramsToUse, numParamsToUse)
{
}

//==============================================================================
VstIntPtr AudioEffectX::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Pointer opcodes other than the text ones pass ptr on as given, null included, so their
    // overrides must check it themselves.
    const bool hasPtr = ptr != nullptr;

    // Compared as unsigned, so a negative opcode becomes a large value rather than a negative one.
    switch (static_cast<std::uint32_t> (opcode))
    {
        case effProcessEvents:
            return widened (processEvents (static_cast<VstEvents*> (ptr)));
        case effCanBeAutomated:
            return widened (canParameterBeAutomated (index));
        case effString2Parameter:
            return hasPtr ? widened (string2parameter (index, asText (ptr))) : 0;
        case effGetProgramNameIndexed:
            // value carries the program category and index the program number, swapped relative to
            // the dispatcher's own argument order.
            return hasPtr ? widened (getProgramNameIndexed (static_cast<VstInt32> (value), index, asText (ptr))) : 0;
        case effGetInputProperties:
            return widened (getInputProperties (index, static_cast<VstPinProperties*> (ptr)));
        case effGetOutputProperties:
            return widened (getOutputProperties (index, static_cast<VstPinProperties*> (ptr)));
        case effGetPlugCategory:
            // Through uint32_t, so the category is widened without sign extension.
            return static_cast<VstIntPtr> (static_cast<std::uint32_t> (getPlugCategory()));
        case effOfflineNotify:
            // Any nonzero index means the host is starting; value holds the number of audio files.
            return widened (offlineNotify (static_cast<VstAudioFile*> (ptr), static_cast<VstInt32> (value), index != 0));
        case effOfflinePrepare:
            return widened (offlinePrepare (static_cast<VstOfflineTask*> (ptr), static_cast<VstInt32> (value)));
        case effOfflineRun:
            return widened (offlineRun (static_cast<VstOfflineTask*> (ptr), static_cast<VstInt32> (value)));
        case effProcessVarIo:
            return widened (processVariableIo (static_cast<VstVariableIo*> (ptr)));

        case effSetSpeakerArrangement:
            // The input arrangement's address arrives as the integer value and the output's as
            // ptr; neither is checked for null here.
            return widened (setSpeakerArrangement (reinterpret_cast<VstSpeakerArrangement*> (value),
                                                   static_cast<VstSpeakerArrangement*> (ptr)));

        case effSetBypass:
            // Any nonzero value switches bypass on.
            return widened (setBypass (value != 0));
        case effGetEffectName:
            return hasPtr ? widened (getEffectName (asText (ptr))) : 0;
        case effGetVendorString:
            return hasPtr ? widened (getVendorString (asText (ptr))) : 0;
        case effGetProductString:
            return hasPtr ? widened (getProductString (asText (ptr))) : 0;
        case effGetVendorVersion:
            return widened (getVendorVersion());
        case effVendorSpecific:
            // Passed through unchanged, so the override's full VstIntPtr answer reaches the host
            // without narrowing or widening.
            return vendorSpecific (index, value, ptr, opt);
        case effCanDo:
            return hasPtr ? widened (canDo (asText (ptr))) : 0;
        case effGetTailSize:
            return widened (getGetTailSize());
        case effGetParameterProperties:
            return widened (getParameterProperties (index, static_cast<VstParameterProperties*> (ptr)));
        case effGetVstVersion:
            return widened (getVstVersion());

        case effEditKeyDown:
        case effEditKeyUp:
            // Both key opcodes share one routine that differs only in which editor handler it
            // calls.
            return dispatchEditorKey (opcode, index, value, opt);

        case effSetEditKnobMode:
            // Without an editor the knob mode is dropped and 0 is answered.
            return editor != nullptr ? widened (editor->setKnobMode (static_cast<VstInt32> (value))) : 0;
        case effGetMidiProgramName:
            return widened (getMidiProgramName (index, static_cast<MidiProgramName*> (ptr)));
        case effGetCurrentMidiProgram:
            return widened (getCurrentMidiProgram (index, static_cast<MidiProgramName*> (ptr)));
        case effGetMidiProgramCategory:
            return widened (getMidiProgramCategory (index, static_cast<MidiProgramCategory*> (ptr)));
        case effHasMidiProgramsChanged:
            return widened (hasMidiProgramsChanged (index));
        case effGetMidiKeyName:
            return widened (getMidiKeyName (index, static_cast<MidiKeyName*> (ptr)));
        case effBeginSetProgram:
            return widened (beginSetProgram());
        case effEndSetProgram:
            return widened (endSetProgram());

        case effGetSpeakerArrangement:
            // value holds the address of the slot for the input arrangement and ptr that of the
            // output, so the override can store a pointer into each.
            return widened (getSpeakerArrangement (reinterpret_cast<VstSpeakerArrangement**> (value),
                                                   static_cast<VstSpeakerArrangement**> (ptr)));

        case effShellGetNextPlugin:
            return hasPtr ? widened (getNextShellPlugin (asText (ptr))) : 0;
        case effStartProcess:
            return widened (startProcess());
        case effStopProcess:
            return widened (stopProcess());
        case effSetTotalSampleToProcess:
            // value is narrowed to VstInt32; the default override echoes it back.
            return widened (setTotalSampleToProcess (static_cast<VstInt32> (value)));
        case effSetPanLaw:
            // The pan-law type comes in value and its level in opt.
            return widened (setPanLaw (static_cast<VstInt32> (value), opt));
        case effBeginLoadBank:
            return widened (beginLoadBank (static_cast<VstPatchChunkInfo*> (ptr)));
        case effBeginLoadProgram:
            return widened (beginLoadProgram (static_cast<VstPatchChunkInfo*> (ptr)));
        case effSetProcessPrecision:
            return widened (setProcessPrecision (static_cast<VstInt32> (value)));
        case effGetNumMidiInputChannels:
            return widened (getNumMidiInputChannels());
        case effGetNumMidiOutputChannels:
            return widened (getNumMidiOutputChannels());
        default:
            // Every opcode not listed above goes to the base dispatcher, so this switch only adds
            // cases on top of the base's.
            return AudioEffect::dispatcher (opcode, index, value, ptr, opt);
    }
}

VstIntPtr AudioEffectX::dispatchEditorKey (VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt)
{
    // With no editor no key is handled and 0 is answered.
    if (editor == nullptr)
        return 0;

    VstKeyCode keyCode {};
    // index carries the character; value's virtual key code keeps only its low eight bits, so
    // 0x141 becomes 0x41.
    keyCode.character = index;
    keyCode.virt = static_cast<std::uint8_t> (value);
    keyCode.modifier = modifierFromOption (opt);

    // Only the two key opcodes reach this routine, so anything but key-down is key-up.
    return widened (opcode == effEditKeyDown ? editor->onKeyDown (keyCode) : editor->onKeyUp (keyCode));
}

void AudioEffectX::resume()
{
    // A synth always asks for events, whatever canDo answers.
    if ((cEffect.flags & effFlagsIsSynth) != 0)
    {
        wantEvents (1);
        return;
    }

    // A writable local array, since canDo takes char* and not const char*.
    char receivesMidi[] = "receiveVstMidiEvent";

    // Only a definite yes (1) asks for events; 0 (don't know) and -1 (no) ask nothing.
    if (canDo (receivesMidi) == 1)
        wantEvents (1);
}

bool AudioEffectX::getSpeakerArrangement (VstSpeakerArrangement** pluginInput, VstSpeakerArrangement** pluginOutput)
{
    // Each non-null slot is cleared, matching the false answer below.
    if (pluginInput != nullptr)
        *pluginInput = nullptr;

    if (pluginOutput != nullptr)
        *pluginOutput = nullptr;

    return false;
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    // The flag is set through isSynth(); without it the category is unknown, and a subclass
    // overrides this to name one.
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

void AudioEffectX::setBlockSizeAndSampleRate (VstInt32 newBlockSize, float newSampleRate)
{
    // Only stores the values; updateSampleRate() and updateBlockSize() fall back on them when the
    // host gives no positive answer.
    blockSize = newBlockSize;
    sampleRate = newSampleRate;
}

//==============================================================================
bool AudioEffectX::allocateArrangement (VstSpeakerArrangement** arrangement, VstInt32 nbChannels)
{
    // With no slot there is nothing to free or fill.
    if (arrangement == nullptr)
        return false;

    // Freed as a char array because allocateArrangement makes it as one; a block from any other
    // allocator must not be passed in.
    if (*arrangement != nullptr)
    {
        delete[] reinterpret_cast<char*> (*arrangement);
        *arrangement = nullptr;
    }

    // The count comes from a host's block: a negative or huge one must neither throw across
    // the dispatcher nor wrap the size into a block too small for the speakers written later.
    if (nbChannels < 0 || nbChannels > maxArrangementChannels)
        return false;

    // The count is in range here, so the cast to size_t keeps its value; -1 would otherwise have
    // become a huge size.
    const auto numBytes = speakerArrangementBytes (static_cast<std::size_t> (nbChannels));
    // nothrow turns a failed allocation into the null pointer checked next.
    auto* block = new (std::nothrow) char[numBytes];

    if (block == nullptr)
        return false;

    // Zeroing leaves the type and every speaker's fields and name at zero; only numChannels is
    // set, so callers such as matchArrangement fill the rest. For nbChannels 2 the block holds a
    // zero header with numChannels 2 and two zeroed speakers.
    std::memset (block, 0, numBytes);
    *arrangement = reinterpret_cast<VstSpeakerArrangement*> (block);
    (*arrangement)->numChannels = nbChannels;
    return true;
}

bool AudioEffectX::deallocateArrangement (VstSpeakerArrangement** arrangement)
{
    // A null address or an empty slot is left as it is; the answer is true either way.
    if (arrangement != nullptr && *arrangement != nullptr)
    {
        delete[] reinterpret_cast<char*> (*arrangement);
        *arrangement = nullptr;
    }

    return true;
}

bool AudioEffectX::copySpeaker (VstSpeakerProperties* to, VstSpeakerProperties* from)
{
    if (to == nullptr || from == nullptr)
        return false;

    // The source name need not be terminated within its 64 bytes.
    char name[64] = {};
    // Only 63 bytes are read, so name[63] stays zero and the local copy is always terminated,
    // whatever from holds.
    std::memcpy (name, from->name, 63);
    // Writes at most 63 characters and zero-fills to->name through index 63; going through the
    // local copy also keeps the result correct when to and from are the same speaker.
    copyBoundedText (name, to->name, 63);

    to->type = from->type;
    to->azimuth = from->azimuth;
    to->elevation = from->elevation;
    to->radius = from->radius;
    to->reserved = from->reserved;
    // The future bytes are copied whole, as raw bytes.
    std::memcpy (to->future, from->future, sizeof (to->future));
    return true;
}

bool AudioEffectX::matchArrangement (VstSpeakerArrangement** to, VstSpeakerArrangement* from)
{
    if (from == nullptr || to == nullptr)
        return false;

    // deallocateArrangement always answers true; it empties *to before the new block is made.
    if (! deallocateArrangement (to))
        return false;

    // A count outside [0, maxArrangementChannels] fails here, leaving *to null with its old block
    // already freed.
    if (! allocateArrangement (to, from->numChannels))
        return false;

    (*to)->type = from->type;

    // The new block has exactly from->numChannels speakers, so the loop reads as many from the
    // source as it writes, and the source must hold that many; with 2 channels, speakers 0 and 1
    // are copied.
    for (VstInt32 i = 0; i < (*to)->numChannels; ++i)
        if (! copySpeaker (&(*to)->speakers[i], &from->speakers[i]))
            return false;

    return true;
}

//==============================================================================
VstIntPtr AudioEffectX::askHostFor (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Starts at 0, so 0 is answered whenever askHost stores no answer.
    VstIntPtr answer = 0;
    askHost (opcode, index, value, ptr, opt, answer);
    return answer;
}

bool AudioEffectX::beginEdit (VstInt32 index)
{
    return askHostFor (audioMasterBeginEdit, index) != 0;
}
bool AudioEffectX::endEdit (VstInt32 index)
{
    return askHostFor (audioMasterEndEdit, index) != 0;
}
bool AudioEffectX::ioChanged()
{
    return askHostFor (audioMasterIOChanged) != 0;
}

double AudioEffectX::updateSampleRate()
{
    // The host answers an integer; a positive one replaces the stored rate, so 48000 gives
    // 48000.0f, while 0 or a negative answer keeps the rate set before.
    if (const auto answer = askHostFor (audioMasterGetSampleRate); answer > 0)
        sampleRate = static_cast<float> (answer);

    return static_cast<double> (sampleRate);
}

VstInt32 AudioEffectX::updateBlockSize()
{
    // Narrowed to VstInt32 before the check; an answer of 512 replaces the stored size, and 0
    // keeps it.
    if (const auto answer = static_cast<VstInt32> (askHostFor (audioMasterGetBlockSize)); answer > 0)
        blockSize = answer;

    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetInputLatency));
}
VstInt32 AudioEffectX::getOutputLatency()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetOutputLatency));
}

VstTimeInfo* AudioEffectX::getTimeInfo (VstInt32 filter)
{
    // filter travels in value; the answer is the host's own structure's address, or null when the
    // host answers 0.
    return reinterpret_cast<VstTimeInfo*> (askHostFor (audioMasterGetTime, 0, filter));
}

VstInt32 AudioEffectX::getCurrentProcessLevel()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetCurrentProcessLevel));
}
VstInt32 AudioEffectX::getAutomationState()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetAutomationState));
}
bool AudioEffectX::getHostVendorString (char* text)
{
    return askHostFor (audioMasterGetVendorString, 0, 0, text) != 0;
}
bool AudioEffectX::getHostProductString (char* text)
{
    return askHostFor (audioMasterGetProductString, 0, 0, text) != 0;
}
VstInt32 AudioEffectX::getHostVendorVersion()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetVendorVersion));
}

VstIntPtr AudioEffectX::hostVendorSpecific (VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return askHostFor (audioMasterVendorSpecific, index, value, ptr, opt);
}

VstInt32 AudioEffectX::canHostDo (char* text)
{
    // The host answers 1 (can do), -1 (cannot) or 0 (does not know): only 1 is a yes.
    return askHostFor (audioMasterCanDo, 0, 0, text) == 1 ? 1 : 0;
}

VstInt32 AudioEffectX::getHostLanguage()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetLanguage));
}
void* AudioEffectX::getDirectory()
{
    // The host's answer is reinterpreted as a pointer it owns; 0 gives null.
    return reinterpret_cast<void*> (askHostFor (audioMasterGetDirectory));
}
bool AudioEffectX::updateDisplay()
{
    return askHostFor (audioMasterUpdateDisplay) != 0;
}
bool AudioEffectX::sizeWindow (VstInt32 width, VstInt32 height)
{
    // width travels in index and height in value; any nonzero answer counts as success.
    return askHostFor (audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::openFileSelector (VstFileSelect* select)
{
    return select != nullptr && askHostFor (audioMasterOpenFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::closeFileSelector (VstFileSelect* select)
{
    return select != nullptr && askHostFor (audioMasterCloseFileSelector, 0, 0, select) != 0;
}

bool AudioEffectX::offlineRead (VstOfflineTask* offline, VstOfflineOption option, bool readSource)
{
    // Through uint32_t so the option widens without sign extension.
    const auto unsignedOption = static_cast<VstIntPtr> (static_cast<std::uint32_t> (option));
    // readSource goes in index as 1 or 0.
    return askHostFor (audioMasterOfflineRead, readSource ? 1 : 0, unsignedOption, offline) != 0;
}

bool AudioEffectX::offlineWrite (VstOfflineTask* offline, VstOfflineOption option)
{
    const auto unsignedOption = static_cast<VstIntPtr> (static_cast<std::uint32_t> (option));
    return askHostFor (audioMasterOfflineWrite, 0, unsignedOption, offline) != 0;
}

bool AudioEffectX::offlineStart (VstAudioFile* files, VstInt32 numAudioFiles, VstInt32 numNewAudioFiles)
{
    // numNewAudioFiles travels in index and numAudioFiles in value, the reverse of the parameter
    // order.
    return askHostFor (audioMasterOfflineStart, numNewAudioFiles, numAudioFiles, files) != 0;
}

VstInt32 AudioEffectX::offlineGetCurrentPass()
{
    // Any nonzero answer becomes 1.
    return askHostFor (audioMasterOfflineGetCurrentPass) != 0 ? 1 : 0;
}
VstInt32 AudioEffectX::offlineGetCurrentMetaPass()
{
    return askHostFor (audioMasterOfflineGetCurrentMetaPass) != 0 ? 1 : 0;
}
void AudioEffectX::wantEvents (VstInt32 filter)
{
    // filter travels in value; the host's answer is ignored.
    askHostFor (audioMasterWantMidi, 0, filter);
}
VstInt32 AudioEffectX::tempoAt (VstInt32 pos)
{
    // pos travels in value.
    return static_cast<VstInt32> (askHostFor (audioMasterTempoAt, 0, pos));
}
VstInt32 AudioEffectX::getNumAutomatableParameters()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetNumAutomatableParameters));
}
VstInt32 AudioEffectX::getParameterQuantization()
{
    return static_cast<VstInt32> (askHostFor (audioMasterGetParameterQuantization));
}
bool AudioEffectX::needIdle()
{
    return askHostFor (audioMasterNeedIdle) != 0;
}
AEffect* AudioEffectX::getPreviousPlug (VstInt32)
{
    return reinterpret_cast<AEffect*> (askHostFor (audioMasterGetPreviousPlug));
}
AEffect* AudioEffectX::getNextPlug (VstInt32)
{
    return reinterpret_cast<AEffect*> (askHostFor (audioMasterGetNextPlug));
}
VstInt32 AudioEffectX::willProcessReplacing()
{
    return static_cast<VstInt32> (askHostFor (audioMasterWillReplaceOrAccumulate));
}
void AudioEffectX::setOutputSamplerate (float outputSampleRate)
{
    // The rate travels in opt; the host's answer is ignored.
    askHostFor (audioMasterSetOutputSampleRate, 0, 0, nullptr, outputSampleRate);
}

VstSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement()
{
    // The host's answer is the address of its own arrangement, or null for 0.
    return reinterpret_cast<VstSpeakerArrangement*> (askHostFor (audioMasterGetInputSpeakerArrangement));
}

VstSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement()
{
    return reinterpret_cast<VstSpeakerArrangement*> (askHostFor (audioMasterGetOutputSpeakerArrangement));
}

void* AudioEffectX::openWindow (VstWindow* window)
{
    // The answer is reinterpreted as the pointer the host returns for the window, null for 0.
    return reinterpret_cast<void*> (askHostFor (audioMasterOpenWindow, 0, 0, window));
}
bool AudioEffectX::closeWindow (VstWindow* window)
{
    return askHostFor (audioMasterCloseWindow, 0, 0, window) != 0;
}

bool AudioEffectX::getChunkFile (void* nativePath)
{
    return nativePath != nullptr && askHostFor (audioMasterGetChunkFile, 0, 0, nativePath) != 0;
}
