/*
 * Drives the built VST 2 plug-in through the MiniHost helpers and checks what a host sees:
 * exported symbols, the AEffect block, text answers, parameter handling, start-up fades, buffer
 * layouts, rate and block-size changes, chunks and threading. Each fixture test loads the library
 * in SetUp and makes its own PluginInstance objects, so instances never carry state between tests.
 * StereoSignal provides the input, and BlockRenderer and renderFromTheStart render it in chosen
 * block lengths. Many checks compare two renders bit for bit, so the helpers must produce the same
 * input for the same sample positions. MiniHost keeps static state, such as versionAnswer and the
 * record of host requests, which tests reset or clear.
 */
#include "tests/support/ParameterTable.h"
#include "tests/vst/MiniHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <set>
#include <thread>

namespace
{
// Single-precision pi, used only to build the test sines.
constexpr float pi = 3.14159265f;

/** Two channels of test signal: different sines on left and right. */
struct StereoSignal
{
    // Sample values depend only on startSample + i, so a signal built with startSample 512
    // continues the one built from 0. This is what lets split renders match one long render.
    explicit StereoSignal (int numSamples, int startSample = 0)
        : left (static_cast<size_t> (numSamples)), right (static_cast<size_t> (numSamples))
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // The time base is fixed at 48 kHz whatever rate the plug-in is started at. For
            // example, sample 48000 is t = 1 s.
            const auto t = static_cast<float> (startSample + i) / 48000.0f;
            // Left and right use different frequencies and levels (440 Hz at 0.5, 660 Hz at 0.25),
            // so swapped or copied channels show up in comparisons.
            left[static_cast<size_t> (i)] = 0.5f * std::sin (2.0f * pi * 440.0f * t);
            right[static_cast<size_t> (i)] = 0.25f * std::sin (2.0f * pi * 660.0f * t);
        }
    }

    // Scratch array for pointers(). It is refilled on every call rather than kept, because a
    // StereoSignal copied or returned by value would otherwise point into another object's
    // vectors.
    float* channels[2] = { nullptr, nullptr };
    // Returns the array in the float** shape processReplacing takes. It is valid until the vectors
    // are resized or the object moves.
    float** pointers()
    {
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }

    std::vector<float> left, right;
};

// Returns true for an empty vector. A NaN or an infinity anywhere makes it false.
bool allFinite (const std::vector<float>& samples)
{
    for (float s : samples)
        if (! std::isfinite (s))
            return false;

    return true;
}

// Compares raw bytes rather than float values, so NaNs with the same bits count as equal, while
// 0.0f and -0.0f do not.
bool haveSameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), sizeof (float) * a.size()) == 0;
}

// Largest absolute sample, starting from 0. A NaN sample never raises the result, because std::max
// keeps p when the comparison with NaN is false.
float peak (const std::vector<float>& samples)
{
    float p = 0.0f;
    for (float s : samples)
        p = std::max (p, std::fabs (s));
    return p;
}

/** The host's audio thread: processes blocks of varying length on the instance, as fast as it
    can, until stopped. It tells nobody when it has started except through a relaxed flag, which
    orders nothing between the threads. */
class HostAudioThread
{
public:
    // The thread member is initialised last, after effect and the atomics, so run() only ever sees
    // initialised members.
    explicit HostAudioThread (AEffect* effectToProcess)
        : effect (effectToProcess), thread ([this] { run(); })
    {
    }

    // Joins the thread if the test returned early without stopping it, so that std::thread is
    // never destroyed while still joinable.
    ~HostAudioThread() { stopAndTellWhetherOutputWasFinite(); }

    // Spins with yield until run() has finished at least one block. It carries no happens-before,
    // so it only makes overlap likely, not ordered.
    void waitForFirstBlock() const
    {
        while (! hasStarted.load (std::memory_order_relaxed))
            std::this_thread::yield();
    }

    // Safe to call twice: the second call finds the thread no longer joinable and just returns the
    // flag.
    bool stopAndTellWhetherOutputWasFinite()
    {
        shouldStop = true;

        if (thread.joinable())
            thread.join();

        return allOutputFinite;
    }

private:
    void run()
    {
        // Cycling these lengths means the instance gets blocks both shorter and longer than any
        // block size the test announces. For example, block 5 uses blockLengths[1] = 1000 samples.
        constexpr VstInt32 blockLengths[] = { 256, 1000, 64, 4096 };
        // Sized for the longest block. The finiteness check scans all 4096 samples, including ones
        // left over from earlier, longer blocks.
        std::vector<float> outLeft (4096), outRight (4096);
        float* outputs[] = { outLeft.data(), outRight.data() };

        for (int block = 0; ! shouldStop; ++block)
        {
            const auto numSamples = blockLengths[block % 4];
            // Each block's input starts at block * 4096, so consecutive blocks are not one
            // continuous signal. Only finiteness is judged here.
            StereoSignal input (numSamples, block * 4096);
            effect->processReplacing (effect, input.pointers(), outputs, numSamples);

            if (! allFinite (outLeft) || ! allFinite (outRight))
                allOutputFinite = false;

            // Set after each block, not only the first. That is harmless, since the flag is only
            // ever read as true or false.
            hasStarted.store (true, std::memory_order_relaxed);
        }
    }

    AEffect* const effect;
    std::atomic<bool> hasStarted { false };
    std::atomic<bool> shouldStop { false };
    std::atomic<bool> allOutputFinite { true };
    std::thread thread; // last: it starts once everything above exists
};

class QuillonVstPlugin : public testing::Test
{
protected:
    // ASSERT in SetUp stops the test body from running when the library failed to load, and
    // dlerror() gives the loader's reason.
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded()) << dlerror();
        // MiniHost's state is static and shared by all tests, so it is cleared here before any
        // test inspects the requests it records.
        MiniHost::clear();
    }

    PluginLibrary library;
};

