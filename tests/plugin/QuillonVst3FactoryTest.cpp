// The built VST3 binary as a host uses it: opened with dlopen and used through its factory, with
// nothing of the plug-in's code or of JUCE linked in. Checks the layer of the plug-in's own in
// front of JUCE's wrapper: one factory, the audio component inside a proxy that answers for
// itself and hands on everything else, reference counts, and setState's refusals.

// The interface ids of these headers are defined in this file; the rest of the SDK comes from
// funknown.cpp, which the test compiles from JUCE's copy.
#define INIT_CLASS_IID
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#undef INIT_CLASS_IID

#include "tests/support/ScratchHomeEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
// Before any instance looks for its preset folder.
[[maybe_unused]] const auto* const scratchHome = testing::AddGlobalTestEnvironment (new ScratchHomeEnvironment ("quillon-vst3-home"));

using GetFactory = IPluginFactory*(PLUGIN_API*) ();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
/** A host's stream over bytes in memory, as hosts' streams behave: it may not seek, may give
    at most a few bytes per read, may fail one read and then go on, may fail every read at its
    end, and may offer its size. Lives on the test's stack: its reference count is not used to
    delete it. */
class MemoryStream final : public IBStream, public ISizeableStream
{
public:
    struct Behaviour
    {
        bool canSeek = true;
        bool isSizeable = false;
        int32 maxBytesPerRead = 0; // 0: as many as asked for
        int failingRead = -1;      // the one read, counted from 0, that fails with nothing read
        bool failsAtItsEnd = false;
    };

    explicit MemoryStream (std::vector<char> contents) : data (std::move (contents)) {}
    MemoryStream (std::vector<char> contents, Behaviour behaviourToUse) : data (std::move (contents)), behaviour (behaviourToUse) {}

    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IBStream::iid))
        {
            *obj = static_cast<IBStream*> (this);
            return kResultOk;
        }

        if (behaviour.isSizeable && FUnknownPrivate::iidEqual (queriedIid, ISizeableStream::iid))
        {
            *obj = static_cast<ISizeableStream*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const bool fails = reads++ == behaviour.failingRead || (behaviour.failsAtItsEnd && position == data.size());
        auto count = fails ? 0 : std::min<size_t> ((size_t) std::max (numBytes, 0), data.size() - position);

        if (behaviour.maxBytesPerRead > 0)
            count = std::min<size_t> (count, (size_t) behaviour.maxBytesPerRead);

        std::memcpy (buffer, data.data() + position, count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return fails ? kResultFalse : kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        data.resize (position);
        data.insert (data.end(), static_cast<char*> (buffer), static_cast<char*> (buffer) + numBytes);
        position = data.size();

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekEnd ? (int64) data.size() : mode == kIBSeekCur ? (int64) position
                                                                                        : 0;

        if (! behaviour.canSeek || base + pos < 0 || (size_t) (base + pos) > data.size())
            return kResultFalse;

        position = (size_t) (base + pos);

        if (result != nullptr)
            *result = (int64) position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = (int64) position;
        return kResultOk;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) data.size();
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64) override { return kResultFalse; }

    std::vector<char> data;

private:
    size_t position = 0;
    Behaviour behaviour;
    int reads = 0;
};
#pragma GCC diagnostic pop

