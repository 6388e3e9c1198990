// JUCE's X11 declarations are needed to embed the editor in the host's window; they come in
// through juce_gui_basics, so this must precede every JUCE include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "vst/QuillonVstAdapter.h"

#include "vst/BoundedText.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Text limits, counted without the terminating zero; hosts' buffers are at least this large.
constexpr VstInt32 maxNameLength = 32;
constexpr VstInt32 maxShortTextLength = 24;
constexpr VstInt32 maxVendorTextLength = 64;

// Scratch is sized from the host's block size within these bounds; longer blocks are cut.
constexpr int defaultBlockSize = 1024;
constexpr int maxScratchSamples = 16384;

// The four characters of the plug-in code as one big-endian number, the way hosts read unique ids.
constexpr VstInt32 fourCharacterCode (const char (&code)[5])
{
    return static_cast<VstInt32> ((static_cast<uint32_t> (static_cast<unsigned char> (code[0])) << 24)
                                  | (static_cast<uint32_t> (static_cast<unsigned char> (code[1])) << 16)
                                  | (static_cast<uint32_t> (static_cast<unsigned char> (code[2])) << 8)
                                  | static_cast<uint32_t> (static_cast<unsigned char> (code[3])));
}

constexpr VstInt32 uniqueId = fourCharacterCode (QUILLON_PLUGIN_CODE);
constexpr VstInt32 versionNumber = QUILLON_VST_VERSION;

constexpr VstPlugCategory effectCategory = static_cast<VstPlugCategory> (1);
constexpr VstInt32 offlineProcessLevel = 4;

// Writes the text and its terminator only: a host's buffer may be no longer than the nominal
// limit, so nothing beyond the text is filled.
void copyText (const juce::String& source, char* text, VstInt32 maxLen)
{
    if (text != nullptr && maxLen >= 0)
        source.copyToUTF8 (text, static_cast<size_t> (maxLen) + 1);
}
} // namespace

/** JUCE's plug-in message thread, and the host-driven loop that replaces it while an editor is up. */
struct QuillonVstAdapter::MessageLoop
{
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
    std::optional<juce::SharedResourcePointer<juce::HostDrivenEventLoop>> hostDriven;
};

//==============================================================================
QuillonVstAdapter::QuillonVstAdapter (audioMasterCallback audioMasterToUse, std::unique_ptr<juce::AudioProcessor> processorToWrap)
    : AudioEffectX (audioMasterToUse,
                    processorToWrap->getNumPrograms(),
                    processorToWrap->getParameters().size()),
      messageLoop (std::make_unique<MessageLoop>()),
      processor (std::move (processorToWrap))
{
    setUniqueID (uniqueId);
    setNumInputs (numChannels);
    setNumOutputs (numChannels);
    canProcessReplacing (true);
    isSynth (false);
    setInitialDelay (processor->getLatencySamples());
    programsAreChunks (true);
    cEffect.flags |= effFlagsHasEditor;
    cEffect.version = versionNumber;

    processor->setPlayConfigDetails (numChannels, numChannels, static_cast<double> (sampleRate), blockSize);
    processor->setRateAndBufferSizeDetails (0, 0);
    processor->addListener (this);
}

QuillonVstAdapter::~QuillonVstAdapter()
{
    // JUCE objects die on the message thread: make it this one for the rest of the teardown.
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> teardownLoop;

    cancelPendingUpdate();
    closeEditor();
    processor->removeListener (this);

    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        if (isPrepared.exchange (false))
            processor->releaseResources();
    }

    processor.reset();
}

AEffect* QuillonVstAdapter::createForHost (audioMasterCallback audioMaster) noexcept
{
    if (audioMaster == nullptr)
        return nullptr;

    try
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiserForCreation;
        // The processor is built with the host's thread as JUCE's message thread.
        juce::SharedResourcePointer<juce::HostDrivenEventLoop> creationLoop;

        if (audioMaster (nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;

        auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST);

        if (processor == nullptr)
            return nullptr;

        return (new QuillonVstAdapter (audioMaster, std::move (processor)))->getAeffect();
    }
    catch (...)
    {
        return nullptr;
    }
}

//==============================================================================
VstIntPtr QuillonVstAdapter::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case effEditGetRect:
            return getEditorRect (static_cast<ERect**> (ptr));
        case effEditOpen:
            return openEditor (ptr) ? 1 : 0;
        case effEditClose:
            closeEditor();
            return 0;
        case effEditIdle:
            idleEditor();
            return 0;
        default:
            return AudioEffectX::dispatcher (opcode, index, value, ptr, opt);
    }
}

//==============================================================================
void QuillonVstAdapter::resume()
{
    prepareProcessor (isHostRenderingOffline());
    setInitialDelay (processor->getLatencySamples());
    AudioEffectX::resume();
}

