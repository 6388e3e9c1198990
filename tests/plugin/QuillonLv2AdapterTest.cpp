// The built LV2 bundle as a host uses it: its binary opened with dlopen, driven through LV2's C
// interface alone. Nothing of the plug-in's code, nor JUCE, is linked into this executable.

#include "tests/realtime/AllocationCounter.h"
#include "tests/support/GuardedBytes.h"
#include "tests/support/ParameterTable.h"
#include "tests/support/ScratchHomeEnvironment.h"
#include "tools/x11/X11Screen.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string bundlePath = QUILLON_LV2_BUNDLE;
const std::string pluginUri = QUILLON_LV2_URI;
constexpr double sampleRate = 48000.0;

// The block length the hosts below announce, where they announce one.
constexpr uint32_t announcedMaxBlockLength = 512;
// Longer than any maximum an instance could sensibly prepare for without being told one.
constexpr uint32_t runBeyondAnyFallback = 70000;

// dsp.ttl's ports, as JUCE's wrapper writes them for stereo buses and as QuillonLv2Adapter cuts
// them: the audio inputs and outputs, the input and output sequences, then three controls.
constexpr uint32_t audioInputPorts[] = { 0, 1 };
constexpr uint32_t audioOutputPorts[] = { 2, 3 };
constexpr uint32_t eventInputPort = 4;
constexpr uint32_t eventOutputPort = 5;
constexpr uint32_t numPorts = 9;

// Room for each run's events; dsp.ttl asks for at least 9128 bytes.
constexpr size_t sequenceBytes = 16384;

std::string readFile (const std::filesystem::path& path)
{
    std::ifstream stream (path);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Before any instance looks for its preset folder.
[[maybe_unused]] const auto* const scratchHome = testing::AddGlobalTestEnvironment (new ScratchHomeEnvironment ("quillon-lv2-home"));

/** The bundle's binary, found through manifest.ttl as a host finds it, opened once and kept open
    (as hosts keep plug-in libraries: JUCE's threads live in it). */
struct Library
{
    const LV2_Descriptor* plugin = nullptr;
    const LV2UI_Descriptor* ui = nullptr;
    std::string error;
};

const Library& library()
{
    static const Library loaded = [] {
        Library result;
        std::smatch binary;
        const auto manifest = readFile (std::filesystem::path (bundlePath) / "manifest.ttl");

        if (! std::regex_search (manifest, binary, std::regex ("lv2:binary <([^>]+)>")))
        {
            result.error = "manifest.ttl names no binary";
            return result;
        }

        auto* handle = ::dlopen ((std::filesystem::path (bundlePath) / binary[1].str()).c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            result.error = ::dlerror();
            return result;
        }

        using PluginEntry = const LV2_Descriptor* (*) (uint32_t);
        using UiEntry = const LV2UI_Descriptor* (*) (uint32_t);

        if (auto* entry = reinterpret_cast<PluginEntry> (::dlsym (handle, "lv2_descriptor")))
            result.plugin = entry (0);
        if (auto* entry = reinterpret_cast<UiEntry> (::dlsym (handle, "lv2ui_descriptor")))
            result.ui = entry (0);

        return result;
    }();

    return loaded;
}

/** A host's URID map: each URI its own number from 1 on, from any thread. Mapping a URI it
    knows allocates nothing. */
class UridMap
{
public:
    UridMap() { feature.handle = this; }

    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (size_t index = 0; index < uris.size(); ++index)
            if (uris[index] == uri)
                return static_cast<LV2_URID> (index + 1);

        uris.push_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    LV2_URID_Map feature { nullptr, [] (LV2_URID_Map_Handle handle, const char* uri) {
                              return static_cast<UridMap*> (handle)->map (uri);
                          } };

private:
    std::mutex mutex;
    std::deque<std::string> uris;
};

UridMap& uridMap()
{
    static UridMap map;
    return map;
}

LV2_URID urid (const char* uri) { return uridMap().map (uri); }
LV2_URID urid (const std::string& uri) { return uridMap().map (uri.c_str()); }

std::string parameterUri (const char* id) { return pluginUri + ":" + id; }

/** How a host announces bufsz:maxBlockLength: the value's atom type and size in bytes. */
struct BlockLength
{
    const char* typeUri;
    uint32_t size;
    int64_t value;
};

/** The feature list a host hands to instantiate(). Without a maximum block length the host gives
    neither the options feature nor boundedBlockLength; Audacity's form also gives the minimum and
    nominal lengths, in the same form. */
class HostFeatures
{
public:
    HostFeatures (const HostFeatures&) = delete;
    HostFeatures& operator= (const HostFeatures&) = delete;

    explicit HostFeatures (std::optional<BlockLength> maxBlockLength, bool alsoMinAndNominal = false)
    {
        features.push_back ({ LV2_URID__map, &uridMap().feature });

        if (maxBlockLength.has_value())
        {
            values = { maxBlockLength->value, 1, maxBlockLength->value };
            addOption (LV2_BUF_SIZE__maxBlockLength, *maxBlockLength, values[0]);

            if (alsoMinAndNominal)
            {
                addOption (LV2_BUF_SIZE__minBlockLength, *maxBlockLength, values[1]);
                addOption (LV2_BUF_SIZE__nominalBlockLength, *maxBlockLength, values[2]);
            }

            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
            features.push_back ({ LV2_OPTIONS__options, options.data() });
            features.push_back ({ LV2_BUF_SIZE__boundedBlockLength, nullptr });
        }

        for (auto& feature : features)
            pointers.push_back (&feature);

        pointers.push_back (nullptr);
    }

    const LV2_Feature* const* get() const { return pointers.data(); }

private:
    void addOption (const char* key, const BlockLength& form, const int64_t& value)
    {
        // Little-endian: the low four bytes of the 64-bit value are its 32-bit form.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urid (key), form.size, urid (form.typeUri), &value });
    }

    std::vector<int64_t> values;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

/** A parameter change as a host sends it: a patch:Set at a frame of the run. */
struct ParameterEvent
{
    int64_t frame;
    const char* id;
    float value;
};

/** Writes the events into the buffer as a host's input sequence of patch:Set events. */
void forgeSequence (void* buffer, uint32_t capacityInBytes, const std::vector<ParameterEvent>& events)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &uridMap().feature);
    lv2_atom_forge_set_buffer (&forge, static_cast<uint8_t*> (buffer), capacityInBytes);

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& event : events)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, event.frame);
        lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, urid (parameterUri (event.id)));
        lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, event.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
}