class QuillonVst3Factory : public testing::Test
{
protected:
    void SetUp() override
    {
        library = dlopen (QUILLON_VST3_BUNDLE "/Contents/x86_64-linux/Quillon.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
        ASSERT_NE (getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    void TearDown() override
    {
        if (factory != nullptr)
        {
            EXPECT_EQ (factory->release(), 0u);
        }

        // JUCE's wrapper keeps threads and singletons that do not unload cleanly, so the library
        // stays loaded, as hosts usually keep it.
    }

    /** The class id of the first class in the category; fails the test if there is none. */
    std::vector<char> classIdOf (const char* category)
    {
        for (int32 index = 0; index < factory->countClasses(); ++index)
        {
            PClassInfo info {};

            if (factory->getClassInfo (index, &info) == kResultOk && std::strcmp (info.category, category) == 0)
                return std::vector<char> (info.cid, info.cid + sizeof (TUID));
        }

        ADD_FAILURE() << "no class in " << category;
        return std::vector<char> (sizeof (TUID), 0);
    }

    Vst::IComponent* createComponent()
    {
        Vst::IComponent* component = nullptr;
        EXPECT_EQ (factory->createInstance (classIdOf (kVstAudioEffectClass).data(), Vst::IComponent::iid, reinterpret_cast<void**> (&component)), kResultOk);
        return component;
    }

    void* library = nullptr;
    IPluginFactory* factory = nullptr;
};

template <typename Interface>
Interface* query (FUnknown& object)
{
    void* obj = nullptr;
    return object.queryInterface (Interface::iid, &obj) == kResultOk ? static_cast<Interface*> (obj) : nullptr;
}
/** What the object answers for the interface, null if nothing; checks that the answer's reference
    count is one above the caller's single reference, and gives that reference back. */
FUnknown* queryAndRelease (FUnknown& object, const TUID iid)
{
    void* obj = nullptr;

    if (object.queryInterface (iid, &obj) != kResultOk || obj == nullptr)
        return nullptr;

    auto* found = static_cast<FUnknown*> (obj);
    EXPECT_EQ (found->release(), 1u);
    return found;
}
/** The state with the size of JUCE's private data, in the 8 bytes before its name, replaced. */
std::vector<char> withPrivateSize (std::vector<char> state, uint64 size)
{
    for (size_t i = 0; i < 8; ++i)
        state[state.size() - 23 + i] = (char) (size >> (8 * i));
    return state;
}

/** The state with these attributes of the plug-in's settings text given new values, and the
    text's length, after the 4-byte magic number, set again. */
std::vector<char> withSettings (std::vector<char> state, std::initializer_list<std::pair<std::string, std::string>> settings)
{
    constexpr size_t headerBytes = 8;

    for (const auto& [attribute, value] : settings)
    {
        const auto key = " " + attribute + "=\"";
        const auto start = std::search (state.begin(), state.end(), key.begin(), key.end()) + (std::ptrdiff_t) key.size();
        const auto end = std::find (start, state.end(), '"');
        state.insert (state.erase (start, end), value.begin(), value.end());
    }

    const auto textLength = (uint32) (std::find (state.begin() + headerBytes, state.end(), '\0') - state.begin()) - headerBytes;
    for (size_t i = 0; i < 4; ++i)
        state[4 + i] = (char) (textLength >> (8 * i));
    return state;
}
} // namespace

TEST_F (QuillonVst3Factory, IsTheOneFactoryAndAnswersForEachFactoryInterface)
{
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
    auto* again = getFactory();
    EXPECT_EQ (again, factory);
    EXPECT_EQ (again->release(), 1u);

    // Each answer is the factory itself, with one reference more, which release gives back.
    for (const auto* iid : { &FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid })
        EXPECT_EQ (queryAndRelease (*factory, *iid), static_cast<FUnknown*> (factory));

    EXPECT_EQ (factory->countClasses(), 2);
    PFactoryInfo info {};
    EXPECT_EQ (factory->getFactoryInfo (&info), kResultOk);
}

TEST_F (QuillonVst3Factory, HandsOutTheAudioComponentInsideAProxyThatHandsOnTheRest)
{
    auto* component = createComponent();
    ASSERT_NE (component, nullptr);

    for (const auto* iid : { &FUnknown::iid, &IPluginBase::iid, &Vst::IComponent::iid })
        EXPECT_EQ (queryAndRelease (*component, *iid), static_cast<FUnknown*> (component));

    // The audio processor is the proxy too, and leads back to it; the connection point is JUCE's.
    auto* processor = query<Vst::IAudioProcessor> (*component);
    ASSERT_NE (processor, nullptr);
    auto* componentAgain = query<Vst::IComponent> (*processor);
    EXPECT_EQ (componentAgain, component);
    EXPECT_EQ (componentAgain->release(), 2u);
    EXPECT_EQ (processor->release(), 1u);

    Vst::IAudioProcessor* created = nullptr;
    ASSERT_EQ (factory->createInstance (classIdOf (kVstAudioEffectClass).data(), Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&created)), kResultOk);
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (created->release(), 0u);

    auto* connection = query<Vst::IConnectionPoint> (*component);
    ASSERT_NE (connection, nullptr);
    EXPECT_NE (static_cast<FUnknown*> (connection), static_cast<FUnknown*> (component));
    connection->release();

    EXPECT_EQ (query<Vst::IEditController> (*component), nullptr) << "the controller is a class of its own";
    EXPECT_EQ (component->initialize (nullptr), kResultOk);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    EXPECT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    EXPECT_EQ (component->addRef(), 2u);
    EXPECT_EQ (component->release(), 1u);
    EXPECT_EQ (component->terminate(), kResultOk);
    EXPECT_EQ (component->release(), 0u);
}

TEST_F (QuillonVst3Factory, ComponentRestoresWhatItWritesAndRefusesWhatJuceCannotRead)
{
    auto* component = createComponent();
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    MemoryStream written ({});
    ASSERT_EQ (component->getState (&written), kResultOk);
    const auto good = written.data;
    ASSERT_GT (good.size(), 23u);
    ASSERT_EQ (std::string (good.end() - 15, good.end()), "JUCEPrivateData");

    struct Case
    {
        const char* name;
        std::vector<char> state;
        bool canSeek;
        tresult expected;
    };
    const Case cases[] = {
        { "the state it wrote", good, true, kResultTrue },
        { "a stream that cannot seek", good, false, kResultFalse },
        { "a private data size of 2^32 - 1", withPrivateSize (good, 0xffffffffu), true, kResultFalse },
        { "a private data size of 0 without room for the zeros", std::vector<char> (good.end() - 23, good.end()), true, kResultFalse },
        { "more than 100 MiB", std::vector<char> (100 * 1024 * 1024 + 1, 'x'), true, kResultFalse },
    };

    EXPECT_EQ (component->setState (nullptr), kInvalidArgument);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MemoryStream stream (c.state, { c.canSeek });
        EXPECT_EQ (component->setState (&stream), c.expected);

        MemoryStream after ({});
        ASSERT_EQ (component->getState (&after), kResultOk);
        EXPECT_EQ (after.data, good);
    }

