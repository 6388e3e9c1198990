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
#undef INIT_CLASS_IID

#include "tests/support/ScratchHomeEnvironment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// Before any instance looks for its preset folder.
[[maybe_unused]] const auto* const scratchHome = testing::AddGlobalTestEnvironment (new ScratchHomeEnvironment ("quillon-vst3-home"));

using GetFactory = IPluginFactory*(PLUGIN_API*) ();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
/** A host's stream over bytes in memory, or one that cannot seek. Lives on the test's stack:
    its reference count is not used to delete it. */
class MemoryStream final : public IBStream
{
public:
    explicit MemoryStream (std::vector<char> contents, bool canSeek = true) : data (std::move (contents)), seekable (canSeek) {}

    tresult PLUGIN_API queryInterface (const TUID queriedIid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (queriedIid, FUnknown::iid) || FUnknownPrivate::iidEqual (queriedIid, IBStream::iid))
        {
            *obj = this;
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = std::min<size_t> ((size_t) std::max (numBytes, 0), data.size() - position);
        std::memcpy (buffer, data.data() + position, count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) count;

        return kResultOk;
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
        if (! seekable || mode != kIBSeekSet || pos < 0 || (size_t) pos > data.size())
            return kResultFalse;

        position = (size_t) pos;

        if (result != nullptr)
            *result = pos;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = (int64) position;
        return kResultOk;
    }

    std::vector<char> data;

private:
    size_t position = 0;
    bool seekable;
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

    // The audio processor is JUCE's own, whose component is JUCE's, not the proxy.
    auto* processor = query<Vst::IAudioProcessor> (*component);
    ASSERT_NE (processor, nullptr);
    auto* juceComponent = query<Vst::IComponent> (*processor);
    ASSERT_NE (juceComponent, nullptr);
    EXPECT_NE (static_cast<FUnknown*> (juceComponent), static_cast<FUnknown*> (component));
    juceComponent->release();
    processor->release();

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

    auto withPrivateSize = [&] (uint64 size) {
        auto damaged = good;
        for (size_t i = 0; i < 8; ++i)
            damaged[damaged.size() - 23 + i] = (char) (size >> (8 * i));
        return damaged;
    };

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
        { "a private data size of 2^32 - 1", withPrivateSize (0xffffffffu), true, kResultFalse },
        { "a private data size of 0 without room for the zeros", std::vector<char> (good.end() - 23, good.end()), true, kResultFalse },
        { "more than 100 MiB", std::vector<char> (100 * 1024 * 1024 + 1, 'x'), true, kResultFalse },
    };

    EXPECT_EQ (component->setState (nullptr), kInvalidArgument);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MemoryStream stream (c.state, c.canSeek);
        EXPECT_EQ (component->setState (&stream), c.expected);

        MemoryStream after ({});
        ASSERT_EQ (component->getState (&after), kResultOk);
        EXPECT_EQ (after.data, good);
    }

    EXPECT_EQ (component->terminate(), kResultOk);
    EXPECT_EQ (component->release(), 0u);
}