/** One instance with its buffers, connected, as a host runs it. */
class HostedInstance
{
public:
    HostedInstance (const HostFeatures& features, uint32_t maxRunLength)
    {
        for (auto& channel : input)
            channel.assign (maxRunLength, 0.0f);
        for (auto& channel : output)
            channel.assign (maxRunLength, 0.0f);

        handle = library().plugin->instantiate (library().plugin, sampleRate, bundlePath.c_str(), features.get());

        if (handle == nullptr)
            return;

        for (size_t channel = 0; channel < 2; ++channel)
        {
            library().plugin->connect_port (handle, audioInputPorts[channel], input[channel].data());
            library().plugin->connect_port (handle, audioOutputPorts[channel], output[channel].data());
        }

        library().plugin->connect_port (handle, eventInputPort, inputEvents.data());
        library().plugin->connect_port (handle, eventOutputPort, outputEvents.data());
        library().plugin->activate (handle);
        writeInputEvents ({});
    }

    ~HostedInstance()
    {
        if (handle != nullptr)
        {
            library().plugin->deactivate (handle);
            library().plugin->cleanup (handle);
        }
    }

    LV2_Handle getHandle() const { return handle; }

    /** The events go with the next run, which the host has not yet made. */
    void writeInputEvents (const std::vector<ParameterEvent>& events)
    {
        forgeSequence (inputEvents.data(), sequenceBytes, events);
    }

    /** One run over the first numSamples of the input, as a host makes it: the output sequence
        gets its room anew, and the input sequence is emptied for the next run. The host's part
        allocates nothing. */
    void run (uint32_t numSamples)
    {
        auto& outputSequence = *reinterpret_cast<LV2_Atom_Sequence*> (outputEvents.data());
        outputSequence.atom.size = static_cast<uint32_t> (sequenceBytes - sizeof (LV2_Atom));
        outputSequence.atom.type = atomChunk;

        library().plugin->run (handle, numSamples);
        lv2_atom_sequence_clear (reinterpret_cast<LV2_Atom_Sequence*> (inputEvents.data()));
    }

