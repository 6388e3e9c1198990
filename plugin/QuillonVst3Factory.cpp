/*
 * Builds the single factory that hosts reach through GetPluginFactory at the end of this file, on
 * top of the IPluginFactory3 that JUCE's renamed entry point provides. getFactory and release both
 * take factoryLock around theFactory, so a caller gets either the live factory with one more
 * reference or a new one, never one that is being deleted. createInstance wraps JUCE's component
 * for the audio effect class in a QuillonVst3Component. Every other call, and every interface this
 * factory does not own, goes to JUCE's factory.
 */
#include "plugin/QuillonVst3Factory.h"
#include "plugin/QuillonVst3Component.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <cstring>
#include <mutex>
#include <new>

using namespace Steinberg;

// JUCE's own entry point, renamed on the Quillon_VST3 target (plugin/CMakeLists.txt) so that the
// one at the end of this file is the one hosts find.
extern "C" IPluginFactory* PLUGIN_API juce_GetPluginFactory();

namespace
{
std::mutex factoryLock;
QuillonVst3Factory* theFactory = nullptr;
} // namespace

QuillonVst3Factory::QuillonVst3Factory (IPluginFactory3* juceFactoryToWrap) noexcept
    : juceFactory (juceFactoryToWrap)
{
}

QuillonVst3Factory::~QuillonVst3Factory()
{
    // Drops the one reference to JUCE's factory that the constructor took over.
    juceFactory->release();
}

IPluginFactory* QuillonVst3Factory::getFactory()
{
    const std::lock_guard<std::mutex> lock (factoryLock);

    if (theFactory != nullptr)
    {
        theFactory->addRef();
        return theFactory;
    }

    auto* juceFactory = juce_GetPluginFactory();

    if (juceFactory == nullptr)
        return nullptr;

    IPluginFactory3* juceFactory3 = nullptr;
    const auto found = juceFactory->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&juceFactory3));
    // On success queryInterface added a reference of its own, so the entry point's reference is
    // released either way and juceFactory3 holds the only one kept.
    juceFactory->release();

    if (found != kResultOk || juceFactory3 == nullptr)
        return nullptr;

    // The nothrow form keeps an exception from leaving the C entry point; if allocation fails, the
    // host gets null and JUCE's factory is released.
    theFactory = new (std::nothrow) QuillonVst3Factory (juceFactory3);

    if (theFactory == nullptr)
        juceFactory3->release();

    return theFactory;
}

//==============================================================================
tresult PLUGIN_API QuillonVst3Factory::queryInterface (const TUID queriedIid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    // One pointer answers all four ids, as each of these interfaces derives from the one before
    // it.
    for (const auto* ownIid : { &FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid })
    {
        if (FUnknownPrivate::iidEqual (queriedIid, *ownIid))
        {
            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }
    }

    return juceFactory->queryInterface (queriedIid, obj);
}

uint32 PLUGIN_API QuillonVst3Factory::addRef()
{
    return ++refCount;
}

uint32 PLUGIN_API QuillonVst3Factory::release()
{
    const std::lock_guard<std::mutex> lock (factoryLock);
    // Counted down under factoryLock, so getFactory cannot hand out theFactory between the count
    // reaching zero and the pointer being cleared.
    const auto remaining = --refCount;

    if (remaining == 0)
    {
        if (theFactory == this)
            theFactory = nullptr;

        delete this;
    }

    return remaining;
}

//==============================================================================
tresult PLUGIN_API QuillonVst3Factory::getFactoryInfo (PFactoryInfo* info) { return juceFactory->getFactoryInfo (info); }
int32 PLUGIN_API QuillonVst3Factory::countClasses() { return juceFactory->countClasses(); }
tresult PLUGIN_API QuillonVst3Factory::getClassInfo (int32 index, PClassInfo* info) { return juceFactory->getClassInfo (index, info); }
tresult PLUGIN_API QuillonVst3Factory::getClassInfo2 (int32 index, PClassInfo2* info) { return juceFactory->getClassInfo2 (index, info); }
tresult PLUGIN_API QuillonVst3Factory::getClassInfoUnicode (int32 index, PClassInfoW* info) { return juceFactory->getClassInfoUnicode (index, info); }
tresult PLUGIN_API QuillonVst3Factory::setHostContext (FUnknown* context) { return juceFactory->setHostContext (context); }

tresult PLUGIN_API QuillonVst3Factory::createInstance (FIDString cid, FIDString wantedIid, void** obj)
{
    // Null arguments and classes other than the audio component go to JUCE unchanged.
    if (cid != nullptr && wantedIid != nullptr && obj != nullptr && isAudioComponentClass (cid))
        return createAudioComponent (cid, wantedIid, obj);

    return juceFactory->createInstance (cid, wantedIid, obj);
}

//==============================================================================
bool QuillonVst3Factory::isAudioComponentClass (FIDString cid)
{
    const auto numClasses = juceFactory->countClasses();

    // Only the first class with the audio effect category is compared. Example: with classes
    // [effect A, controller B], cid A gives true at index 0, and cid B gives false at index 0
    // without reaching index 1.
    for (int32 index = 0; index < numClasses; ++index)
    {
        PClassInfo info {};

        if (juceFactory->getClassInfo (index, &info) == kResultOk
            && std::strncmp (info.category, kVstAudioEffectClass, PClassInfo::kCategorySize) == 0)
            return FUnknownPrivate::iidEqual (info.cid, cid);
    }

    return false;
}

tresult QuillonVst3Factory::createAudioComponent (FIDString cid, FIDString wantedIid, void** obj)
{
    *obj = nullptr;
    Vst::IComponent* juceComponent = nullptr;
    // IComponent is asked for whatever the host wanted, because the proxy is built from that
    // interface.
    const auto created = juceFactory->createInstance (cid, Vst::IComponent::iid, reinterpret_cast<void**> (&juceComponent));

    if (created != kResultOk || juceComponent == nullptr)
        return created != kResultOk ? created : kNoInterface;

    auto* proxy = new (std::nothrow) QuillonVst3Component (juceComponent);

    if (proxy == nullptr)
    {
        juceComponent->release();
        return kOutOfMemory;
    }

    const auto result = proxy->queryInterface (wantedIid, obj);
    // Drops the creation reference: the proxy lives on only if queryInterface gave the host a
    // reference. Otherwise it goes, releasing JUCE's component with it.
    proxy->release();
    return result;
}

//==============================================================================
SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return QuillonVst3Factory::getFactory();
}