double QuillonVstAdapter::rateToPrepareAt() const
{
    // Read once: the host may change it meanwhile from another thread.
    const float hostSampleRate = sampleRate;
    return (std::isfinite (hostSampleRate) && hostSampleRate > 0.0f) ? static_cast<double> (hostSampleRate) : 44100.0;
}

bool QuillonVstAdapter::isHostRenderingOffline()
{
    return getCurrentProcessLevel() == offlineProcessLevel;
}

void QuillonVstAdapter::prepareProcessor (bool isOffline)
{
    const double rate = rateToPrepareAt();
    const VstInt32 hostBlockSize = blockSize;
    const int samples = juce::jlimit (1, maxScratchSamples, hostBlockSize > 0 ? static_cast<int> (hostBlockSize) : defaultBlockSize);

    // Under the lock, so that a host processing while it resumes never meets half-made objects.
    const juce::ScopedLock lock (processor->getCallbackLock());
    processor->setNonRealtime (isOffline);
    processor->setRateAndBufferSizeDetails (rate, samples);
    processor->prepareToPlay (rate, samples);
    // Keeps the room it has, so switching on again with a block size no larger allocates nothing.
    scratch.setSize (numChannels, samples, false, true, true);
    isPrepared = true;
    wasEverPrepared = true;
}

void QuillonVstAdapter::setSampleRate (float newSampleRate)
{
    AudioEffectX::setSampleRate (newSampleRate);

    // One offline host switches the effect on at a rate of its own and sends the track's rate
    // only while it is on, then renders. A new rate therefore takes effect at once, as if the
    // host had switched the effect off and on around it; real-time hosts resend the rate they
    // play at, which must change nothing. The host is asked for its process level only when the
    // effect is prepared again, and not under the lock, so that it never waits for us while we
    // wait for it; hence the second check, under the lock, should the effect have been switched
    // off meanwhile.
    if (! isPreparedAtAnotherRate())
        return;

    const bool isOffline = isHostRenderingOffline();
    const juce::ScopedLock lock (processor->getCallbackLock());

    if (isPreparedAtAnotherRate())
    {
        processor->releaseResources();
        prepareProcessor (isOffline);
    }
}

bool QuillonVstAdapter::isPreparedAtAnotherRate()
{
    const juce::ScopedLock lock (processor->getCallbackLock());
    return isPrepared && rateToPrepareAt() != processor->getSampleRate();
}

void QuillonVstAdapter::suspend()
{
    const juce::ScopedLock lock (processor->getCallbackLock());

    if (isPrepared.exchange (false))
        processor->releaseResources();
}

void QuillonVstAdapter::processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames)
{
    if (sampleFrames <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock lock (processor->getCallbackLock());

    if (! isPrepared)
    {
        // Some hosts process without ever switching the effect on, expecting it to start; one
        // that switched it off gets silence until it switches it on again.
        if (wasEverPrepared)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                if (float* output = outputs != nullptr ? outputs[channel] : nullptr)
                    std::memset (output, 0, sizeof (float) * static_cast<size_t> (sampleFrames));

            return;
        }

        // Only the preparation, not resume(): the effect block that the host reads is written on
        // the host's other threads, and a latency the preparation changes reaches it from the
        // message thread, as every later change does.
        prepareProcessor (isHostRenderingOffline());
    }

    const int sliceLength = scratch.getNumSamples();

    if (sliceLength <= 0)
        return;

    for (int offset = 0; offset < sampleFrames; offset += sliceLength)
        processSlice (inputs, outputs, offset, juce::jmin (sliceLength, static_cast<int> (sampleFrames) - offset));
}

void QuillonVstAdapter::processSlice (float** inputs, float** outputs, int offset, int numSamples)
{
    // Copying in first makes in-place and aliased host channels safe; null ones read as silence.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float* input = inputs != nullptr ? inputs[channel] : nullptr;

        if (input != nullptr)
            scratch.copyFrom (channel, 0, input + offset, numSamples);
        else
            scratch.clear (channel, 0, numSamples);
    }

    juce::AudioBuffer<float> slice (scratch.getArrayOfWritePointers(), numChannels, numSamples);
    midiScratch.clear();

    if (processor->isSuspended())
        slice.clear();
    else
        processor->processBlock (slice, midiScratch);

    for (int channel = 0; channel < numChannels; ++channel)
        if (float* output = outputs != nullptr ? outputs[channel] : nullptr)
            std::memcpy (output + offset, scratch.getReadPointer (channel), sizeof (float) * static_cast<size_t> (numSamples));
}