    /** Noise in, NaN in the output, so that samples the plug-in leaves unwritten show. */
    void prepareNoise (uint32_t numSamples, uint32_t seed)
    {
        for (size_t channel = 0; channel < 2; ++channel)
        {
            uint32_t state = seed + static_cast<uint32_t> (channel) * 7919u;

            for (uint32_t sample = 0; sample < numSamples; ++sample)
            {
                state = state * 1664525u + 1013904223u;
                input[channel][sample] = static_cast<float> (state >> 8) / static_cast<float> (1u << 24) - 0.5f;
            }

            std::fill (output[channel].begin(), output[channel].begin() + numSamples, std::nanf (""));
        }
    }

    /** The plug-in's first block is silent, its second fades the input in (each at most 512
        samples long, within the first run if that is long enough), and then the
        chorus's taps read silence until the input has passed through their delay (some 25 ms):
        all that is used up here, with two blocks and then 0.1 s of blocks of the given length. */
    void runPastStartUp (uint32_t blockLength)
    {
        const auto numBlocks = 2 + (static_cast<uint32_t> (sampleRate / 10) + blockLength - 1) / blockLength;

        for (uint32_t block = 0; block < numBlocks; ++block)
        {
            prepareNoise (blockLength, block + 1);
            run (blockLength);
        }
    }

    /** Every patch:Set in the output sequence: property URID to value. Checks the sequence's
        frame on the way. */
    std::map<LV2_URID, float> reportedParameters (uint32_t numSamples) const
    {
        std::map<LV2_URID, float> reported;
        const auto& sequence = *reinterpret_cast<const LV2_Atom_Sequence*> (outputEvents.data());
        EXPECT_EQ (sequence.atom.type, urid (LV2_ATOM__Sequence));
        EXPECT_LE (sequence.atom.size, sequenceBytes - sizeof (LV2_Atom));

        LV2_ATOM_SEQUENCE_FOREACH (&sequence, event)
        {
            EXPECT_GE (event->time.frames, 0);
            EXPECT_LT (event->time.frames, numSamples);

            if (event->body.type != urid (LV2_ATOM__Object))
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);

            if (object->body.otype == urid (LV2_PATCH__Set) && property != nullptr && value != nullptr
                && property->type == urid (LV2_ATOM__URID) && value->type == urid (LV2_ATOM__Float))
                reported[reinterpret_cast<const LV2_Atom_URID*> (property)->body] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }

        return reported;
    }

    std::vector<float> input[2], output[2];

private:
    LV2_Handle handle = nullptr;
    const LV2_URID atomChunk = urid (LV2_ATOM__Chunk);
    std::vector<uint64_t> inputEvents = std::vector<uint64_t> (sequenceBytes / sizeof (uint64_t));
    std::vector<uint64_t> outputEvents = std::vector<uint64_t> (sequenceBytes / sizeof (uint64_t));
};

bool allFinite (const HostedInstance& instance, uint32_t begin, uint32_t end)
{
    for (const auto& channel : instance.output)
        for (auto sample = begin; sample < end; ++sample)
            if (! std::isfinite (channel[sample]))
                return false;

    return true;
}

/** The largest difference between output and input over the stretch, both channels. */
float largestChange (const HostedInstance& instance, uint32_t begin, uint32_t end)
{
    float largest = 0.0f;

    for (size_t channel = 0; channel < 2; ++channel)
        for (auto sample = begin; sample < end; ++sample)
            largest = std::max (largest, std::abs (instance.output[channel][sample] - instance.input[channel][sample]));

    return largest;
}

bool isDry (const HostedInstance& instance, uint32_t begin, uint32_t end)
{
    for (size_t channel = 0; channel < 2; ++channel)
        for (auto sample = begin; sample < end; ++sample)
            if (instance.output[channel][sample] != instance.input[channel][sample])
                return false;

    return true;
}

// Processed noise differs from the dry noise (a half-scale square) by far more than this.
constexpr float processedChange = 0.01f;

const BlockLength standardInt { LV2_ATOM__Int, 4, announcedMaxBlockLength };

/** A state as the host keeps it: each key's type and bytes. */
using StoredState = std::map<uint32_t, std::pair<uint32_t, std::string>>;