    EXPECT_EQ (component->terminate(), kResultOk);
    EXPECT_EQ (component->release(), 0u);
}

TEST_F (QuillonVst3Factory, ComponentHandsJuceTheBytesItCheckedOrNothing)
{
    // Hosts' streams may read a few bytes at a time, fail at their end, or fail once and then go
    // on. JUCE must get exactly the bytes that were checked, and a stream that fails before its
    // end must change nothing.
    auto* component = createComponent();
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), kResultOk);

    const auto currentState = [&] {
        MemoryStream written ({});
        EXPECT_EQ (component->getState (&written), kResultOk);
        return written.data;
    };
    const auto restore = [&] (const std::vector<char>& state, MemoryStream::Behaviour behaviour) {
        MemoryStream stream (state, behaviour);
        return component->setState (&stream);
    };

    const auto defaults = currentState();
    ASSERT_EQ (restore (withSettings (defaults, { { "ChorusVoices", "0.75" }, { "ChorusTail", "1" }, { "Output", "0.3" } }), {}), kResultTrue);
    const auto changed = currentState();
    ASSERT_NE (changed, defaults);
    const auto damaged = withPrivateSize (changed, 0x7fffffff);

    MemoryStream::Behaviour sizeable76, sizeable2, failingAtItsEnd, failingOnce, sizeableFailingOnce;
    sizeable76.isSizeable = sizeable2.isSizeable = sizeableFailingOnce.isSizeable = true;
    sizeable76.maxBytesPerRead = 76;
    sizeable2.maxBytesPerRead = 2;
    failingAtItsEnd.failsAtItsEnd = true;
    failingOnce.maxBytesPerRead = sizeableFailingOnce.maxBytesPerRead = 64;
    failingOnce.failingRead = sizeableFailingOnce.failingRead = 2;

    struct Case
    {
        const char* name;
        const std::vector<char>& state;
        MemoryStream::Behaviour behaviour;
        bool afterARefusedState;
        tresult expected;
    };
    const Case cases[] = {
        { "76 bytes a read, with the stream's size", changed, sizeable76, false, kResultTrue },
        { "2 bytes a read, with the stream's size, after a refused state", changed, sizeable2, true, kResultTrue },
        { "every read failing at the end", changed, failingAtItsEnd, false, kResultTrue },
        { "a read failing once after 128 bytes", changed, failingOnce, false, kResultFalse },
        { "a read failing once after 128 bytes, with the stream's size", changed, sizeableFailingOnce, false, kResultFalse },
        { "a damaged state with a read failing once after 128 bytes", damaged, failingOnce, false, kResultFalse },
        { "a damaged state, 2 bytes a read, with the stream's size", damaged, sizeable2, false, kResultFalse },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (restore (defaults, {}), kResultTrue);

        if (c.afterARefusedState)
        {
            ASSERT_EQ (restore (damaged, {}), kResultFalse);
        }

        EXPECT_EQ (restore (c.state, c.behaviour), c.expected);
        EXPECT_EQ (currentState(), c.expected == kResultTrue ? changed : defaults);
    }

    EXPECT_EQ (component->terminate(), kResultOk);
    EXPECT_EQ (component->release(), 0u);
}

