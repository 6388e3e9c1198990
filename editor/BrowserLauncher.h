#pragma once

#include <functional>
#include <juce_events/juce_events.h>
#include <vector>

/** Opens web addresses in the user's browser from inside a host's process, and tells whether a
    browser could be started, without ever making the message thread wait for one.

    The opener is the first of xdg-open, x-www-browser, sensible-browser, firefox and chromium
    found in an absolute folder of PATH. It is started without a shell, as the grandchild of a
    short-lived process of ours that watches it for failureWindowMs: an opener that exits with a
    non-zero status or dies within that time (as xdg-open does when it finds no browser) has
    failed; one that exits with status 0, or is still running then, has started a browser. The
    watcher then reports through a pipe and exits, so the browser ends up belonging to the
    system rather than to the host, and the only process the host has to reap is the watcher,
    which this class does. The opener runs in a session of its own, with the default signal
    handling and none of the host's file descriptors but the standard three.

    Message thread only. Nothing runs on a thread of its own: a timer polls for the answers while
    launches are pending. */
class BrowserLauncher : private juce::Timer
{
public:
    BrowserLauncher() = default;

    /** Answers none of the pending launches. A watcher that is still watching is killed and
        reaped (its opener and the browser are left running), so nothing of a launch is left to
        the host once this returns. */
    ~BrowserLauncher() override;

    /** How long an opener that has not failed yet is watched before it counts as started. */
    static constexpr int failureWindowMs = 1500;

    /** Starts a browser opener for the address and later calls onResult on the message thread
        with true once a browser has started, or false when none could be (no opener on PATH, the
        opener failed, or the process could not be made). Addresses other than http and https
        ones with a host are answered false without starting anything. Never calls onResult
        before returning, nor after this launcher has been deleted. onResult may be null. */
    void launch (const juce::URL& url, std::function<void (bool)> onResult);

private:
    struct Launch
    {
        int watcherId = -1; // -1 when nothing was started: the answer is false
        int verdictPipe = -1;
        std::function<void (bool)> onResult;
    };

    static constexpr int pollIntervalMs = 20;

    static Launch start (const juce::URL& url, std::function<void (bool)> onResult);
    static bool pollAnswer (Launch& launch, bool& hasStarted);
    void timerCallback() override;

    std::vector<Launch> pending;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BrowserLauncher)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserLauncher)
};