StoredState saveState (const HostedInstance& instance)
{
    StoredState state;
    const auto* interface = static_cast<const LV2_State_Interface*> (library().plugin->extension_data (LV2_STATE__interface));
    EXPECT_NE (interface, nullptr);

    if (interface == nullptr)
        return state;

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
        (*static_cast<StoredState*> (handle))[key] = { type, std::string (static_cast<const char*> (value), size) };
        return LV2_STATE_SUCCESS;
    };

    EXPECT_EQ (interface->save (instance.getHandle(), store, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr), LV2_STATE_SUCCESS);
    return state;
}

/** Restores the state as a host hands it out: each value in bytes of just its size that end at
    an unreadable page, so that the plug-in reading past a value is a segmentation fault. */
LV2_State_Status restoreState (const HostedInstance& instance, const StoredState& state)
{
    const auto* interface = static_cast<const LV2_State_Interface*> (library().plugin->extension_data (LV2_STATE__interface));
    EXPECT_NE (interface, nullptr);

    if (interface == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    struct Value
    {
        uint32_t type;
        size_t size;
        std::unique_ptr<GuardedBytes> bytes;
    };
    std::map<uint32_t, Value> values;

    for (const auto& [key, stored] : state)
    {
        auto bytes = std::make_unique<GuardedBytes> (stored.second.data(), stored.second.size());
        EXPECT_NE (bytes->get(), nullptr);

        if (bytes->get() == nullptr)
            return LV2_STATE_ERR_UNKNOWN;

        values[key] = { stored.first, stored.second.size(), std::move (bytes) };
    }

    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
        const auto& held = *static_cast<const std::map<uint32_t, Value>*> (handle);
        const auto entry = held.find (key);

        if (entry == held.end())
            return nullptr;

        *size = entry->second.size;
        *type = entry->second.type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return entry->second.bytes->get();
    };

    return interface->restore (instance.getHandle(), retrieve, &values, 0, nullptr);
}
} // namespace

//==============================================================================
TEST (QuillonLv2Adapter, BundleDeclaresThePortLayoutTheAdapterCuts)
{
    // Index to "a ..." classes of every lv2:port block in dsp.ttl.
    const auto description = readFile (std::filesystem::path (bundlePath) / "dsp.ttl");
    const auto portsStart = description.find ("lv2:port [");
    ASSERT_NE (portsStart, std::string::npos);

    std::map<uint32_t, std::string> ports;
    const std::regex block (R"(\[\s*a ([^;]+?) ;([^\]]*?)lv2:index (\d+) ;)");

    for (std::sregex_iterator match (description.begin() + static_cast<std::ptrdiff_t> (portsStart), description.end(), block), end; match != end; ++match)
        ports[static_cast<uint32_t> (std::stoul ((*match)[3].str()))] = (*match)[1].str();

    const std::map<uint32_t, std::string> expected {
        { audioInputPorts[0], "lv2:InputPort , lv2:AudioPort" },
        { audioInputPorts[1], "lv2:InputPort , lv2:AudioPort" },
        { audioOutputPorts[0], "lv2:OutputPort , lv2:AudioPort" },
        { audioOutputPorts[1], "lv2:OutputPort , lv2:AudioPort" },
        { eventInputPort, "lv2:InputPort , atom:AtomPort" },
        { eventOutputPort, "lv2:OutputPort , atom:AtomPort" },
        { 6, "lv2:OutputPort , lv2:ControlPort" },
        { 7, "lv2:InputPort , lv2:ControlPort" },
        { 8, "lv2:InputPort , lv2:ControlPort" },
    };
    EXPECT_EQ (ports.size(), numPorts);
    EXPECT_EQ (ports, expected);
}