// No bounds check: callers pass only indices 0 to 12, the parameters the plug-in reports.
const char* parameterName (VstInt32 index)
{
    return ParameterTable::rows[static_cast<size_t> (index)].name;
}
} // namespace

//==============================================================================
TEST_F (QuillonVstPlugin, ExportsOnlyItsEntryPoints)
{
    // Both entry names must resolve in the loaded library before the symbol table is inspected.
    EXPECT_NE (library.entry ("VSTPluginMain"), nullptr);
    EXPECT_NE (library.entry ("main_macho"), nullptr);

    // The library path is a compile-time string spliced into the shell command. pclose is the
    // deleter, so the pipe is closed on every exit from the test.
    std::unique_ptr<FILE, int (*) (FILE*)> nm (popen ("nm -D --defined-only '" QUILLON_VST_PLUGIN_PATH "'", "r"), pclose);
    ASSERT_NE (nm, nullptr);

    std::set<std::string> exported;
    char line[1024];
    while (std::fgets (line, sizeof (line), nm.get()) != nullptr)
    {
        // Field widths in the sscanf format are one less than these buffers, leaving room for the
        // terminator.
        char address[64], type[8], name[900];
        // Only lines with three fields are counted; any line that does not split into address,
        // type and name is skipped.
        if (std::sscanf (line, "%63s %7s %899s", address, type, name) == 3)
            exported.insert (name);
    }

    // The set must equal exactly these two names, so any other defined dynamic symbol fails the
    // test.
    EXPECT_EQ (exported, (std::set<std::string> { "VSTPluginMain", "main_macho" }));
}

TEST_F (QuillonVstPlugin, RefusesAMissingOrSilentHost)
{
    // With no host callback, both entry points must refuse to create an instance.
    EXPECT_EQ (library.entry ("VSTPluginMain") (nullptr), nullptr);
    EXPECT_EQ (library.entry ("main_macho") (nullptr), nullptr);

    // A host that answers 0 to the version query is refused as well.
    MiniHost::versionAnswer = 0;
    EXPECT_EQ (library.entry ("VSTPluginMain") (MiniHost::callback), nullptr);
    // versionAnswer is static, so it is set back here, otherwise every later test's instance would
    // be refused. 2400 matches what effGetVstVersion is expected to return elsewhere.
    MiniHost::versionAnswer = 2400;
}

