#include "tests/support/AudioFixtures.h"
#include "tests/support/ParameterTable.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLoader.h"
#include "tools/x11/X11Screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

// The built Quillon binaries, driven through JUCE's hosting exactly as a VST3 or LV2 host would
// drive them: nothing of the plug-in's own code is linked in.

// JUCE's own single step of the message loop (modal loops are off).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct BuiltBinary
{
    const char* formatName;
    const char* path;
};

void PrintTo (const BuiltBinary& binary, std::ostream* out)
{
    *out << binary.formatName;
}

const BuiltBinary builtBinaries[] = { { "VST3", QUILLON_VST3_BUNDLE }, { "LV2", QUILLON_LV2_BUNDLE } };

const auto& quillonParameters = ParameterTable::rows;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Runs the message loop until the condition holds or the time is up; whether it held. */
bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
    return true;
}

bool haveSameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** Creates instances of a built binary; null (with a failure recorded) when that fails. */
class BuiltPluginFixture
{
protected:
    std::unique_ptr<HostedPlugin> createPlugin (const char* path)
    {
        juce::String error;
        auto instance = loader.load (juce::File (path), {}, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance == nullptr ? nullptr : std::make_unique<HostedPlugin> (std::move (instance));
    }

    PluginLoader loader;
};

class HostedQuillonTest : public testing::TestWithParam<BuiltBinary>, protected BuiltPluginFixture
{
protected:
    std::unique_ptr<HostedPlugin> createPlugin() { return BuiltPluginFixture::createPlugin (GetParam().path); }
};

class HostedQuillonVst3Test : public testing::Test, protected BuiltPluginFixture
{
protected:
    std::unique_ptr<HostedPlugin> createPlugin() { return BuiltPluginFixture::createPlugin (QUILLON_VST3_BUNDLE); }
};

class HostedQuillonLv2Test : public testing::Test, protected BuiltPluginFixture
{
protected:
    std::unique_ptr<HostedPlugin> createPlugin() { return BuiltPluginFixture::createPlugin (QUILLON_LV2_BUNDLE); }
};

TEST_P (HostedQuillonTest, ShowsAllThirteenParametersByNameAtTheirDefaults)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getNumInputChannels(), 2);
    EXPECT_EQ (plugin->getNumOutputChannels(), 2);

    const auto seen = plugin->getParameters();
    for (const auto& expected : quillonParameters)
    {
        SCOPED_TRACE (expected.name);
        const auto matches = std::count_if (seen.begin(), seen.end(), [&] (const auto& p) { return p.name == expected.name; });
        EXPECT_EQ (matches, 1);
        EXPECT_EQ (plugin->getParameterValue (expected.name), std::optional<float> (expected.defaultValue));
    }

    // Beyond the 13, a wrapper may add nothing but the host's own bypass switch.
    EXPECT_LE (seen.size(), quillonParameters.size() + 1);
}

TEST_P (HostedQuillonTest, RendersSilenceThenAFadeInThenFiniteProcessedAudio)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (sampleRate, blockSize);

    const auto input = AudioFixtures::makeNoise (2, 40 * blockSize, 0.5f, 7);
    const auto output = plugin->render (input);
    ASSERT_EQ (output.getNumChannels(), 2);

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel);
        EXPECT_EQ (output.getMagnitude (channel, 0, blockSize), 0.0f) << "the first block is silent";

        // The second block is the input on a linear ramp: sample k of n at gain k / n.
        for (int k = 0; k < blockSize; k += 37)
            EXPECT_NEAR (output.getSample (channel, blockSize + k),
                         input.getSample (channel, blockSize + k) * (float) k / (float) blockSize, 1.0e-5f)
                << "sample " << k << " of the second block";

        const int processedStart = 2 * blockSize;
        const int numProcessed = output.getNumSamples() - processedStart;
        const auto* samples = output.getReadPointer (channel, processedStart);
        EXPECT_TRUE (std::all_of (samples, samples + numProcessed, [] (float x) { return std::isfinite (x); }));
        EXPECT_GT (output.getRMSLevel (channel, processedStart, numProcessed), 0.05f);

        // Processed, not passed through: the chorus mixes delayed voices into the output.
        juce::AudioBuffer<float> difference (1, numProcessed);
        difference.copyFrom (0, 0, output, channel, processedStart, numProcessed);
        difference.addFrom (0, 0, input, channel, processedStart, numProcessed, -1.0f);
        EXPECT_GT (difference.getRMSLevel (0, 0, numProcessed), 0.01f);
    }
}