TEST (QuillonLv2Adapter, EveryHostsBlockLengthsGiveAnInstanceThatProcessesRunsLongerThanItsMaximum)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;

    struct Case
    {
        const char* host;
        std::optional<BlockLength> maxBlockLength;
        bool alsoMinAndNominal;
        uint32_t longRun;
    };

    const Case cases[] = {
        { "Audacity: 8-byte atom:Int", BlockLength { LV2_ATOM__Int, 8, announcedMaxBlockLength }, true, 3 * announcedMaxBlockLength + 7 },
        { "LV2's 4-byte atom:Int", standardInt, false, 3 * announcedMaxBlockLength + 7 },
        { "atom:Long", BlockLength { LV2_ATOM__Long, 8, announcedMaxBlockLength }, false, 3 * announcedMaxBlockLength + 7 },
        { "no options, no boundedBlockLength", std::nullopt, false, runBeyondAnyFallback },
        { "zero", BlockLength { LV2_ATOM__Int, 4, 0 }, false, runBeyondAnyFallback },
        { "negative", BlockLength { LV2_ATOM__Int, 4, -1 }, false, runBeyondAnyFallback },
        { "absurd", BlockLength { LV2_ATOM__Long, 8, int64_t { 1 } << 40 }, false, runBeyondAnyFallback },
        { "absurd 4-byte atom:Int", BlockLength { LV2_ATOM__Int, 4, INT32_MAX }, false, runBeyondAnyFallback },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.host);
        const HostFeatures features (c.maxBlockLength, c.alsoMinAndNominal);
        HostedInstance instance (features, c.longRun);

        if (instance.getHandle() == nullptr)
        {
            ADD_FAILURE() << "instantiate() refused the host";
            continue;
        }

        // Blocks short enough for any maximum, then one longer than the instance's.
        instance.runPastStartUp (64);
        instance.prepareNoise (c.longRun, 99);
        instance.run (c.longRun);

        EXPECT_TRUE (allFinite (instance, 0, c.longRun));

        for (uint32_t quarter = 0; quarter < 4; ++quarter)
            EXPECT_GT (largestChange (instance, quarter * c.longRun / 4, (quarter + 1) * c.longRun / 4), processedChange)
                << "quarter " << quarter << " of the run is the dry input";
    }
}

TEST (QuillonLv2Adapter, OfflineRenderInLongRunsLosesOnlyTheStartupStagesAtItsHead)
{
    // One audio editor makes a fresh instance for each render and runs it in blocks of 8192. Only
    // the head of the first run goes to the start-up; the rest is what short start-up runs give.
    ASSERT_NE (library().plugin, nullptr) << library().error;
    constexpr uint32_t stage = 512;

    for (const auto& maxBlockLength : { BlockLength { LV2_ATOM__Int, 8, 8192 }, BlockLength { LV2_ATOM__Int, 4, 4096 } })
    {
        const auto runLength = static_cast<uint32_t> (maxBlockLength.value);
        SCOPED_TRACE (testing::Message() << "runs of " << runLength);
        const auto numSamples = 3 * runLength;

        std::vector<float> signal[2];
        for (size_t channel = 0; channel < 2; ++channel)
            for (uint32_t sample = 0; sample < numSamples; ++sample)
                signal[channel].push_back (0.5f * std::sin (0.01f * static_cast<float> ((channel + 1) * sample)));

        const auto render = [&] (std::initializer_list<uint32_t> runLengths) {
            const HostFeatures features (maxBlockLength, true);
            HostedInstance instance (features, runLength);
            std::vector<float> rendered[2];
            uint32_t start = 0;

            for (const auto length : runLengths)
            {
                for (size_t channel = 0; channel < 2; ++channel)
                    std::copy_n (signal[channel].begin() + start, length, instance.input[channel].begin());

                instance.run (length);

                for (size_t channel = 0; channel < 2; ++channel)
                    rendered[channel].insert (rendered[channel].end(), instance.output[channel].begin(), instance.output[channel].begin() + length);

                start += length;
            }

            return std::array { rendered[0], rendered[1] };
        };

        const auto longRuns = render ({ runLength, runLength, runLength });
        const auto shortStart = render ({ stage, stage, runLength - 2 * stage, runLength, runLength });

        for (size_t channel = 0; channel < 2; ++channel)
        {
            ASSERT_EQ (longRuns[channel].size(), numSamples);
            EXPECT_EQ (0, std::memcmp (longRuns[channel].data(), shortStart[channel].data(), numSamples * sizeof (float)));

            float largestDifference = 0.0f;

            for (uint32_t k = 0; k < runLength; ++k)
            {
                const auto gain = k < stage ? 0.0f : k < 2 * stage ? static_cast<float> (k - stage) / stage
                                                                   : 1.0f;

                if (gain < 1.0f)
                    ASSERT_NEAR (longRuns[channel][k], signal[channel][k] * gain, 1e-6f) << k;
                else
                    largestDifference = std::max (largestDifference, std::abs (longRuns[channel][k] - signal[channel][k]));
            }

            EXPECT_GT (largestDifference, processedChange) << "after the start-up, the first run is the processed signal";
        }
    }
}

