#include "plugin/QuillonVst3Component.h"
#include "plugin/Vst3StateCheck.h"

#include <pluginterfaces/base/ibstream.h>

#include <array>
#include <vector>

using namespace Steinberg;

QuillonVst3Component::QuillonVst3Component (Vst::IComponent* juceComponentToWrap) noexcept
    : juceComponent (juceComponentToWrap)
{
}

QuillonVst3Component::~QuillonVst3Component()
{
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

    return juceComponent->queryInterface (queriedIid, obj);
}

uint32 PLUGIN_API QuillonVst3Component::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API QuillonVst3Component::release()
{
    const auto remaining = --refCount;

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

tresult PLUGIN_API QuillonVst3Component::setActive (TBool state) { return juceComponent->setActive (state); }
tresult PLUGIN_API QuillonVst3Component::getState (IBStream* state) { return juceComponent->getState (state); }

//==============================================================================
tresult PLUGIN_API QuillonVst3Component::setState (IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;

    // As JUCE's wrapper: a stream that cannot go back to its start is not read.
    if (state->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return kResultFalse;

    if (! isRestorable (*state))
        return kResultFalse;

    if (state->seek (0, IBStream::kIBSeekSet, nullptr) != kResultTrue)
        return kResultFalse;

    return juceComponent->setState (state);
}

bool QuillonVst3Component::isRestorable (IBStream& state)
{
    try
    {
        std::vector<char> data;
        std::array<char, 64 * 1024> block;

        for (;;)
        {
            int32 bytesRead = 0;
            const auto status = state.read (block.data(), static_cast<int32> (block.size()), &bytesRead);

            if (status != kResultOk || bytesRead <= 0)
                break;

            if (bytesRead > static_cast<int32> (block.size()) || static_cast<int64> (data.size()) + bytesRead > maxStateBytes)
                return false;

            data.insert (data.end(), block.data(), block.data() + bytesRead);
        }

        return isRestorableVst3State (data.data(), data.size());
    }
    catch (...)
    {
        return false;
    }
}
