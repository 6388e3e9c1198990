#pragma once

#include "editor/BrowserLauncher.h"
#include "tests/support/ScopedEnvironmentVariable.h"

#include <juce_core/juce_core.h>

/** For its lifetime, PATH names nothing but a fresh temporary folder, so that the only browser
    opener the code under test can find is the one this puts there (or none at all). The opener
    is a script that writes down the arguments it was started with, then behaves as asked. */
class FakeBrowserOpener
{
public:
    enum class Behaviour
    {
        absent,      // no opener on PATH
        fails,       // exits with status 3 at once, as xdg-open does when it finds no browser
        succeeds,    // exits with status 0 at once, as xdg-open does once it has handed the address on
        keepsRunning // exits with status 0 after runningMs, as a browser started directly does later
    };

    explicit FakeBrowserOpener (Behaviour behaviourToFake, const juce::String& openerName = "xdg-open");
    ~FakeBrowserOpener();

    /** Well past the launcher's failure window. */
    static constexpr int runningMs = BrowserLauncher::failureWindowMs + 1000;

    static const char* describe (Behaviour behaviour);

    /** True once the opener has been started, and its arguments are written down. */
    bool hasStarted() const;

    /** The arguments it was started with, its own name excluded; empty before it has started. */
    juce::StringArray getArguments() const;

    /** True once the opener has come to its end. */
    bool hasEnded() const;

private:
    juce::File folder;
    ScopedEnvironmentVariable path;

    JUCE_DECLARE_NON_COPYABLE (FakeBrowserOpener)
};