namespace
{
/** One block through the processor's stereo input and output buses. */
tresult processStereo (Vst::IAudioProcessor& processor, float** inputs, float** outputs, int32 numSamples)
{
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = outputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    outputBus.channelBuffers32 = outputs;

    Vst::ProcessData data;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    return processor.process (data);
}

/** A component with its audio processor, as a host drives it, rendering a stereo test signal
    (different sines on left and right) block by block. */
class RenderingComponent
{
public:
    explicit RenderingComponent (Vst::IComponent* componentToUse, int numSamples)
        : component (componentToUse), left (static_cast<size_t> (numSamples)), right (static_cast<size_t> (numSamples)),
          outLeft (left.size()), outRight (right.size())
    {
        EXPECT_EQ (component->initialize (nullptr), kResultOk);
        processor = query<Vst::IAudioProcessor> (*component);
        EXPECT_NE (processor, nullptr);

        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = 0.5f * std::sin (0.0576f * static_cast<float> (i));
            right[i] = 0.25f * std::sin (0.0864f * static_cast<float> (i));
        }
    }

    ~RenderingComponent()
    {
        processor->setProcessing (false);
        component->setActive (false);
        processor->release();
        component->terminate();
        component->release();
    }

    tresult setup (double sampleRate, int32 maxBlock)
    {
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, sampleRate };
        return processor->setupProcessing (setup);
    }

    void start (double sampleRate, int32 maxBlock)
    {
        EXPECT_EQ (component->activateBus (Vst::kAudio, Vst::kInput, 0, true), kResultOk);
        EXPECT_EQ (component->activateBus (Vst::kAudio, Vst::kOutput, 0, true), kResultOk);
        EXPECT_EQ (setup (sampleRate, maxBlock), kResultOk);
        EXPECT_EQ (component->setActive (true), kResultOk);
        EXPECT_EQ (processor->setProcessing (true), kResultOk);
    }

    void render (std::initializer_list<int32> lengths)
    {
        for (const auto length : lengths)
        {
            float* inputs[] = { left.data() + position, right.data() + position };
            float* outputs[] = { outLeft.data() + position, outRight.data() + position };
            EXPECT_EQ (processStereo (*processor, inputs, outputs, length), kResultOk);
            position += static_cast<size_t> (length);
        }
    }

    bool hasSameOutputAs (const RenderingComponent& other) const
    {
        return outLeft == other.outLeft && outRight == other.outRight;
    }

    Vst::IComponent* component;
    Vst::IAudioProcessor* processor = nullptr;