// Values that a decimal round trip with too few digits would change, one small enough for
// exponent notation, and switches on both sides of their thresholds.
const std::array<float, 13> unusualValues { 0.8125f, 0.3333333f, 0.15f, 0.7071068f, 0.9f, 1.0f, 0.6f,
                                            0.55f, 0.3f, 3.0e-5f, 0.987654f, 0.271828f, 0.75f };

/** Sets the unusual values on a prepared plug-in and runs it, so that they reach the plug-in itself. */
void setUnusualValuesAndRun (HostedPlugin& plugin)
{
    plugin.prepare (sampleRate, blockSize);
    for (size_t i = 0; i < unusualValues.size(); ++i)
        ASSERT_TRUE (plugin.setParameterValue (quillonParameters[i].name, unusualValues[i]));
    plugin.render (AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, 11));
}

TEST_P (HostedQuillonTest, StateRestoresAllThirteenValuesBitForBitInAFreshInstance)
{
    auto original = createPlugin();
    ASSERT_NE (original, nullptr);
    setUnusualValuesAndRun (*original);
    const auto state = original->getState();
    ASSERT_GT (state.getSize(), 0u);

    auto restored = createPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setState (state);
    restored->prepare (sampleRate, blockSize);
    restored->render (AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, 13));

    // The plug-in writes every value with enough digits to identify the float, so equal state
    // bytes mean all 13 values came back bit for bit, whatever the host itself shows.
    const auto restoredState = restored->getState();
    EXPECT_EQ (restoredState, state) << "saved:\n"
                                     << state.toString() << "\nafter restoring:\n"
                                     << restoredState.toString();
}

/** The values the host shows for the 13 parameters, compared bit for bit with the unusual values. */
void expectHostShowsUnusualValues (const HostedPlugin& plugin)
{
    for (size_t i = 0; i < unusualValues.size(); ++i)
    {
        const auto value = plugin.getParameterValue (quillonParameters[i].name);
        ASSERT_TRUE (value.has_value()) << quillonParameters[i].name;
        EXPECT_TRUE (haveSameBits (*value, unusualValues[i]))
            << quillonParameters[i].name << ": " << *value << " instead of " << unusualValues[i];
    }
}

// A host lists every program of a plug-in as a preset; Quillon's settings live in its state and
// its own preset files, so it offers none, rather than one without a name that does nothing.
TEST_P (HostedQuillonTest, OffersNoProgramsToTheHost)
{
    const auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getInstance().getNumPrograms(), 0);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedQuillonTest, testing::ValuesIn (builtBinaries),
                          [] (const auto& testInfo) { return std::string (testInfo.param.formatName); });

TEST_F (HostedQuillonVst3Test, ShowsThePluginsOwnDisplayTexts)
{
    struct Case
    {
        const char* name;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { "Chorus Frequency", 0.2f, "0.32Hz" },
        { "Chorus Frequency", 1.0f, "100.00Hz" },
        { "Chorus Depth", 0.999f, "99%" },
        { "Chorus Waveform", 0.15f, "Triangle" },
        { "Chorus Voices", 0.74f, "4" },
        { "Chorus Voices", 0.75f, "5" },
        { "Chorus Interpolation", 1.0f, "Cubic" },
        { "Envelope Attack", 0.5f, "250ms" },
        { "Envelope Destination", 0.3f, "Depth" },
        { "DSP Bypass", 0.5f, "off" },
        { "DSP Bypass", 1.0f, "off" },
    };

    const auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        auto* parameter = plugin->findParameter (c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_EQ (parameter->getText (c.value, 1024), c.text) << c.name << " at " << c.value;
    }
}

TEST_F (HostedQuillonVst3Test, ReportsItsTailInSamplesAtTheHostsRate)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        const auto plugin = createPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepare (rate, blockSize);
        EXPECT_NEAR (plugin->getInstance().getTailLengthSeconds(), 3.5, 1.0 / rate) << rate << " Hz";
    }
}

