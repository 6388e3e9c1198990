/*
 * Wraps JUCE's VST3 component, passing most calls straight through while presenting itself to the
 * host as both IComponent and IAudioProcessor. The adapter holds one reference each on JUCE's
 * component and processor and releases both when its own count reaches zero. setState reads the
 * host's stream whole, checks the bytes with isRestorableVst3State, and gives JUCE a
 * Vst3StateStream of those same bytes. setActive records whether JUCE accepted activation, which
 * setupProcessing uses to switch the component off and on around a changed setup. setupProcessing
 * and process share preparationLock, so a run that meets a setup in progress is silenced rather
 * than made to wait.
 */
#include "plugin/QuillonVst3Component.h"
#include "plugin/Vst3StateCheck.h"
#include "plugin/Vst3StateStream.h"

#include <pluginterfaces/base/ibstream.h>

#include <array>
#include <cstring>

using namespace Steinberg;

namespace
{
Vst::IAudioProcessor* audioProcessorOf (Vst::IComponent& component) noexcept
{
    void* processor = nullptr;
    // A successful query hands back a reference on JUCE's processor, which the destructor
    // releases.
    return component.queryInterface (Vst::IAudioProcessor::iid, &processor) == kResultOk ? static_cast<Vst::IAudioProcessor*> (processor)
                                                                                         : nullptr;
}

bool operator== (const Vst::ProcessSetup& a, const Vst::ProcessSetup& b) noexcept
{
    // Only the four fields that prepare the effect are compared, the sample rate exactly: 44100.0
    // against 48000.0 counts as a new setup.
    return a.processMode == b.processMode && a.symbolicSampleSize == b.symbolicSampleSize
           && a.maxSamplesPerBlock == b.maxSamplesPerBlock && a.sampleRate == b.sampleRate;
}
} // namespace

QuillonVst3Component::QuillonVst3Component (Vst::IComponent* juceComponentToWrap) noexcept
    : juceComponent (juceComponentToWrap),
      juceProcessor (audioProcessorOf (*juceComponentToWrap))
{
}

QuillonVst3Component::~QuillonVst3Component()
{
    if (juceProcessor != nullptr)
        juceProcessor->release();

    juceComponent->release();
}

//==============================================================================
tresult PLUGIN_API QuillonVst3Component::queryInterface (const TUID queriedIid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IPluginBase::iid)
        || FUnknownPrivate::iidEqual (queriedIid, Vst::IComponent::iid))
    {
        addRef();
        *obj = static_cast<Vst::IComponent*> (this);
        return kResultOk;
    }

    // IAudioProcessor is offered only when JUCE's component has one, so the processor calls below
    // are reached only through an interface backed by it.
    if (juceProcessor != nullptr && FUnknownPrivate::iidEqual (queriedIid, Vst::IAudioProcessor::iid))
    {
        addRef();
        *obj = static_cast<Vst::IAudioProcessor*> (this);
        return kResultOk;
    }

    // Any other interface, including ones this class does not implement, is answered by JUCE's
    // component itself.
    return juceComponent->queryInterface (queriedIid, obj);
}

uint32 PLUGIN_API QuillonVst3Component::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API QuillonVst3Component::release()
{
    const auto remaining = --refCount;

    // The adapter deletes itself on the last release, and its destructor then releases JUCE's
    // objects.
    if (remaining == 0)
        delete this;

    return remaining;
}

//==============================================================================
tresult PLUGIN_API QuillonVst3Component::initialize (FUnknown* context) { return juceComponent->initialize (context); }
tresult PLUGIN_API QuillonVst3Component::terminate() { return juceComponent->terminate(); }

tresult PLUGIN_API QuillonVst3Component::getControllerClassId (TUID classId) { return juceComponent->getControllerClassId (classId); }
tresult PLUGIN_API QuillonVst3Component::setIoMode (Vst::IoMode mode) { return juceComponent->setIoMode (mode); }
int32 PLUGIN_API QuillonVst3Component::getBusCount (Vst::MediaType type, Vst::BusDirection dir) { return juceComponent->getBusCount (type, dir); }

tresult PLUGIN_API QuillonVst3Component::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus)
{
    return juceComponent->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API QuillonVst3Component::getRoutingInfo (Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo)
{
    return juceComponent->getRoutingInfo (inInfo, outInfo);
}

tresult PLUGIN_API QuillonVst3Component::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state)
{
    return juceComponent->activateBus (type, dir, index, state);
}

tresult PLUGIN_API QuillonVst3Component::setActive (TBool state)
{
    const auto result = juceComponent->setActive (state);

    // isActive changes only when JUCE accepts the change, so it follows JUCE's state rather than
    // the host's requests.
    if (result == kResultOk)
        isActive = state != 0;

    return result;
}

tresult PLUGIN_API QuillonVst3Component::getState (IBStream* state) { return juceComponent->getState (state); }