void QuillonVstAdapter::processDoubleReplacing (double**, double** outputs, VstInt32 sampleFrames)
{
    // The flag for this entry is not set; a host calling it anyway still gets defined output.
    if (outputs == nullptr || sampleFrames <= 0)
        return;

    for (int channel = 0; channel < numChannels; ++channel)
        if (outputs[channel] != nullptr)
            std::memset (outputs[channel], 0, sizeof (double) * static_cast<size_t> (sampleFrames));
}

//==============================================================================
juce::AudioProcessorParameter* QuillonVstAdapter::parameterAt (VstInt32 index) const
{
    const auto& parameters = processor->getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

void QuillonVstAdapter::setParameter (VstInt32 index, float value)
{
    // Plain setValue: the host made this change and must not hear it echoed back as automation.
    if (auto* parameter = parameterAt (index); parameter != nullptr && ! std::isnan (value))
        parameter->setValue (juce::jlimit (0.0f, 1.0f, value));
}

float QuillonVstAdapter::getParameter (VstInt32 index)
{
    auto* parameter = parameterAt (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void QuillonVstAdapter::getParameterLabel (VstInt32 index, char* label)
{
    auto* parameter = parameterAt (index);
    copyText (parameter != nullptr ? parameter->getLabel() : juce::String(), label, maxShortTextLength);
}

void QuillonVstAdapter::getParameterDisplay (VstInt32 index, char* text)
{
    auto* parameter = parameterAt (index);
    copyText (parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String(), text, maxShortTextLength);
}

void QuillonVstAdapter::getParameterName (VstInt32 index, char* text)
{
    auto* parameter = parameterAt (index);
    copyText (parameter != nullptr ? parameter->getName (maxNameLength) : juce::String(), text, maxNameLength);
}

bool QuillonVstAdapter::canParameterBeAutomated (VstInt32 index)
{
    auto* parameter = parameterAt (index);
    return parameter != nullptr && parameter->isAutomatable();
}

bool QuillonVstAdapter::string2parameter (VstInt32 index, char* text)
{
    auto* parameter = parameterAt (index);

    if (parameter == nullptr || text == nullptr)
        return false;

    const auto newValue = parameter->getValueForText (juce::String::fromUTF8 (text, static_cast<int> (strnlen (text, 256))));
    parameter->setValue (juce::jlimit (0.0f, 1.0f, newValue));
    return true;
}

//==============================================================================
VstInt32 QuillonVstAdapter::getProgram()
{
    return processor->getCurrentProgram();
}

void QuillonVstAdapter::setProgram (VstInt32 program)
{
    if (! juce::isPositiveAndBelow (program, processor->getNumPrograms()))
        return;

    curProgram = program;
    processor->setCurrentProgram (program);
}

void QuillonVstAdapter::setProgramName (char* name)
{
    if (name != nullptr)
        processor->changeProgramName (processor->getCurrentProgram(),
                                      juce::String::fromUTF8 (name, static_cast<int> (strnlen (name, maxShortTextLength))));
}

void QuillonVstAdapter::getProgramName (char* name)
{
    copyText (processor->getProgramName (processor->getCurrentProgram()), name, maxShortTextLength);
}

bool QuillonVstAdapter::getProgramNameIndexed (VstInt32, VstInt32 index, char* text)
{
    if (text == nullptr || ! juce::isPositiveAndBelow (index, processor->getNumPrograms()))
        return false;

    copyText (processor->getProgramName (index), text, maxShortTextLength);
    return true;
}

//==============================================================================
VstInt32 QuillonVstAdapter::getChunk (void** data, bool isPreset)
{
    if (data == nullptr)
        return 0;

    juce::MemoryBlock state;

    if (isPreset)
        processor->getCurrentProgramStateInformation (state);
    else
        processor->getStateInformation (state);

    const juce::ScopedLock lock (chunkLock);
    chunkMemory.swapWith (state);
    *data = chunkMemory.getSize() > 0 ? chunkMemory.getData() : nullptr;
    return static_cast<VstInt32> (chunkMemory.getSize());
}

VstInt32 QuillonVstAdapter::setChunk (void* data, VstInt32 byteSize, bool isPreset)
{
    if (data != nullptr && byteSize > 0)
    {
        if (isPreset)
            processor->setCurrentProgramStateInformation (data, byteSize);
        else
            processor->setStateInformation (data, byteSize);
    }

    // Released only now: a host may hand back the very bytes the last getChunk() gave it.
    const juce::ScopedLock lock (chunkLock);
    chunkMemory.reset();
    return 0;
}

//==============================================================================
bool QuillonVstAdapter::getEffectName (char* name)
{
    copyText (processor->getName(), name, maxNameLength);
    return name != nullptr;
}

bool QuillonVstAdapter::getVendorString (char* text)
{
    copyText (QUILLON_COMPANY_NAME, text, maxVendorTextLength);
    return text != nullptr;
}

bool QuillonVstAdapter::getProductString (char* text)
{
    copyText (processor->getName(), text, maxVendorTextLength);
    return text != nullptr;
}

VstInt32 QuillonVstAdapter::getVendorVersion()
{
    return versionNumber;
}

VstPlugCategory QuillonVstAdapter::getPlugCategory()
{
    return effectCategory;
}

VstInt32 QuillonVstAdapter::getGetTailSize()
{
    const double tailSamples = processor->getTailLengthSeconds() * static_cast<double> (sampleRate);
    return std::isfinite (tailSamples) ? static_cast<VstInt32> (juce::jlimit (0.0, 1.0e9, tailSamples)) : 0;
}

VstInt32 QuillonVstAdapter::canDo (char* text)
{
    if (text == nullptr)
        return 0;

    // The effect neither takes nor sends MIDI; bypass is left to the host.
    for (const char* no : { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                            "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents" })
        if (std::strcmp (text, no) == 0)
            return -1;

    return std::strcmp (text, "conformsToWindowRules") == 0 ? 1 : 0;
}

//==============================================================================
void QuillonVstAdapter::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    // Straight to the host: setParameterAutomated() would set the parameter a second time.
    if (audioMaster != nullptr)
        audioMaster (&cEffect, audioMasterAutomate, parameterIndex, 0, nullptr, newValue);
}

void QuillonVstAdapter::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    beginEdit (parameterIndex);
}

void QuillonVstAdapter::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    endEdit (parameterIndex);
}

