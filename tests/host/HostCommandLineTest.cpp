/*
 * Runs HostCommandLine::run inside the test process with argument lists, catching what it writes
 * to its output and error streams as strings. One test lists the built VST3's parameters after a
 * --set and reads the table back. The other walks a table of bad arguments: malformed usage must
 * exit with 2, while well-formed arguments naming a missing bundle, an unknown parameter or a
 * value outside 0 to 1 must exit with 1, each error naming the offending part.
 */
#include "tools/host/HostCommandLine.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace
{
struct Outcome
{
    int exitCode;
    std::string out, err;
};

// Gives run string streams in place of real ones, so the tests can search both texts afterwards.
Outcome runCommand (const juce::StringArray& args)
{
    std::ostringstream out, err;
    const int exitCode = HostCommandLine::run (args, out, err);
    return { exitCode, out.str(), err.str() };
}

TEST (HostCommandLine, ListsEveryParameterOfTheBuiltPlugin)
{
    const auto outcome = runCommand ({ "params", QUILLON_VST3_BUNDLE, "--set", "Chorus Voices=0.75" });
    ASSERT_EQ (outcome.exitCode, 0) << outcome.err;
    EXPECT_NE (outcome.out.find ("Quillon: 2 in, 2 out"), std::string::npos) << outcome.out;
    for (const auto* name : { "Chorus Frequency", "Chorus Interpolation", "Envelope Release", "DSP Bypass" })
        EXPECT_NE (outcome.out.find (name), std::string::npos) << name;

    // The value set shows with the plug-in's own text for it.
    EXPECT_TRUE (std::regex_search (outcome.out, std::regex ("Chorus Voices +0\\.75 +5\n"))) << outcome.out;
}

TEST (HostCommandLine, RefusesBadUsageWithExitCodeTwoAndBadSettingsWithOne)
{
    struct Case
    {
        juce::StringArray args;
        int exitCode;
        const char* errorMentions;
    };
    const Case cases[] = {
        { {}, 2, "usage" },
        { { "params" }, 2, "usage" },
        { { "render", QUILLON_VST3_BUNDLE, "--seconds", "abc" }, 2, "--seconds" },
        { { "render", QUILLON_VST3_BUNDLE, "--seconds" }, 2, "--seconds" },
        { { "render", QUILLON_VST3_BUNDLE, "--set", "no equals sign" }, 2, "--set" },
        { { "frobnicate", QUILLON_VST3_BUNDLE }, 2, "frobnicate" },
        { { "params", "/nonexistent/Quillon.vst3" }, 1, "/nonexistent/Quillon.vst3" },
        { { "params", QUILLON_VST3_BUNDLE, "--set", "Nonesuch=0.5" }, 1, "Nonesuch" },
        { { "params", QUILLON_VST3_BUNDLE, "--set", "Output=1.5" }, 1, "Output" },
        { { "params", QUILLON_VST3_BUNDLE, "--set", "Output=-0.5" }, 1, "Output" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto outcome = runCommand (c.args);
        EXPECT_EQ (outcome.exitCode, c.exitCode);
        // Only a substring is required, so the message may surround it with any wording.
        EXPECT_NE (outcome.err.find (c.errorMentions), std::string::npos) << outcome.err;
    }
}
} // namespace
