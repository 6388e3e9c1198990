#pragma once

#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>

// The interfaces have no virtual destructor by design: an object deletes itself in release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** The audio component hosts get from Quillon's VST3 factory: JUCE's component behind a proxy
    that checks a state before JUCE's wrapper reads it.

    Every call goes on to JUCE's component, except setState, which first reads the host's stream
    whole (at most maxStateBytes) and refuses, with kResultFalse and without calling JUCE, a
    state that isRestorableVst3State refuses, a longer one and a stream that cannot be read from
    the start; JUCE's wrapper would read outside such a state. Other states go to JUCE with the
    stream seeked back to its start, as JUCE reads it.

    queryInterface answers FUnknown, IPluginBase and IComponent with the proxy and everything
    else with JUCE's component's answer, so that the audio processor, the connection point and
    the rest of JUCE's interfaces stay JUCE's own. Only IComponent goes through the proxy: a
    host that reaches IComponent from one of JUCE's other interfaces gets JUCE's unchecked one.

    The proxy holds one reference to JUCE's component and releases it when its own count reaches
    zero. Threads: as the host calls the component; setState allocates (it is not called on the
    audio thread), everything else only forwards. */
class QuillonVst3Component final : public Steinberg::Vst::IComponent
{
public:
    /** The most a state may hold, as JUCE's wrapper reads a state of known size. */
    static constexpr Steinberg::int64 maxStateBytes = 100 * 1024 * 1024;

    /** Takes over one reference to juceComponent, which must not be null. The proxy starts with
        a count of one, which the caller owns. */
    explicit QuillonVst3Component (Steinberg::Vst::IComponent* juceComponent) noexcept;
    virtual ~QuillonVst3Component();

    QuillonVst3Component (const QuillonVst3Component&) = delete;
    QuillonVst3Component& operator= (const QuillonVst3Component&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& inInfo, Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

private:
    /** Whether the stream, read from its start, holds a state JUCE can take. */
    static bool isRestorable (Steinberg::IBStream& state);

    Steinberg::Vst::IComponent* const juceComponent;
    std::atomic<Steinberg::uint32> refCount { 1 };
};
#pragma GCC diagnostic pop