TEST (QuillonLv2Adapter, RunLongerThanTheMaximumAllocatesNothing)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;
    constexpr uint32_t longRun = 3 * announcedMaxBlockLength + 7;

    const HostFeatures features (standardInt);
    HostedInstance instance (features, longRun);
    ASSERT_NE (instance.getHandle(), nullptr);

    // On a thread of its own, as a host's audio thread, which has run blocks of the maximum
    // before: JUCE's wrapper reallocates its buffer for any run longer than the one before it,
    // and glibc gives a loaded library's thread-local storage its memory on a thread's first use.
    long allocations = -1;
    std::thread audioThread ([&] {
        instance.runPastStartUp (announcedMaxBlockLength);
        instance.prepareNoise (longRun, 99);
        const AllocationCounter::Scope scope;
        instance.run (longRun);
        allocations = scope.count();
    });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (allFinite (instance, 0, longRun));
}

/** A host's input sequence that holds less than its atom says, in a buffer that ends where the
    host's bytes end: one byte read beyond them is a crash. */
class MalformedSequence
{
public:
    /** The sequence forged from the events, followed by extraBytes of what looks like one more
        event header (an event of frame 0 whose body is 64 bytes long), all counted in atom.size;
        a negative extraBytes takes bytes off the forged sequence instead. */
    MalformedSequence (const std::vector<ParameterEvent>& events, int32_t extraBytes)
    {
        std::vector<uint64_t> forged (sequenceBytes / sizeof (uint64_t));
        forgeSequence (forged.data(), sequenceBytes, events);

        auto& sequence = *reinterpret_cast<LV2_Atom_Sequence*> (forged.data());
        const auto wholeBytes = static_cast<uint32_t> (sizeof (LV2_Atom)) + sequence.atom.size;
        const LV2_Atom_Event nextEvent { { 0 }, { 64, urid (LV2_ATOM__Chunk) } };
        std::memcpy (reinterpret_cast<uint8_t*> (forged.data()) + wholeBytes, &nextEvent, sizeof (nextEvent));
        sequence.atom.size = static_cast<uint32_t> (static_cast<int32_t> (sequence.atom.size) + extraBytes);

        const auto numBytes = static_cast<size_t> (static_cast<int32_t> (wholeBytes) + extraBytes);
        bytes = std::make_unique<GuardedBytes> (forged.data(), numBytes);
    }

    void* get() const { return bytes->get(); }

private:
    std::unique_ptr<GuardedBytes> bytes;
};

TEST (QuillonLv2Adapter, InputSequenceIsReadNoFurtherThanItsWholeEvents)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;

    struct Case
    {
        const char* host;
        std::vector<ParameterEvent> events;
        int32_t extraBytes;
        bool isBypassed;
    };

    const ParameterEvent bypass { 0, "DSPBypass", 1.0f };
    const Case cases[] = {
        { "an empty sequence in a buffer of just its atom header", {}, -static_cast<int32_t> (sizeof (LV2_Atom_Sequence_Body)), false },
        { "a sequence body and part of an event header", {}, 4, false },
        { "a whole event, then an event header whose body lies beyond the size", { bypass }, static_cast<int32_t> (sizeof (LV2_Atom_Event)), true },
        { "a whole event, then part of an event header", { bypass }, 9, true },
    };
    const uint32_t runLengths[] = { announcedMaxBlockLength, 3 * announcedMaxBlockLength + 7 };

    for (const auto& c : cases)
    {
        for (const auto runLength : runLengths)
        {
            SCOPED_TRACE (testing::Message() << c.host << ", a run of " << runLength);
            MalformedSequence sequence (c.events, c.extraBytes);
            ASSERT_NE (sequence.get(), nullptr);

            const HostFeatures features (standardInt);
            HostedInstance instance (features, runLength);
            ASSERT_NE (instance.getHandle(), nullptr);
            instance.runPastStartUp (64);

            library().plugin->connect_port (instance.getHandle(), eventInputPort, sequence.get());
            instance.prepareNoise (runLength, 11);
            instance.run (runLength);

            EXPECT_TRUE (allFinite (instance, 0, runLength));

            if (c.isBypassed)
                EXPECT_TRUE (isDry (instance, 0, runLength)) << "the whole event before the broken one is read";
            else
                EXPECT_GT (largestChange (instance, runLength - announcedMaxBlockLength, runLength), processedChange);
        }
    }
}