void QuillonVstAdapter::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // May come from the audio thread: the host hears of it later, from the message thread.
    if (details.latencyChanged)
        latencyMayHaveChanged = true;

    triggerAsyncUpdate();
}

void QuillonVstAdapter::handleAsyncUpdate()
{
    if (latencyMayHaveChanged.exchange (false) && processor->getLatencySamples() != cEffect.initialDelay)
    {
        setInitialDelay (processor->getLatencySamples());
        ioChanged();
    }

    updateDisplay();
}

//==============================================================================
bool QuillonVstAdapter::hasDisplay() const
{
    return juce::XWindowSystem::getInstance()->getDisplay() != nullptr;
}

void QuillonVstAdapter::useHostDrivenLoop()
{
    if (! messageLoop->hostDriven.has_value())
        messageLoop->hostDriven.emplace();
}

bool QuillonVstAdapter::createEditorIfNeeded()
{
    if (editorComponent == nullptr && processor->hasEditor())
        editorComponent.reset (processor->createEditorIfNeeded());

    return editorComponent != nullptr;
}

VstIntPtr QuillonVstAdapter::getEditorRect (ERect** rect)
{
    if (rect == nullptr || ! hasDisplay())
        return 0;

    useHostDrivenLoop();

    if (! createEditorIfNeeded())
        return 0;

    // A member, not a local: the host reads it after this call returns.
    editorRect.top = 0;
    editorRect.left = 0;
    editorRect.bottom = static_cast<std::int16_t> (juce::jlimit (0, 32767, editorComponent->getHeight()));
    editorRect.right = static_cast<std::int16_t> (juce::jlimit (0, 32767, editorComponent->getWidth()));
    *rect = &editorRect;
    return 1;
}

bool QuillonVstAdapter::openEditor (void* parentWindow)
{
    if (parentWindow == nullptr || ! hasDisplay())
        return false;

    useHostDrivenLoop();

    if (editorComponent != nullptr && editorComponent->isOnDesktop())
        editorComponent->removeFromDesktop();

    if (! createEditorIfNeeded())
        return false;

    // The X window id travels in the pointer.
    const auto parent = static_cast<::Window> (reinterpret_cast<std::uintptr_t> (parentWindow));

    editorComponent->setVisible (false);
    editorComponent->addToDesktop (0, parentWindow);

    if (! editorComponent->isOnDesktop())
        return false;

    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* x11 = juce::X11Symbols::getInstance();
        x11->xReparentWindow (display, static_cast<::Window> (reinterpret_cast<std::uintptr_t> (editorComponent->getWindowHandle())), parent, 0, 0);
        x11->xFlush (display);
    }

    editorComponent->setVisible (true);
    return true;
}

void QuillonVstAdapter::closeEditor()
{
    if (editorComponent != nullptr)
    {
        // A menu must not outlive the editor it belongs to. The editor's dialogs go with it, and
        // JUCE's modal manager drops any of them that is modal as it is deleted; other
        // instances' dialogs are left alone.
        juce::PopupMenu::dismissAllActiveMenus();
        processor->editorBeingDeleted (editorComponent.get());
        editorComponent.reset();
    }

    // Hands JUCE's messages back to its own thread.
    messageLoop->hostDriven.reset();
}

void QuillonVstAdapter::idleEditor()
{
    if (messageLoop->hostDriven.has_value())
        (*messageLoop->hostDriven)->processPendingEvents();
}