TEST_F (HostedQuillonVst3Test, TakesMonoOrStereoWithAsManyOutputsAsInputs)
{
    struct Case
    {
        juce::AudioChannelSet input, output;
        bool isSupported;
    };
    const Case cases[] = { { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
                           { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
                           { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
                           { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
                           { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false } };

    const auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (plugin->getInstance().checkBusesLayoutSupported (layout), c.isSupported)
            << c.input.getDescription() << " to " << c.output.getDescription();
    }
}

TEST_F (HostedQuillonVst3Test, RendersMonoAfterTheStartUpBlocks)
{
    const auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (plugin->getInstance().setBusesLayout (mono));
    ASSERT_EQ (plugin->getNumInputChannels(), 1);
    ASSERT_EQ (plugin->getNumOutputChannels(), 1);
    plugin->prepare (sampleRate, blockSize);

    const auto input = AudioFixtures::makeNoise (1, 20 * blockSize, 0.5f, 5);
    const auto output = plugin->render (input);
    ASSERT_EQ (output.getNumChannels(), 1);
    EXPECT_EQ (output.getMagnitude (0, 0, blockSize), 0.0f);
    EXPECT_NEAR (output.getSample (0, 2 * blockSize - 1), input.getSample (0, 2 * blockSize - 1) * (blockSize - 1.0f) / blockSize, 1.0e-5f);

    const int numProcessed = output.getNumSamples() - 2 * blockSize;
    const auto* samples = output.getReadPointer (0, 2 * blockSize);
    EXPECT_TRUE (std::all_of (samples, samples + numProcessed, [] (float x) { return std::isfinite (x); }));
    EXPECT_GT (output.getRMSLevel (0, 2 * blockSize, numProcessed), 0.05f);
}

TEST_F (HostedQuillonVst3Test, HostSeesTheRestoredValuesAtOnce)
{
    const auto original = createPlugin();
    ASSERT_NE (original, nullptr);
    setUnusualValuesAndRun (*original);

    const auto restored = createPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setState (original->getState());
    expectHostShowsUnusualValues (*restored);
}

// JUCE's LV2 wrapper sends the host only values changed with listener notification, so this fails
// if a restore applies its values without telling the listeners.
TEST_F (HostedQuillonLv2Test, HostSeesTheRestoredValuesOnceThePluginRuns)
{
    // An LV2 plug-in can tell its host about parameter values only from its run call.
    const auto original = createPlugin();
    ASSERT_NE (original, nullptr);
    setUnusualValuesAndRun (*original);

    const auto restored = createPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setState (original->getState());
    restored->prepare (sampleRate, blockSize);
    restored->render (AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, 13));
    expectHostShowsUnusualValues (*restored);
}
} // namespace

TEST_P (HostedQuillonTest, ItsOwnEditorOpensAgainAndAgainAndBesideAnother)
{
    // Away from the top left, where other tests on the same display put their windows.
    ASSERT_TRUE (X11Screen::connect()) << "no X display; run under xvfb-run";
    const auto show = [] (juce::AudioProcessorEditor& editor, int x) {
        editor.setTopLeftPosition (x, 560);
        editor.addToDesktop (0);
        editor.setVisible (true);
        return dispatchUntil ([&] { return editor.isShowing(); });
    };

    auto plugin = createPlugin();
    auto other = createPlugin();
    ASSERT_TRUE (plugin != nullptr && other != nullptr);
    plugin->prepare (sampleRate, blockSize);

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->getInstance().createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (show (*editor, 0));
        EXPECT_EQ (editor->getWidth(), 900);
        EXPECT_EQ (editor->getHeight(), 257);
        plugin->render (AudioFixtures::makeNoise (2, 4 * blockSize, 0.5f, round));
        dispatchUntil ([] { return false; }, 150); // a tick of the editor's timer with audio behind it
    }

    std::unique_ptr<juce::AudioProcessorEditor> first (plugin->getInstance().createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> second (other->getInstance().createEditorIfNeeded());
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EXPECT_TRUE (show (*first, 0));
    EXPECT_TRUE (show (*second, 360));
    first.reset();
    EXPECT_TRUE (dispatchUntil ([&] { return second->isShowing(); }));
    second.reset();
    dispatchUntil ([] { return false; }, 100);
}