TEST (QuillonLv2Adapter, ParameterEventTakesEffectWhereItFallsInALongRun)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;
    constexpr uint32_t longRun = 3 * announcedMaxBlockLength + 5;
    constexpr uint32_t bypassFrame = 2 * announcedMaxBlockLength + 10;

    const HostFeatures features (standardInt);
    HostedInstance instance (features, longRun);
    ASSERT_NE (instance.getHandle(), nullptr);
    instance.runPastStartUp (64);

    // DSP Bypass hands the input through untouched from the block it is set in.
    instance.prepareNoise (longRun, 5);
    instance.writeInputEvents ({ { bypassFrame, "DSPBypass", 1.0f } });
    instance.run (longRun);

    EXPECT_GT (largestChange (instance, 0, announcedMaxBlockLength), processedChange);
    EXPECT_GT (largestChange (instance, announcedMaxBlockLength, 2 * announcedMaxBlockLength), processedChange);
    EXPECT_TRUE (isDry (instance, bypassFrame, longRun));
}

TEST (QuillonLv2Adapter, StateRoundTripsAndItsParametersReachTheHostThroughALongRun)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;
    constexpr uint32_t longRun = 3 * announcedMaxBlockLength + 5;
    const HostFeatures features (standardInt);

    HostedInstance changed (features, longRun);
    ASSERT_NE (changed.getHandle(), nullptr);
    changed.writeInputEvents ({ { 0, "Output", 0.25f }, { 0, "ChorusTail", 1.0f } });
    changed.run (64);
    const auto changedState = saveState (changed);

    HostedInstance restored (features, longRun);
    ASSERT_NE (restored.getHandle(), nullptr);
    ASSERT_NE (saveState (restored), changedState) << "the parameter events changed nothing";

    EXPECT_EQ (restoreState (restored, changedState), LV2_STATE_SUCCESS);
    EXPECT_EQ (saveState (restored), changedState);

    // A restore tells the host every parameter's value at the next run; a long run's later pieces
    // must not write over what its first piece reported.
    restored.prepareNoise (longRun, 3);
    restored.run (longRun);
    const auto reported = restored.reportedParameters (longRun);

    for (const auto& row : ParameterTable::rows)
        EXPECT_EQ (reported.count (urid (parameterUri (row.id))), 1u) << row.id << " not reported";

    const auto output = reported.find (urid (parameterUri ("Output")));
    ASSERT_NE (output, reported.end());
    EXPECT_EQ (output->second, 0.25f);
}