TEST_F (QuillonVstPlugin, BlockAnnouncesAStereoEffectWithChunksAndAnEditor)
{
    PluginInstance plugin (library);
    const AEffect* e = plugin.effect;
    ASSERT_NE (e, nullptr);

    EXPECT_EQ (e->magic, 0x56737450);
    EXPECT_EQ (e->uniqueID, 0x714E7674); // "qNvt"
    EXPECT_EQ (e->version, 100);
    EXPECT_EQ (e->numPrograms, 0);
    EXPECT_EQ (e->numParams, 13);
    EXPECT_EQ (e->numInputs, 2);
    EXPECT_EQ (e->numOutputs, 2);
    // The flags must match exactly: no other flag bit may be set.
    EXPECT_EQ (e->flags, effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ (e->initialDelay, 0);
    EXPECT_NE (e->processReplacing, nullptr);

    EXPECT_EQ (plugin.text (effGetEffectName), "Quillon");
    EXPECT_EQ (plugin.text (effGetProductString), "Quillon");
    EXPECT_EQ (plugin.text (effGetVendorString), "Lumotek");
    EXPECT_EQ (plugin.dispatch (effGetVendorVersion), 100);
    EXPECT_EQ (plugin.dispatch (effGetVstVersion), 2400);
    EXPECT_EQ (plugin.dispatch (effGetPlugCategory), 1);
    EXPECT_EQ (plugin.dispatch (effIdentify), 0x4E764566);
    EXPECT_EQ (plugin.close(), 1);
}

TEST_F (QuillonVstPlugin, CanDoAnswersForMidiAndWindowRules)
{
    PluginInstance plugin (library);

    // Each row pairs a canDo string with the answer expected from the plug-in: -1 for no, 1 for
    // yes, 0 for don't know.
    struct Case
    {
        const char* text;
        VstIntPtr answer;
    };

    const Case cases[] = {
        { "receiveVstEvents", -1 },
        { "receiveVstMidiEvent", -1 },
        { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },
        { "conformsToWindowRules", 1 },
        { "bypass", 0 },
        { "receiveVstTimeInfo", 0 },
        { "", 0 },
    };

    for (const auto& c : cases)
    {
        // The string is copied into a writable buffer, because dispatch passes the pointer as a
        // non-const void* the plug-in may treat as its own.
        char text[64];
        std::snprintf (text, sizeof (text), "%s", c.text);
        EXPECT_EQ (plugin.dispatch (effCanDo, 0, 0, text), c.answer) << c.text;
    }

    // A null canDo pointer must be answered 0 rather than dereferenced.
    EXPECT_EQ (plugin.dispatch (effCanDo, 0, 0, nullptr), 0);
}

//==============================================================================
TEST_F (QuillonVstPlugin, ParametersHaveTheirNamesTextsAndLabels)
{
    PluginInstance plugin (library);

    // 13 matches numParams checked earlier; every parameter has an empty unit label and can be
    // automated.
    for (VstInt32 i = 0; i < 13; ++i)
    {
        EXPECT_EQ (plugin.text (effGetParamName, i), parameterName (i)) << i;
        EXPECT_EQ (plugin.text (effGetParamLabel, i), "") << i;
        EXPECT_EQ (plugin.dispatch (effCanBeAutomated, i), 1) << i;
    }

    struct Case
    {
        VstInt32 index;
        float value;
        const char* display;
    };

    // Each row sets a normalised value and expects the display text. The same index 12 reads "on"
    // at 0.0 and "off" at 1.0.
    const Case cases[] = {
        { 0, 0.2f, "0.32Hz" },
        { 1, 0.5f, "50%" },
        { 2, 0.15f, "Triangle" },
        { 3, 0.74f, "4" },
        { 9, 0.5f, "250ms" },
        { 12, 0.0f, "on" },
        { 12, 1.0f, "off" },
    };

    for (const auto& c : cases)
    {
        plugin.effect->setParameter (plugin.effect, c.index, c.value);
        // The value reads back as set, so the display texts below come from exactly these values.
        EXPECT_FLOAT_EQ (plugin.effect->getParameter (plugin.effect, c.index), c.value);
        EXPECT_EQ (plugin.text (effGetParamDisplay, c.index), c.display) << c.index;
    }

    // Out-of-range indices read as empty and change nothing.
    for (VstInt32 index : { -1, 13, std::numeric_limits<VstInt32>::max() })
    {
        EXPECT_EQ (plugin.text (effGetParamName, index), "");
        EXPECT_EQ (plugin.text (effGetParamDisplay, index), "");
        EXPECT_EQ (plugin.effect->getParameter (plugin.effect, index), 0.0f);
        // A write to an invalid index must be ignored. The test only checks that it neither
        // crashes nor changes any answer in this loop.
        plugin.effect->setParameter (plugin.effect, index, 0.9f);
        EXPECT_EQ (plugin.dispatch (effCanBeAutomated, index), 0);
    }

    // Null text buffers are not written.
    EXPECT_EQ (plugin.dispatch (effGetParamName, 0, 0, nullptr), 0);
    // Each call must return 0 with a null buffer instead of writing through it.
    EXPECT_EQ (plugin.dispatch (effGetParamDisplay, 0, 0, nullptr), 0);
    EXPECT_EQ (plugin.dispatch (effGetProgramName, 0, 0, nullptr), 0);
}

TEST_F (QuillonVstPlugin, HostValuesAreCheckedAndNotEchoed)
{
    PluginInstance plugin (library);
    AEffect* e = plugin.effect;

    e->setParameter (e, 1, 0.25f);
    // A NaN write is dropped entirely, so the value set just before, 0.25, survives.
    e->setParameter (e, 1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (e->getParameter (e, 1), 0.25f);
    // Values outside 0..1 are clamped rather than rejected: 2.0 reads back as 1.0 and -3.0 as 0.0.
    e->setParameter (e, 1, 2.0f);
    EXPECT_FLOAT_EQ (e->getParameter (e, 1), 1.0f);
    e->setParameter (e, 1, -3.0f);
    EXPECT_FLOAT_EQ (e->getParameter (e, 1), 0.0f);

    char text[] = "250ms";
    // Parsing the display text "250ms" for parameter 9 gives 0.5, the same pair as the display
    // case above, so text and value convert both ways.
    EXPECT_EQ (plugin.dispatch (effString2Parameter, 9, 0, text), 1);
    EXPECT_FLOAT_EQ (e->getParameter (e, 9), 0.5f);
    EXPECT_EQ (plugin.dispatch (effString2Parameter, 9, 0, nullptr), 0);
    // Index 13 is one past the last parameter, so the text is refused and 0 is returned.
    EXPECT_EQ (plugin.dispatch (effString2Parameter, 13, 0, text), 0);

    // The host made these changes; it must not hear them back as automation.
    EXPECT_TRUE (MiniHost::requestsWith ({ audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit }).empty());
}

// Hosts list programs as presets; the plug-in's settings travel in its chunks instead.
TEST_F (QuillonVstPlugin, HasNoProgramsToList)
{
    PluginInstance plugin (library);

    EXPECT_EQ (plugin.dispatch (effGetProgram), 0);
    // Program numbers 0, 5 and -1 are all accepted without effect: the current program stays 0.
    plugin.dispatch (effSetProgram, 0, 0);
    plugin.dispatch (effSetProgram, 0, 5);
    plugin.dispatch (effSetProgram, 0, -1);
    EXPECT_EQ (plugin.dispatch (effGetProgram), 0);
    EXPECT_EQ (plugin.text (effGetProgramName), "");

    char name[64] = {};
    // Both index 0 and index 1 return 0, so the host is given no program name to list.
    EXPECT_EQ (plugin.dispatch (effGetProgramNameIndexed, 0, 0, name), 0);
    EXPECT_EQ (plugin.dispatch (effGetProgramNameIndexed, 1, 0, name), 0);
}

TEST_F (QuillonVstPlugin, ReportsItsTailInSamplesAtTheHostsRate)
{
    // The tail is 3.5 seconds in samples at the rate passed to start: 48000 × 3.5 = 168000 and
    // 96000 × 3.5 = 336000.
    for (const auto& [rate, tailSamples] : { std::pair { 48000.0f, 168000 }, std::pair { 96000.0f, 336000 } })
    {
        PluginInstance plugin (library);
        plugin.start (rate, 512);
        EXPECT_EQ (plugin.dispatch (effGetTailSize), tailSamples) << rate << " Hz";
    }
}

//==============================================================================
TEST_F (QuillonVstPlugin, StartsWithASilentBlockThenAFadeInThenProcesses)
{
    PluginInstance plugin (library);
    plugin.start (48000.0f, 512);

    // Outputs are filled with 99 so that an untouched buffer cannot pass as silence.
    std::vector<float> outLeft (512, 99.0f), outRight (512, 99.0f);
    float* outputs[] = { outLeft.data(), outRight.data() };

    StereoSignal first (512, 0);
    plugin.process (first.pointers(), outputs, 512);
    EXPECT_EQ (peak (outLeft), 0.0f);
    EXPECT_EQ (peak (outRight), 0.0f);

    // The second block is the unprocessed input under a linear ramp from 0 by 1/512 per sample.
    StereoSignal second (512, 512);
    plugin.process (second.pointers(), outputs, 512);
    for (size_t k = 0; k < 512; ++k)
    {
        // Gain for sample k of the second block. For example, k = 256 gives 0.5; the ramp never
        // reaches 1 within this block.
        const float gain = static_cast<float> (k) / 512.0f;
        ASSERT_NEAR (outLeft[k], second.left[k] * gain, 1e-5f) << k;
        ASSERT_NEAR (outRight[k], second.right[k] * gain, 1e-5f) << k;
    }

    // Tracks how far processed left output strays from its input; only a large difference shows
    // that real processing replaced pass-through.
    float largestDifference = 0.0f;
    // Blocks start at 2 because blocks 0 and 1 are the silent block and the fade.
    for (int block = 2; block < 40; ++block)
    {
        StereoSignal input (512, block * 512);
        plugin.process (input.pointers(), outputs, 512);
        ASSERT_TRUE (allFinite (outLeft) && allFinite (outRight)) << "block " << block;

        for (size_t k = 0; k < 512; ++k)
            largestDifference = std::max (largestDifference, std::fabs (outLeft[k] - input.left[k]));
    }

    EXPECT_GT (largestDifference, 0.01f) << "once started, the output is the processed signal";
}

TEST_F (QuillonVstPlugin, LongFirstBlocksLoseOnlyTheStartupStagesAtTheirHead)
{
    // An offline render: a fresh instance, called with long blocks from the start. Only the head
    // of the first block goes to the start-up; the rest is what short start-up blocks would give.
    constexpr VstInt32 stage = 512;

    // Both lengths are several stages long, so the whole start-up fits inside the first block.
    for (const VstInt32 blockLength : { 8192, 4096 })
    {
        for (const bool isMono : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "blocks of " << blockLength << (isMono ? ", mono track" : ", stereo"));
            // Renders 3 * blockLength samples with a fresh instance, cut into the given lengths.
            // Both calls below must total the same: for 8192 the lengths 512 + 512 + 7168 + 8192 +
            // 8192 give 24576 = 3 × 8192.
            const auto render = [&] (std::initializer_list<VstInt32> lengths) {
                PluginInstance plugin (library);
                plugin.start (48000.0f, blockLength);
                StereoSignal signal (3 * blockLength);
                // StereoSignal is used here only as two output buffers of the right length; its
                // sine contents are overwritten by the plug-in.
                StereoSignal output (3 * blockLength);
                VstInt32 start = 0;

                for (const auto length : lengths)
                {
                    // A mono track reaches a stereo effect as the same channel on both inputs.
                    float* inputs[] = { signal.left.data() + start, (isMono ? signal.left : signal.right).data() + start };
                    float* outputs[] = { output.left.data() + start, output.right.data() + start };
                    plugin.process (inputs, outputs, length);
                    start += length;
                }

                return output;
            };

            const auto longBlocks = render ({ blockLength, blockLength, blockLength });
            // Two stage-length blocks, then the rest of the first long block, reproduce the
            // start-up. Equal bits mean a long first block loses only its head to it.
            const auto shortStart = render ({ stage, stage, blockLength - 2 * stage, blockLength, blockLength });
            EXPECT_TRUE (haveSameBits (longBlocks.left, shortStart.left));
            EXPECT_TRUE (haveSameBits (longBlocks.right, shortStart.right));

            // Rebuilt from sample 0, so it holds exactly the input the renders used.
            const StereoSignal input (3 * blockLength);
            const auto& inputRight = isMono ? input.left : input.right;
            constexpr auto fadeStart = static_cast<size_t> (stage);
            constexpr auto fadeEnd = 2 * fadeStart;
            float largestDifference = 0.0f;

            for (size_t k = 0; k < static_cast<size_t> (blockLength); ++k)
            {
                // Gain 0 for the silent stage, then a ramp. For example, k = 768 gives (768 - 512)
                // / 512 = 0.5, and from k = 1024 the gain is 1.
                const auto gain = k < fadeStart ? 0.0f : k < fadeEnd ? static_cast<float> (k - fadeStart) / stage
                                                                     : 1.0f;

                // Only the silent and fade samples are checked against scaled input. From k = 1024
                // on, the output only has to differ from the input somewhere.
                if (gain < 1.0f)
                {
                    ASSERT_NEAR (longBlocks.left[k], input.left[k] * gain, 1e-6f) << k;
                    ASSERT_NEAR (longBlocks.right[k], inputRight[k] * gain, 1e-6f) << k;
                }
                else
                {
                    largestDifference = std::max (largestDifference, std::fabs (longBlocks.left[k] - input.left[k]));
                }
            }

            EXPECT_GT (largestDifference, 0.01f) << "after the start-up, the first block is the processed signal";
        }
    }
}

TEST_F (QuillonVstPlugin, InPlaceAliasedAndNullBuffersMatchSeparateOnes)
{
    PluginInstance separate (library);
    // Two instances with the same settings and input, so any output difference comes only from the
    // buffer layout.
    PluginInstance inPlace (library);
    separate.start (48000.0f, 256);
    inPlace.start (48000.0f, 256);

    for (int block = 0; block < 20; ++block)
    {
        StereoSignal input (256, block * 256);
        std::vector<float> outLeft (256), outRight (256);
        float* outputs[] = { outLeft.data(), outRight.data() };
        separate.process (input.pointers(), outputs, 256);

        StereoSignal shared (256, block * 256);
        // Inputs and outputs are the same arrays, so the plug-in overwrites its input while
        // reading it.
        inPlace.process (shared.pointers(), shared.pointers(), 256);

        // Exact float equality: in-place processing must give the same samples as separate
        // buffers.
        ASSERT_EQ (shared.left, outLeft) << "block " << block;
        ASSERT_EQ (shared.right, outRight) << "block " << block;
    }

    // Aliased inputs, a null input channel and a null output channel: no crash, finite output.
    StereoSignal input (256);
    std::vector<float> outLeft (256, 99.0f);
    float* aliasedInputs[] = { input.left.data(), input.left.data() };
    float* nullInput[] = { input.left.data(), nullptr };
    float* partialOutputs[] = { outLeft.data(), nullptr };
    separate.process (aliasedInputs, partialOutputs, 256);
    separate.process (nullInput, partialOutputs, 256);
    // A null inputs array, a null output channel, a null outputs array and a zero-length block:
    // each call must return without crashing.
    separate.process (nullptr, partialOutputs, 256);
    EXPECT_TRUE (allFinite (outLeft));
    separate.process (input.pointers(), nullptr, 256);
    separate.process (input.pointers(), partialOutputs, 0);
}

TEST_F (QuillonVstPlugin, BypassPassesTheHostsBuffersThrough)
{
    PluginInstance plugin (library);
    // Bypass is set before start, so it applies from the very first block and no start-up silence
    // or fade appears.
    plugin.effect->setParameter (plugin.effect, 12, 1.0f); // DSP Bypass
    plugin.start (44100.0f, 128);

    // Aliased input channels, separate outputs, and a block longer than announced, with samples
    // that any processing would change: the host gets its own bits back.
    StereoSignal input (1000);
    // Non-finite and denormal samples would not survive any arithmetic unchanged, so equal bits
    // prove a pure copy.
    input.left[10] = std::numeric_limits<float>::quiet_NaN();
    input.left[11] = std::numeric_limits<float>::infinity();
    input.left[12] = -std::numeric_limits<float>::infinity();
    input.left[13] = std::numeric_limits<float>::denorm_min();
    input.left[900] = -std::numeric_limits<float>::quiet_NaN();
    std::vector<float> outLeft (1000), outRight (1000);
    // Both input channels point at the left signal, so both outputs must equal the left input bit
    // for bit.
    float* inputs[] = { input.left.data(), input.left.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };
    // 1000 samples against an announced block size of 128.
    plugin.process (inputs, outputs, 1000);

    EXPECT_TRUE (haveSameBits (outLeft, input.left));
    EXPECT_TRUE (haveSameBits (outRight, input.left));
}

TEST_F (QuillonVstPlugin, BlocksLongerThanAnnouncedAreProcessedWhole)
{
    PluginInstance plugin (library);
    plugin.start (48000.0f, 64);

    for (int block = 0; block < 8; ++block)
    {
        StereoSignal input (4096, block * 4096);
        std::vector<float> outLeft (4096, 99.0f), outRight (4096, 99.0f);
        float* outputs[] = { outLeft.data(), outRight.data() };
        plugin.process (input.pointers(), outputs, 4096);

        ASSERT_TRUE (allFinite (outLeft) && allFinite (outRight));
        // The sentinel 99 in the last sample shows the whole 4096-sample block was written, not
        // just the announced 64.
        ASSERT_NE (outLeft.back(), 99.0f) << "every sample of the host's block is written";
    }
}

//==============================================================================
namespace
{
/** The test signal through the instance in blocks of the given lengths; the blocks continue one
    signal from where the renderer's last call stopped. */
class BlockRenderer
{
public:
    // The input and output are sized numSamples, and render() never checks bounds, so the lengths
    // passed must not add up to more than numSamples.
    BlockRenderer (PluginInstance& pluginToUse, int numSamples)
        : plugin (pluginToUse), input (numSamples), output (numSamples)
    {
    }

    // position carries over between calls, so a second render continues the signal and the output
    // where the first stopped.
    void render (const std::vector<VstInt32>& lengths)
    {
        for (const auto length : lengths)
        {
            float* inputs[] = { input.left.data() + position, input.right.data() + position };
            float* outputs[] = { output.left.data() + position, output.right.data() + position };
            plugin.process (inputs, outputs, length);
            position += length;
        }
    }

    PluginInstance& plugin;
    StereoSignal input, output;
    VstInt32 position = 0;
};

int totalLength (const std::vector<VstInt32>& lengths)
{
    // Sum of the block lengths, for example 8192 × 3 + 2017 = 26593 for the track used below.
    return std::accumulate (lengths.begin(), lengths.end(), 0);
}

/** The output of a fresh instance switched on at the rate and block size, for these blocks. */
StereoSignal renderFromTheStart (const PluginLibrary& library, float sampleRate, VstInt32 blockSize, const std::vector<VstInt32>& lengths)
{
    // A fresh instance, so the output includes its own start-up silence and fade.
    PluginInstance plugin (library);
    plugin.start (sampleRate, blockSize);
    BlockRenderer renderer (plugin, totalLength (lengths));
    renderer.render (lengths);
    return renderer.output;
}

bool haveSameOutput (const StereoSignal& a, const StereoSignal& b)
{
    return haveSameBits (a.left, b.left) && haveSameBits (a.right, b.right);
}
} // namespace

TEST_F (QuillonVstPlugin, ARateSentWhileOnTakesEffectAsIfSwitchedOnAtIt)
{
    // An offline host's sequence: it switches the effect on at 44.1 kHz whatever the track, then
    // sends the track's rate, and the block size again, while the effect is on, and renders.
    const std::vector<VstInt32> track { 8192, 8192, 8192, 2017 };

    for (const float trackRate : { 48000.0f, 96000.0f })
    {
        SCOPED_TRACE (testing::Message() << trackRate << " Hz track");
        PluginInstance offline (library);
        // Rate and block size are sent before and after effOpen, then changed to 44.1 kHz and 8192
        // before switching on. The instance is prepared at 44.1 kHz before the track's rate
        // arrives.
        offline.dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
        offline.dispatch (effSetBlockSize, 0, 512);
        offline.dispatch (effIdentify);
        offline.dispatch (effOpen);
        offline.dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
        offline.dispatch (effSetBlockSize, 0, 512);
        offline.dispatch (effSetSampleRate, 0, 0, nullptr, 44100.0f);
        offline.dispatch (effSetBlockSize, 0, 8192);
        offline.dispatch (effMainsChanged, 0, 1);
        offline.dispatch (effStartProcess);
        // The track's rate arrives while the effect is on and processing; the output must then
        // match an instance switched on at this rate.
        offline.dispatch (effSetSampleRate, 0, 0, nullptr, trackRate);
        offline.dispatch (effSetBlockSize, 0, 8192);
        BlockRenderer applied (offline, totalLength (track));
        applied.render (track);
        // The tail follows the new rate: 3.5 s at 96000 Hz is 336000 samples.
        EXPECT_EQ (offline.dispatch (effGetTailSize), static_cast<VstIntPtr> (3.5 * trackRate));
        offline.dispatch (effStopProcess);
        offline.dispatch (effMainsChanged, 0, 0);

        const auto expected = renderFromTheStart (library, trackRate, 8192, track);
        EXPECT_TRUE (haveSameOutput (applied.output, expected));
        // If a 44.1 kHz start gave the same bits, the equality above would prove nothing about the
        // rate.
        EXPECT_FALSE (haveSameOutput (renderFromTheStart (library, 44100.0f, 8192, track), expected))
            << "the rate must be audible in this signal";
    }
}

TEST_F (QuillonVstPlugin, ARateOrBlockSizeResentWhileOnLeavesTheOutputAlone)
{
    // Real-time hosts send the rate again while playing. A block size sent while on waits for the
    // next switch-on: blocks are cut to the prepared length, so the output cannot tell.
    struct Resent
    {
        const char* name;
        VstInt32 opcode;
        VstIntPtr value;
        float opt;
    };
    // Each case sends one setting mid-stream. Rates are floats in opt, block sizes integers in
    // value, matching how dispatch is called elsewhere.
    const Resent cases[] = {
        { "the same rate", effSetSampleRate, 0, 48000.0f },
        { "the same block size", effSetBlockSize, 512, 0.0f },
        { "a shorter block size", effSetBlockSize, 128, 0.0f },
        { "a longer block size", effSetBlockSize, 4096, 0.0f },
    };
    const std::vector<VstInt32> twentyBlocks (20, 512);
    // The reference: one fresh instance rendering all 40 blocks without interruption.
    const auto expected = renderFromTheStart (library, 48000.0f, 512, std::vector<VstInt32> (40, 512));

    for (const auto& resent : cases)
    {
        SCOPED_TRACE (resent.name);
        PluginInstance plugin (library);
        plugin.start (48000.0f, 512);
        BlockRenderer renderer (plugin, 40 * 512);
        renderer.render (twentyBlocks);
        // Clears requests from the start-up, so the check below sees only what followed the resent
        // setting.
        MiniHost::clear();
        plugin.dispatch (resent.opcode, 0, resent.value, nullptr, resent.opt);
        renderer.render (twentyBlocks);

        EXPECT_TRUE (haveSameOutput (renderer.output, expected));
        // The test takes a process-level request as the sign that the instance prepared itself
        // again.
        EXPECT_TRUE (MiniHost::requestsWith ({ audioMasterGetCurrentProcessLevel }).empty()) << "nothing was prepared again";
    }
}

TEST_F (QuillonVstPlugin, ABlockSizeSentWhileOnTakesEffectAtTheNextSwitchOn)
{
    const std::vector<VstInt32> longBlocks (4, 4096);

    PluginInstance plugin (library);
    plugin.start (48000.0f, 64);
    // The new block size is sent while on; it only counts after the off-and-on switch that
    // follows.
    plugin.dispatch (effSetBlockSize, 0, 4096);
    plugin.dispatch (effMainsChanged, 0, 0);
    plugin.dispatch (effMainsChanged, 0, 1);
    BlockRenderer afterSwitching (plugin, totalLength (longBlocks));
    afterSwitching.render (longBlocks);

    const auto expected = renderFromTheStart (library, 48000.0f, 4096, longBlocks);
    EXPECT_TRUE (haveSameOutput (afterSwitching.output, expected));
    // A 64-sample preparation must sound different, or the match above would not show which size
    // was used.
    EXPECT_FALSE (haveSameOutput (renderFromTheStart (library, 48000.0f, 64, longBlocks), expected))
        << "the blocks' cut must be audible in this signal";
}

TEST_F (QuillonVstPlugin, ProcessingBeforeStartOrAfterStopIsSafe)
{
    PluginInstance plugin (library);
    StereoSignal input (512);
    std::vector<float> outLeft (512, 99.0f), outRight (512, 99.0f);
    float* outputs[] = { outLeft.data(), outRight.data() };

    // Never switched on: the effect starts by itself, with its silent first block.
    plugin.process (input.pointers(), outputs, 512);
    EXPECT_EQ (peak (outLeft), 0.0f);
    // The second block is the fade, which is non-zero, so the effect did start by itself.
    plugin.process (input.pointers(), outputs, 512);
    EXPECT_GT (peak (outLeft), 0.0f);

    // Switched off: silence, whatever the input.
    plugin.dispatch (effMainsChanged, 0, 0);
    // Buffers are refilled with 99 so the check below sees what this block wrote.
    std::fill (outLeft.begin(), outLeft.end(), 99.0f);
    std::fill (outRight.begin(), outRight.end(), 99.0f);
    plugin.process (input.pointers(), outputs, 512);
    EXPECT_EQ (peak (outLeft), 0.0f);
    EXPECT_EQ (peak (outRight), 0.0f);

    // Hostile settings, then on again.
    plugin.dispatch (effSetBlockSize, 0, -5);
    plugin.dispatch (effSetSampleRate, 0, 0, nullptr, std::numeric_limits<float>::quiet_NaN());
    plugin.dispatch (effMainsChanged, 0, 1);
    plugin.process (input.pointers(), outputs, 512);
    EXPECT_TRUE (allFinite (outLeft));
    EXPECT_GT (peak (outLeft), 0.0f);
}

//==============================================================================
TEST_F (QuillonVstPlugin, ChunksCarryEveryParameterToAnotherInstance)
{
    PluginInstance source (library);
    PluginInstance target (library);
    // One value per parameter, including the ends 0.0 and 1.0, in parameter order.
    const float values[] = { 0.9f, 0.1f, 0.35f, 0.8f, 0.6f, 0.7f, 1.0f, 1.0f, 0.3f, 0.2f, 0.75f, 0.4f, 0.0f };

    for (VstInt32 i = 0; i < 13; ++i)
        source.effect->setParameter (source.effect, i, values[i]);

    void* data = nullptr;
    const auto size = source.dispatch (effGetChunk, 0, 0, &data);
    // At least five bytes, so the four-byte header read below stays inside the chunk.
    ASSERT_GT (size, 4);
    ASSERT_NE (data, nullptr);

    // JUCE's binary XML, magic 0x21324356 stored little-endian.
    const auto* bytes = static_cast<const unsigned char*> (data);
    EXPECT_EQ (std::vector<unsigned char> (bytes, bytes + 4), (std::vector<unsigned char> { 0x56, 0x43, 0x32, 0x21 }));

    // The bytes stay put while the host does other things with the instance.
    const std::vector<unsigned char> copy (bytes, bytes + size);
    source.text (effGetParamDisplay, 3);
    // Switching on between getting and checking the chunk must not move or rewrite the bytes the
    // host was handed.
    source.dispatch (effMainsChanged, 0, 1);
    EXPECT_EQ (std::vector<unsigned char> (bytes, bytes + size), copy);

    // Chunks are handed over through the same pointer and size that effGetChunk returned; the set
    // call returns 0.
    EXPECT_EQ (target.dispatch (effSetChunk, 0, size, data), 0);

    for (VstInt32 i = 0; i < 13; ++i)
        EXPECT_NEAR (target.effect->getParameter (target.effect, i), values[i], 1e-6f) << parameterName (i);

    // A preset chunk carries the same.
    void* presetData = nullptr;
    const auto presetSize = source.dispatch (effGetChunk, 1, 0, &presetData);
    EXPECT_GT (presetSize, 4);
    // A null destination pointer yields size 0 rather than a write.
    EXPECT_EQ (source.dispatch (effGetChunk, 0, 0, nullptr), 0);
}

TEST_F (QuillonVstPlugin, AChunkMayBeHandedBackToItsOwnInstance)
{
    PluginInstance plugin (library);
    plugin.effect->setParameter (plugin.effect, 1, 0.3f);

    void* data = nullptr;
    const auto size = plugin.dispatch (effGetChunk, 0, 0, &data);
    ASSERT_GT (size, 0);
    plugin.effect->setParameter (plugin.effect, 1, 0.9f);

    // Setting a chunk from the instance's own buffer must work, and restores 0.3 over the later
    // 0.9.
    EXPECT_EQ (plugin.dispatch (effSetChunk, 0, size, data), 0);
    EXPECT_FLOAT_EQ (plugin.effect->getParameter (plugin.effect, 1), 0.3f);
}

TEST_F (QuillonVstPlugin, TextsWriteNothingPastTheirTerminator)
{
    PluginInstance plugin (library);

    // Each text opcode is asked with index 0 into a buffer pre-filled with 'x'.
    for (VstInt32 opcode : { effGetParamName, effGetParamDisplay, effGetParamLabel, effGetProgramName, effGetEffectName, effGetVendorString, effGetProductString })
    {
        char buffer[80];
        std::memset (buffer, 'x', sizeof (buffer));
        plugin.dispatch (opcode, 0, 0, buffer);

        // strnlen below 80 means a terminator was written within the buffer.
        const auto length = strnlen (buffer, sizeof (buffer));
        ASSERT_LT (length, sizeof (buffer)) << opcode;
        // Every byte after the terminator must still be 'x'; bytes up to the terminator are
        // allowed to change.
        for (size_t i = length + 1; i < sizeof (buffer); ++i)
            ASSERT_EQ (buffer[i], 'x') << "opcode " << opcode << ", byte " << i;
    }
}

TEST_F (QuillonVstPlugin, ForeignChunksChangeNothing)
{
    PluginInstance plugin (library);
    std::vector<float> before;

    for (VstInt32 i = 0; i < 13; ++i)
        before.push_back (plugin.effect->getParameter (plugin.effect, i));

    std::vector<unsigned char> garbage (4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char> ((i * 7919u) >> 3);

    unsigned char shortChunk[8] = { 0x56, 0x43, 0x32, 0x21, 0xff, 0xff, 0xff, 0x7f };

    EXPECT_EQ (plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (garbage.size()), garbage.data()), 0);
    EXPECT_EQ (plugin.dispatch (effSetChunk, 0, 8, shortChunk), 0);
    EXPECT_EQ (plugin.dispatch (effSetChunk, 1, 8, shortChunk), 0);
    // A null pointer with a positive size and a negative size with real data must both be refused
    // without a read.
    EXPECT_EQ (plugin.dispatch (effSetChunk, 0, 100, nullptr), 0);
    EXPECT_EQ (plugin.dispatch (effSetChunk, 0, -100, garbage.data()), 0);

    // Exact equality: rejected chunks must leave every parameter with its exact bits.
    for (VstInt32 i = 0; i < 13; ++i)
        EXPECT_EQ (plugin.effect->getParameter (plugin.effect, i), before[static_cast<size_t> (i)]) << parameterName (i);
}

//==============================================================================
TEST_F (QuillonVstPlugin, InstancesAreIndependentAndCloseInAnyOrder)
{
    auto first = std::make_unique<PluginInstance> (library);
    auto second = std::make_unique<PluginInstance> (library);
    // Each instance has its own AEffect block, so the parameter values below can differ.
    ASSERT_NE (first->effect, second->effect);

    first->effect->setParameter (first->effect, 1, 0.1f);
    second->effect->setParameter (second->effect, 1, 0.9f);
    EXPECT_FLOAT_EQ (first->effect->getParameter (first->effect, 1), 0.1f);
    EXPECT_FLOAT_EQ (second->effect->getParameter (second->effect, 1), 0.9f);

    first->start (48000.0f, 256);
    second->start (48000.0f, 256);
    // Closing the first instance must leave the second able to process and close.
    EXPECT_EQ (first->close(), 1);

    StereoSignal input (256);
    std::vector<float> outLeft (256), outRight (256);
    float* outputs[] = { outLeft.data(), outRight.data() };
    second->process (input.pointers(), outputs, 256);
    EXPECT_TRUE (allFinite (outLeft));
    EXPECT_EQ (second->close(), 1);
}

TEST_F (QuillonVstPlugin, HostThreadsMayOverlapWithProcessing)
{
    PluginInstance plugin (library);
    plugin.start (48000.0f, 256);
    AEffect* e = plugin.effect;

    // The flags are shared with the audio lambda below, so they are atomics.
    std::atomic<bool> stop { false };
    std::atomic<bool> allOutputFinite { true };

    std::thread audio ([&] {
        std::vector<float> outLeft (256), outRight (256);
        float* outputs[] = { outLeft.data(), outRight.data() };

        for (int block = 0; ! stop; ++block)
        {
            StereoSignal input (256, block * 256);
            e->processReplacing (e, input.pointers(), outputs, 256);
            if (! allFinite (outLeft) || ! allFinite (outRight))
                allOutputFinite = false;
        }
    });

    // The host's other threads: automation, state saves and restores, display texts.
    for (int round = 0; round < 200; ++round)
    {
        // round % 13 covers every parameter, with values in tenths of 9: round 5 sets parameter 5
        // to 5/9 ≈ 0.556.
        const auto index = static_cast<VstInt32> (round % 13);
        e->setParameter (e, index, static_cast<float> (round % 10) / 9.0f);

        void* data = nullptr;
        const auto size = plugin.dispatch (effGetChunk, 0, 0, &data);
        ASSERT_GT (size, 0);
        // The chunk is copied before being set, so the instance never reads a buffer it may be
        // rewriting.
        const std::vector<unsigned char> chunk (static_cast<const unsigned char*> (data), static_cast<const unsigned char*> (data) + size);
        // const_cast only because dispatch takes a non-const pointer; the test does not rely on
        // the copy being written.
        plugin.dispatch (effSetChunk, 0, static_cast<VstIntPtr> (chunk.size()), const_cast<unsigned char*> (chunk.data()));
        plugin.text (effGetParamDisplay, index);
    }

    // Stops the audio thread only after all 200 rounds, so processing overlaps each of them.
    stop = true;
    audio.join();
    EXPECT_TRUE (allOutputFinite);
}

TEST_F (QuillonVstPlugin, HostSettingsMayChangeWhileProcessing)
{
    // Each round the audio thread starts first, so the fresh instance prepares itself there; then
    // this thread sends every setting a host sends from its own thread while the blocks keep
    // coming. The threads share nothing but the instance, so under ThreadSanitizer only the
    // effect's own synchronisation orders them.
    constexpr float sampleRates[] = { 48000.0f, 96000.0f, 22050.0f, 44100.0f };
    constexpr VstInt32 blockSizes[] = { 512, 32, 2048, 128 };
    constexpr int numRounds = 8;
    constexpr int stepsPerRound = 600;

    for (int round = 0; round < numRounds; ++round)
    {
        SCOPED_TRACE (testing::Message() << "round " << round);
        PluginInstance plugin (library);
        // effOpen is sent, but the effect is never switched on before the audio thread starts, so
        // the first block prepares the instance there.
        plugin.dispatch (effOpen);
        AEffect* e = plugin.effect;

        void* data = nullptr;
        const auto size = plugin.dispatch (effGetChunk, 0, 0, &data);
        ASSERT_GT (size, 0);
        // The chunk is taken before processing starts, then replayed on every sixth step.
        std::vector<unsigned char> chunk (static_cast<const unsigned char*> (data), static_cast<const unsigned char*> (data) + size);

        HostAudioThread audio (e);
        // Settings begin only after a first block, so the instance prepared itself on the audio
        // thread first.
        audio.waitForFirstBlock();

        for (int step = 0; step < stepsPerRound; ++step)
        {
            // Six steps make a turn, giving 100 turns per round; each setting walks its own table
            // by turn.
            const auto turn = step / 6;

            switch (step % 6)
            {
                case 0: plugin.dispatch (effSetSampleRate, 0, 0, nullptr, sampleRates[turn % 4]); break;
                case 1: plugin.dispatch (effSetBlockSize, 0, blockSizes[turn % 4]); break;
                // Off on every third turn (turn 0, 3, 6 and so on), on otherwise, so switching
                // happens while blocks keep coming.
                case 2: plugin.dispatch (effMainsChanged, 0, turn % 3 != 0 ? 1 : 0); break;
                // turn % 12 leaves out index 12, which case 4 toggles on its own.
                case 3: e->setParameter (e, static_cast<VstInt32> (turn % 12), static_cast<float> (turn % 10) / 9.0f); break;
                case 4: e->setParameter (e, 12, turn % 2 == 0 ? 1.0f : 0.0f); break; // DSP Bypass
                default: plugin.dispatch (effSetChunk, 0, size, chunk.data()); break;
            }
        }

        // Joins the audio thread before the instance goes out of scope, and reports whether every
        // block stayed finite.
        EXPECT_TRUE (audio.stopAndTellWhetherOutputWasFinite());
    }
}

TEST (QuillonVstPluginLibrary, UnloadsAndLoadsAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        // A new library each round. plugin is declared after library, so it is destroyed before
        // the library at the end of each round.
        PluginLibrary library;
        ASSERT_TRUE (library.isLoaded()) << dlerror();
        PluginInstance plugin (library);
        ASSERT_NE (plugin.effect, nullptr);
        plugin.start (44100.0f, 128);

        StereoSignal input (128);
        std::vector<float> outLeft (128), outRight (128);
        float* outputs[] = { outLeft.data(), outRight.data() };
        plugin.process (input.pointers(), outputs, 128);
        EXPECT_TRUE (allFinite (outLeft));
        EXPECT_EQ (plugin.close(), 1);
    }
}
