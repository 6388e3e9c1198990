#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>

// The interfaces have no virtual destructor by design: an object deletes itself in release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** Quillon's VST3 plug-in factory: JUCE's factory, reached through its renamed GetPluginFactory,
    behind a layer that hands hosts the audio component inside a QuillonVst3Component.

    Every call goes on to JUCE's factory, except createInstance for the audio component's class
    (the class JUCE lists in the category kVstAudioEffectClass), which makes JUCE's component and
    gives the host the proxy, asked for the interface the host wants. Other classes, the edit
    controller among them, come from JUCE as they are. queryInterface answers the factory
    interfaces with this factory and anything else with JUCE's factory's answer.

    There is one factory at a time, as JUCE has it: getFactory makes it on the first call and
    adds a reference on later ones; it releases JUCE's factory and goes when its count reaches
    zero. */
class QuillonVst3Factory final : public Steinberg::IPluginFactory3
{
public:
    /** The factory with a reference for the caller; null if JUCE gives none. */
    static Steinberg::IPluginFactory* getFactory();

    virtual ~QuillonVst3Factory();

    QuillonVst3Factory (const QuillonVst3Factory&) = delete;
    QuillonVst3Factory& operator= (const QuillonVst3Factory&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString wantedIid, void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

private:
    /** Takes over one reference to juceFactory, which must not be null. */
    explicit QuillonVst3Factory (Steinberg::IPluginFactory3* juceFactory) noexcept;

    /** Whether cid is the class JUCE lists as the audio component. */
    bool isAudioComponentClass (Steinberg::FIDString cid);
    Steinberg::tresult createAudioComponent (Steinberg::FIDString cid, Steinberg::FIDString wantedIid, void** obj);

    Steinberg::IPluginFactory3* const juceFactory;
    std::atomic<Steinberg::uint32> refCount { 1 };
};
#pragma GCC diagnostic pop