TEST (QuillonLv2Adapter, DamagedStateIsRefusedAndChangesNothing)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;
    const HostFeatures features (standardInt);
    const auto stateKey = urid (pluginUri + ":StateString");
    const std::string zeroByte (1, '\0');

    HostedInstance changed (features, announcedMaxBlockLength);
    ASSERT_NE (changed.getHandle(), nullptr);
    changed.writeInputEvents ({ { 0, "Output", 0.25f } });
    changed.run (64);
    const auto changedState = saveState (changed);
    ASSERT_EQ (changedState.count (stateKey), 1u);

    // JUCE's form: "<byte count>.<body>" and a zero byte.
    const auto& changedText = changedState.at (stateKey).second;
    const auto dot = changedText.find ('.');
    ASSERT_NE (dot, std::string::npos);
    ASSERT_EQ (changedText.back(), '\0');
    const auto count = changedText.substr (0, dot);
    const auto body = changedText.substr (dot + 1, changedText.size() - dot - 2);

    const auto withText = [&] (const std::string& text, const char* typeUri) {
        auto state = changedState;
        state[stateKey] = { urid (typeUri), text };
        return state;
    };
    const auto withString = [&] (const std::string& text) { return withText (text, LV2_ATOM__String); };

    HostedInstance instance (features, announcedMaxBlockLength);
    ASSERT_NE (instance.getHandle(), nullptr);
    const auto initialState = saveState (instance);
    ASSERT_NE (initialState, changedState) << "the parameter event changed nothing";

    const struct
    {
        const char* form;
        StoredState state;
    } damaged[] = {
        { "negative byte count", withString ("-1.AAAA" + zeroByte) },
        { "negative byte count, no zero byte", withString ("-1.AAAA") },
        { "space before the count", withString (" " + count + "." + body + zeroByte) },
        { "plus sign", withString ("+" + count + "." + body + zeroByte) },
        { "letters alone", withString ("abc" + zeroByte) },
        { "no dot", withString (count + zeroByte) },
        { "no count", withString ("." + body + zeroByte) },
        { "count, no body", withString ("12." + zeroByte) },
        { "zero, no body", withString ("0." + zeroByte) },
        { "zero bytes of a body", withString ("0." + body + zeroByte) },
        { "one byte more than the body holds", withString (std::to_string (std::stoi (count) + 1) + "." + body + zeroByte) },
        { "body cut in half", withString (count + "." + body.substr (0, body.size() / 2) + zeroByte) },
        { "body after a zero byte", withString (count + "." + zeroByte + body) },
        { "count beyond an int", withString ("2147483648." + body + zeroByte) },
        { "count beyond 64 bits", withString ("18446744073709551617." + body + zeroByte) },
        { "size 0", withString ("") },
        { "a zero byte alone", withString (zeroByte) },
        // JUCE refuses these itself.
        { "no state string", StoredState {} },
        { "a chunk, not a string", withText (changedText, LV2_ATOM__Chunk) },
    };

    for (const auto& state : damaged)
    {
        SCOPED_TRACE (state.form);
        EXPECT_NE (restoreState (instance, state.state), LV2_STATE_SUCCESS);
        EXPECT_EQ (saveState (instance), initialState);
    }

    // A program index is what JUCE reads first, and then nothing else: the instance has no
    // programs, so it changes nothing, and the damaged string beside it is not read.
    auto programState = withString ("-1.AAAA" + zeroByte);
    programState[urid (pluginUri + ":Program")] = { urid (LV2_ATOM__Int), std::string (sizeof (int32_t), '\0') };
    EXPECT_EQ (restoreState (instance, programState), LV2_STATE_SUCCESS);
    EXPECT_EQ (saveState (instance), initialState);

    // A good state restores after all that, with or without its zero byte.
    const struct
    {
        const char* form;
        StoredState state;
    } good[] = {
        { "as saved", changedState },
        { "without the zero byte", withString (changedText.substr (0, changedText.size() - 1)) },
    };

    for (const auto& state : good)
    {
        SCOPED_TRACE (state.form);
        EXPECT_EQ (restoreState (instance, initialState), LV2_STATE_SUCCESS);
        EXPECT_EQ (restoreState (instance, state.state), LV2_STATE_SUCCESS);
        EXPECT_EQ (saveState (instance), changedState);
    }
}

TEST (QuillonLv2Adapter, EditorOpensOnTheInstanceTheHostHolds)
{
    ASSERT_NE (library().plugin, nullptr) << library().error;
    ASSERT_NE (library().ui, nullptr) << "no lv2ui_descriptor";
    ASSERT_TRUE (X11Screen::connect()) << "no X display: run the tests under xvfb-run";

    const HostFeatures features (standardInt);
    HostedInstance instance (features, announcedMaxBlockLength);
    ASSERT_NE (instance.getHandle(), nullptr);

    const auto parent = X11Screen::createWindow (900, 257);
    ASSERT_NE (parent, 0u);

    // JUCE's editor asks for its own size through ui:resize once it is made from the processor.
    struct Size
    {
        int width = 0, height = 0;
    } requested;
    LV2UI_Resize resize { &requested, [] (LV2UI_Feature_Handle handle, int width, int height) {
                             *static_cast<Size*> (handle) = { width, height };
                             return 0;
                         } };

    const LV2_Feature map { LV2_URID__map, &uridMap().feature };
    const LV2_Feature parentWindow { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, instance.getHandle() };
    const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    const LV2_Feature* const uiFeatures[] = { &map, &parentWindow, &instanceAccess, &resizeFeature, nullptr };

    LV2UI_Widget widget = nullptr;
    const auto writeNothing = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    auto* ui = library().ui->instantiate (library().ui, pluginUri.c_str(), bundlePath.c_str(), writeNothing, nullptr, &widget, uiFeatures);

    ASSERT_NE (ui, nullptr);
    EXPECT_NE (widget, nullptr);
    EXPECT_EQ (requested.width, 900);
    EXPECT_EQ (requested.height, 257);

    library().ui->cleanup (ui);
    X11Screen::destroyWindow (parent);
}
