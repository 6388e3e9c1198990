/*
 * Checks BrowserLauncher against a fake opener. The launcher must start the opener under any of
 * three names and pass the address as its only argument. It must answer through a callback run
 * from the message loop, even when SIGCHLD is ignored. It must refuse anything but a web address
 * without starting a process. If deleted while watching, it must send no answer and leave no
 * zombie child behind.
 */
#include "editor/BrowserLauncher.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/FakeBrowserOpener.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

// The editor's menu drives the launcher end to end in LumoChorusAudioProcessorEditorTest; here,
// what the menu never asks of it.

using EditorTestSupport::dispatchUntil;
using EditorTestSupport::watchForDefunctChildren;
using Behaviour = FakeBrowserOpener::Behaviour;

namespace
{
const juce::URL webSite ("https://www.lumotek.example/");
}

TEST (BrowserLauncher, StartsWhicheverOpenerThePathHolds)
{
    // Each pass makes the fake under a single name, so the launcher must find the opener whichever
    // of the three names it has.
    for (const auto* openerName : { "xdg-open", "x-www-browser", "sensible-browser" })
    {
        SCOPED_TRACE (openerName);
        const FakeBrowserOpener opener (Behaviour::succeeds, openerName);
        BrowserLauncher launcher;
        std::optional<bool> answer;
        launcher.launch (webSite, [&answer] (bool hasStarted) { answer = hasStarted; });

        // The answer arrives from the message loop, so the test dispatches until the callback has
        // run.
        ASSERT_TRUE (dispatchUntil ([&answer] { return answer.has_value(); }));
        EXPECT_TRUE (*answer);
        EXPECT_EQ (opener.getArguments(), juce::StringArray ("https://www.lumotek.example/"))
            << opener.getArguments().joinIntoString (" | ");
    }
}

TEST (BrowserLauncher, AnswersInAHostThatIgnoresItsChildrenEnding)
{
    // Such a host's children are reaped by the system, and their exit statuses are lost.
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous
    {
    };
    // With SIGCHLD ignored, the system reaps children at once and their exit statuses are lost.
    // The answer must still tell a failing opener from a succeeding one.
    ASSERT_EQ (::sigaction (SIGCHLD, &ignore, &previous), 0);

    // Each pair gives the opener's behaviour and the answer the callback must deliver for it.
    for (const auto& [behaviour, browserStarts] : { std::pair (Behaviour::fails, false), std::pair (Behaviour::succeeds, true) })
    {
        SCOPED_TRACE (FakeBrowserOpener::describe (behaviour));
        const FakeBrowserOpener opener (behaviour);
        BrowserLauncher launcher;
        std::optional<bool> answer;
        launcher.launch (webSite, [&answer] (bool hasStarted) { answer = hasStarted; });

        EXPECT_TRUE (dispatchUntil ([&answer] { return answer.has_value(); }));
        EXPECT_EQ (answer, std::optional<bool> (browserStarts));
    }

    ::sigaction (SIGCHLD, &previous, nullptr);
}

TEST (BrowserLauncher, AnswersFalseToAnythingButAWebAddressAndStartsNothing)
{
    const FakeBrowserOpener opener (Behaviour::succeeds);

    for (const auto* address : { "file:///etc/passwd", "ftp://www.lumotek.example/", "javascript:alert(1)", "--help", "https://", "" })
    {
        SCOPED_TRACE (address);
        BrowserLauncher launcher;
        std::optional<bool> answer;
        launcher.launch (juce::URL (address), [&answer] (bool hasStarted) { answer = hasStarted; });
        // Refusal must not come synchronously inside launch(); it arrives later from the message
        // loop, just as a real start does.
        EXPECT_FALSE (answer.has_value()) << "answered inside launch()";

        // Each refused address must still get an answer, and that answer must be false.
        ASSERT_TRUE (dispatchUntil ([&answer] { return answer.has_value(); }));
        EXPECT_FALSE (*answer);
    }

    // Across all the refused addresses, the fake opener must never have been started.
    EXPECT_FALSE (opener.hasStarted());
}

TEST (BrowserLauncher, DeletedWhileWatchingAnswersNothingAndLeavesTheBrowserRunning)
{
    const FakeBrowserOpener opener (Behaviour::keepsRunning);
    bool isAnswered = false;
    {
        // The launcher is destroyed when this block ends, while the opener it started is still
        // running.
        BrowserLauncher launcher;
        launcher.launch (webSite, [&isAnswered] (bool) { isAnswered = true; });
        ASSERT_TRUE (dispatchUntil ([&opener] { return opener.hasStarted(); }));
    }

    // The test waits up to the opener's own run time plus 2 seconds for it to end by itself. The
    // callback must never fire, and the ended child must not remain a zombie of this process.
    ASSERT_TRUE (dispatchUntil ([&opener] { return opener.hasEnded(); }, FakeBrowserOpener::runningMs + 2000));
    EXPECT_FALSE (isAnswered);
    EXPECT_EQ (watchForDefunctChildren(), std::vector<int>());
}
