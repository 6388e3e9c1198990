#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

// The interfaces have no virtual destructor by design: an object deletes itself in release().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

/** The audio component hosts get from Quillon's VST3 factory: JUCE's component and audio
    processor behind a proxy that checks a state before JUCE's wrapper reads it, and prepares
    the effect again for a setup that arrives while it is active.

    Every call goes on to JUCE's component or audio processor, except:
    - setState reads the host's stream whole from its start (at most maxStateBytes) and refuses,
      with kResultFalse and without calling JUCE, a stream that cannot go back to its start, one
      whose read fails before its end, a longer state, and one that isRestorableVst3State refuses;
      JUCE's wrapper would read outside such a state. A state that passes goes to JUCE in a stream
      of the proxy's own holding exactly the bytes that were checked, read whole, so JUCE reads
      nothing else, whatever the host's stream does on a second reading.
    - setupProcessing while the component is active: JUCE's wrapper would take the new rate and
      block size without preparing the effect for them. A setup like the last one changes
      nothing; any other is handled as if the host had switched the component off and on around
      it. Meanwhile process() gives silent blocks rather than wait.

    queryInterface answers FUnknown, IPluginBase, IComponent and IAudioProcessor with the proxy
    and everything else with JUCE's component's answer, so that the connection point and the rest
    of JUCE's interfaces stay JUCE's own. A host that reaches IComponent from one of those gets
    JUCE's unchecked one.

    The proxy holds one reference to each of JUCE's interfaces and releases them when its own
    count reaches zero. Threads: as the host calls the component. setState allocates (it is not
    called on the audio thread). process() takes no lock it could wait for: it tries the one that
    setupProcessing holds while it prepares the effect again. */
class QuillonVst3Component final : public Steinberg::Vst::IComponent,
                                   public Steinberg::Vst::IAudioProcessor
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

    // IComponent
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

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns, Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index, Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

private:
    /** The stream's bytes from its start to its end; nothing if a read fails before the end,
        the state is longer than maxStateBytes, or memory runs out. */
    static std::optional<std::vector<char>> readWhole (Steinberg::IBStream& state);

    /** Whether the stream's end lies where a read that failed left off. */
    static bool isAtItsEnd (Steinberg::IBStream& state, Steinberg::int64 position);

    /** Clears every output channel of the block, for a block that is not processed. */
    static void silenceOutputs (Steinberg::Vst::ProcessData& data);

    Steinberg::Vst::IComponent* const juceComponent;
    Steinberg::Vst::IAudioProcessor* const juceProcessor;
    std::atomic<Steinberg::uint32> refCount { 1 };

    // Held by setupProcessing while it prepares the effect again, tried by process().
    std::mutex preparationLock;
    std::atomic<bool> isActive { false };
    std::optional<Steinberg::Vst::ProcessSetup> lastSetup;
};
#pragma GCC diagnostic pop
