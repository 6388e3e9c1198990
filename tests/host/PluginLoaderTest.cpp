#include "tools/host/PluginLoader.h"

#include <gtest/gtest.h>

// What the loader does with paths that are not what a caller hoped for: a clear message, no
// instance, no crash.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class PluginLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        scratch = juce::File::createTempFile ("quillon-loader");
        ASSERT_TRUE (scratch.createDirectory());
    }

    void TearDown() override { scratch.deleteRecursively(); }

    /** Tries to load and returns the error; fails the test if an instance came back. */
    juce::String loadError (PluginLoader& loader, const juce::File& binary, const juce::String& pluginName = {})
    {
        juce::String error;
        auto instance = loader.load (binary, pluginName, sampleRate, blockSize, error);
        EXPECT_EQ (instance, nullptr);
        return error;
    }

    juce::File scratch;
};

TEST_F (PluginLoaderTest, RefusesPathsThatHoldNoPluginWithAMessageNamingThePath)
{
    scratch.getChildFile ("Empty.lv2").createDirectory();
    scratch.getChildFile ("Empty.vst3").createDirectory();
    scratch.getChildFile ("garbage.so").replaceWithText ("not a shared library");
    scratch.getChildFile ("notes.txt").replaceWithText ("text");

    PluginLoader loader;
    for (const auto* name : { "missing.vst3", "Empty.lv2", "Empty.vst3", "garbage.so", "notes.txt" })
    {
        SCOPED_TRACE (name);
        const auto binary = scratch.getChildFile (name);
        const auto error = loadError (loader, binary);
        EXPECT_TRUE (error.contains (binary.getFullPathName())) << error;
    }
}

TEST_F (PluginLoaderTest, RefusesAPluginNameTheBinaryDoesNotHoldAndListsWhatItHolds)
{
    PluginLoader loader;
    const auto error = loadError (loader, juce::File (QUILLON_VST3_BUNDLE), "Nonesuch");
    EXPECT_TRUE (error.contains ("Nonesuch")) << error;
    EXPECT_TRUE (error.contains ("\"Quillon\"")) << error;
}

TEST_F (PluginLoaderTest, RefusesAnLv2BundleWhoseUriAnInstalledCopyWouldShadow)
{
    // lilv keeps the first bundle it finds for a URI, so with a copy in ~/.lv2 a host would run
    // that copy instead of the one asked for. The test main points HOME at a temporary folder.
    const juce::File built (QUILLON_LV2_BUNDLE);
    const auto installed = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                               .getChildFile (".lv2")
                               .getChildFile (built.getFileName());
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_TRUE (built.copyDirectoryTo (installed));

    {
        PluginLoader loader;
        const auto error = loadError (loader, built);
        EXPECT_TRUE (error.contains ("also installed")) << error;

        // The installed copy itself, in a default folder, loads.
        juce::String installedError;
        EXPECT_NE (loader.load (installed, {}, sampleRate, blockSize, installedError), nullptr) << installedError;
    }

    installed.getParentDirectory().deleteRecursively();
}

TEST_F (PluginLoaderTest, LoadsTheSameLv2BundleAgainInOneLoader)
{
    PluginLoader loader;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        juce::String error;
        EXPECT_NE (loader.load (juce::File (QUILLON_LV2_BUNDLE), {}, sampleRate, blockSize, error), nullptr)
            << "attempt " << attempt << ": " << error;
    }
}
} // namespace