private:
    std::vector<float> left, right, outLeft, outRight;
    size_t position = 0;
};
} // namespace

TEST_F (QuillonVst3Factory, ASetupSentWhileActiveTakesEffectAsIfSwitchedOffAndOn)
{
    constexpr int length = 3 * 4096 + 1000;
    const auto renderTrack = [] (RenderingComponent& c) { c.render ({ 4096, 4096, 4096, 1000 }); };

    for (const double trackRate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (testing::Message() << trackRate << " Hz");
        RenderingComponent changed (createComponent(), length);
        changed.start (44100.0, 4096);
        EXPECT_EQ (changed.setup (trackRate, 4096), kResultOk);
        renderTrack (changed);

        RenderingComponent fresh (createComponent(), length);
        fresh.start (trackRate, 4096);
        renderTrack (fresh);

        RenderingComponent atOldRate (createComponent(), length);
        atOldRate.start (44100.0, 4096);
        renderTrack (atOldRate);

        EXPECT_TRUE (changed.hasSameOutputAs (fresh));
        EXPECT_FALSE (atOldRate.hasSameOutputAs (fresh)) << "the rate must be audible in this signal";
    }
}

TEST_F (QuillonVst3Factory, TheSameSetupResentWhileActiveLeavesTheOutputAlone)
{
    constexpr int length = 20 * 512;
    RenderingComponent resent (createComponent(), length);
    resent.start (48000.0, 512);
    RenderingComponent undisturbed (createComponent(), length);
    undisturbed.start (48000.0, 512);

    for (int block = 0; block < 20; ++block)
    {
        if (block == 10)
        {
            EXPECT_EQ (resent.setup (48000.0, 512), kResultOk);
        }

        resent.render ({ 512 });
        undisturbed.render ({ 512 });
    }

    EXPECT_TRUE (resent.hasSameOutputAs (undisturbed));
}

TEST_F (QuillonVst3Factory, SetupsSentWhileAnotherThreadProcessesAreSafe)
{
    RenderingComponent host (createComponent(), 0);
    host.start (48000.0, 4096);
    auto& processor = *host.processor;

    std::atomic<bool> stop { false };
    std::atomic<bool> allOutputFinite { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        std::vector<float> left (256, 0.25f), right (256, -0.25f), outLeft (256), outRight (256);
        float* inputs[] = { left.data(), right.data() };
        float* outputs[] = { outLeft.data(), outRight.data() };

        while (! stop)
        {
            processStereo (processor, inputs, outputs, 256);
            for (size_t i = 0; i < outLeft.size(); ++i)
                if (! std::isfinite (outLeft[i]) || ! std::isfinite (outRight[i]))
                    allOutputFinite = false;
            ++blocks;
        }
    });

    constexpr double rates[] = { 48000.0, 96000.0, 44100.0, 48000.0 };
    constexpr int32 blockSizes[] = { 4096, 4096, 8192, 4096 };

    for (int round = 0; round < 60; ++round)
    {
        while (blocks < round)
            std::this_thread::yield();

        EXPECT_EQ (host.setup (rates[round % 4], blockSizes[round % 4]), kResultOk);
    }

    stop = true;
    audio.join();
    EXPECT_TRUE (allOutputFinite);
}