//==============================================================================
tresult PLUGIN_API QuillonVst3Component::setState (IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;

    // As JUCE's wrapper: a stream that cannot go back to its start is not read.
    if (state->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return kResultFalse;

    auto bytes = readWhole (*state);

    // Both a failed read and bytes the check refuses leave the current settings untouched, and
    // JUCE is never called.
    if (! bytes.has_value() || ! isRestorableVst3State (bytes->data(), bytes->size()))
        return kResultFalse;

    // JUCE reads the bytes that were checked, not the host's stream a second time: a host's
    // stream may give other bytes then, and JUCE's wrapper mishandles short reads.
    auto* checked = new (std::nothrow) Vst3StateStream (std::move (*bytes));

    if (checked == nullptr)
        return kOutOfMemory;

    const auto result = juceComponent->setState (checked);
    // Drops the reference the adapter took by creating the stream; the stream outlives this only
    // if JUCE kept one.
    checked->release();
    return result;
}

std::optional<std::vector<char>> QuillonVst3Component::readWhole (IBStream& state)
{
    try
    {
        std::vector<char> data;
        std::array<char, 64 * 1024> block;

        for (;;)
        {
            int32 bytesRead = 0;
            // Reads in 64 KiB blocks: a 100-byte state arrives in one read of 100 bytes, then a
            // read of 0 ends the loop.
            const auto status = state.read (block.data(), static_cast<int32> (block.size()), &bytesRead);

            if (status != kResultOk)
            {
                // Nothing says a failed read stays failed, so a failure counts as the end only
                // where the stream itself says its end is.
                if (isAtItsEnd (state, static_cast<int64> (data.size())))
                    return data;

                return std::nullopt;
            }

            if (bytesRead == 0)
                return data;

            // A count beyond the block or below zero is refused, as is growth past maxStateBytes,
            // so the buffer never grows unbounded.
            if (bytesRead < 0 || bytesRead > static_cast<int32> (block.size()) || static_cast<int64> (data.size()) + bytesRead > maxStateBytes)
                return std::nullopt;

            data.insert (data.end(), block.data(), block.data() + bytesRead);
        }
    }
    catch (...)
    {
        // An allocation failure while the buffer grows ends up here and counts as an unreadable
        // stream.
        return std::nullopt;
    }
}

bool QuillonVst3Component::isAtItsEnd (IBStream& state, int64 position)
{
    // Starting at -1 means a seek that reports success without writing the end position never
    // matches a size of 0 or more.
    int64 end = -1;
    return state.seek (0, IBStream::kIBSeekEnd, &end) == kResultTrue && end == position;
}

//==============================================================================
tresult PLUGIN_API QuillonVst3Component::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns, Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    return juceProcessor->setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API QuillonVst3Component::getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr)
{
    return juceProcessor->getBusArrangement (dir, index, arr);
}

tresult PLUGIN_API QuillonVst3Component::canProcessSampleSize (int32 symbolicSampleSize) { return juceProcessor->canProcessSampleSize (symbolicSampleSize); }
uint32 PLUGIN_API QuillonVst3Component::getLatencySamples() { return juceProcessor->getLatencySamples(); }
tresult PLUGIN_API QuillonVst3Component::setProcessing (TBool state) { return juceProcessor->setProcessing (state); }
uint32 PLUGIN_API QuillonVst3Component::getTailSamples() { return juceProcessor->getTailSamples(); }

tresult PLUGIN_API QuillonVst3Component::setupProcessing (Vst::ProcessSetup& setup)
{
    const std::lock_guard<std::mutex> lock (preparationLock);

    // An inactive component can take any setup directly; the accepted one is remembered for
    // comparison later.
    if (! isActive)
    {
        const auto result = juceProcessor->setupProcessing (setup);

        if (result == kResultOk)
            lastSetup = setup;

        return result;
    }

    // Hosts are not to send a setup to an active component. JUCE's wrapper would take a new rate
    // and block size without preparing the effect for them, so the component is switched off and
    // on around any other setup, as the host should have done; the one it runs with already
    // changes nothing.
    if (lastSetup.has_value() && *lastSetup == setup)
        return kResultOk;

    // setActive is called on JUCE's component, not on this class, so isActive stays true across
    // the off-and-on cycle.
    juceComponent->setActive (false);
    const auto result = juceProcessor->setupProcessing (setup);

    if (result == kResultOk)
        lastSetup = setup;

    juceComponent->setActive (true);
    return result;
}

tresult PLUGIN_API QuillonVst3Component::process (Vst::ProcessData& data)
{
    // try_to_lock keeps the audio thread from blocking while setupProcessing holds the lock.
    const std::unique_lock<std::mutex> lock (preparationLock, std::try_to_lock);

    if (! lock.owns_lock())
    {
        silenceOutputs (data);
        return kResultOk;
    }

    return juceProcessor->process (data);
}

void QuillonVst3Component::silenceOutputs (Vst::ProcessData& data)
{
    if (data.outputs == nullptr || data.numSamples <= 0)
        return;

    // For example, 512 samples of Sample64 clear 4096 bytes per channel, and 512 of Sample32 clear
    // 2048.
    const auto sampleBytes = data.symbolicSampleSize == Vst::kSample64 ? sizeof (Vst::Sample64) : sizeof (Vst::Sample32);

    for (int32 bus = 0; bus < data.numOutputs; ++bus)
    {
        auto& buffers = data.outputs[bus];
        // The 32- and 64-bit channel pointers share storage in the SDK's bus buffers, so either
        // width is reached through the same array.
        auto** channels = reinterpret_cast<void**> (buffers.channelBuffers32);

        for (int32 channel = 0; channels != nullptr && channel < buffers.numChannels; ++channel)
            if (channels[channel] != nullptr)
                std::memset (channels[channel], 0, sampleBytes * static_cast<size_t> (data.numSamples));
    }
}
