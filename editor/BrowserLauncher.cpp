#include "editor/BrowserLauncher.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Tried in this order, each along the whole PATH: the desktop's own opener, Debian's choices of
// the user's browser, then two browsers by name for systems that have neither.
const char* const openerNames[] { "xdg-open", "x-www-browser", "sensible-browser", "firefox", "chromium" };

// What execvp searches when PATH is not set.
const char* const pathWhenUnset = "/usr/local/bin:/usr/bin:/bin";

// Past this many descriptors the opener keeps the rest, should closing them all at once fail.
constexpr int maximumDescriptorsToClose = 65536;

constexpr char startedVerdict = '1';
constexpr char failedVerdict = '0';

bool isWebAddress (const juce::URL& url)
{
    const auto scheme = url.getScheme();
    return (scheme.equalsIgnoreCase ("http") || scheme.equalsIgnoreCase ("https")) && url.getDomain().isNotEmpty();
}

/** The first opener in an absolute folder of PATH, or a File that does not exist. Folders named
    relative to the host's working folder are never searched. */
juce::File findOpener()
{
    const auto* path = std::getenv ("PATH");
    const auto folders = juce::StringArray::fromTokens (path != nullptr ? path : pathWhenUnset, ":", "");

    for (const auto* name : openerNames)
    {
        for (const auto& folder : folders)
        {
            if (! juce::File::isAbsolutePath (folder))
                continue;

            const auto candidate = juce::File (folder).getChildFile (name);
            if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }
    }

    return {};
}

/** Everything the watcher and the opener need, made before fork(): in the child of a process that
    may have other threads, only async-signal-safe calls are allowed until execve() or _exit(). */
struct PreparedLaunch
{
    const char* openerPath;
    char* const* arguments;
    int verdictFd;
    int highestDescriptor;
    struct sigaction defaultHandling;
    sigset_t noSignals;
};

[[noreturn]] void runOpener (const PreparedLaunch& prepared)
{
    // Its own session: the host's terminal, process group and signals are not the browser's.
    ::setsid();

    // Handlers reset themselves at exec, but signals the host ignores would stay ignored.
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        ::sigaction (signalNumber, &prepared.defaultHandling, nullptr);

    ::sigprocmask (SIG_SETMASK, &prepared.noSignals, nullptr);

    // The host's devices, sockets and pipes are not for the browser to hold open.
    if (::close_range (3, ~0u, 0) != 0)
        for (int fd = 3; fd <= prepared.highestDescriptor; ++fd)
            ::close (fd);

    // The environment as it stood at fork(): this process's own copy, read by nobody else.
    ::execve (prepared.openerPath, prepared.arguments, environ);
    ::_exit (127);
}

long elapsedMs (const timespec& from, const timespec& to)
{
    return (long) (to.tv_sec - from.tv_sec) * 1000 + (to.tv_nsec - from.tv_nsec) / 1000000;
}

/** Waits, at most failureWindowMs, for the opener to fail: false when it exits with a non-zero
    status or dies by a signal, true when it exits with status 0 or is still running. */
bool hasOpenerStarted (pid_t opener)
{
    const timespec pause { 0, 10 * 1000 * 1000 };
    timespec startTime {};
    ::clock_gettime (CLOCK_MONOTONIC, &startTime);

    for (;;)
    {
        int status = 0;
        const auto result = ::waitpid (opener, &status, WNOHANG);

        if (result == opener)
            return WIFEXITED (status) && WEXITSTATUS (status) == 0;

        if (result < 0 && errno != EINTR)
            return false;

        timespec now {};
        ::clock_gettime (CLOCK_MONOTONIC, &now);

        if (elapsedMs (startTime, now) >= BrowserLauncher::failureWindowMs)
            return true;

        ::nanosleep (&pause, nullptr);
    }
}

[[noreturn]] void runWatcher (const PreparedLaunch& prepared)
{
    // A host that ignores SIGCHLD would have the opener's status thrown away.
    ::sigaction (SIGCHLD, &prepared.defaultHandling, nullptr);

    const auto opener = ::fork();

    if (opener == 0)
        runOpener (prepared);

    const auto verdict = opener > 0 && hasOpenerStarted (opener) ? startedVerdict : failedVerdict;
    [[maybe_unused]] const auto numWritten = ::write (prepared.verdictFd, &verdict, 1);

    // Leaves an opener that is still running to the system, which reaps it when it ends.
    ::_exit (verdict == startedVerdict ? 0 : 1);
}

int findHighestDescriptor()
{
    rlimit limit {};

    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return maximumDescriptorsToClose;

    return (int) std::min<rlim_t> (limit.rlim_cur, (rlim_t) maximumDescriptorsToClose);
}
} // namespace

//==============================================================================
BrowserLauncher::~BrowserLauncher()
{
    for (auto& launch : pending)
    {
        if (launch.watcherId > 0 && ::waitpid (launch.watcherId, nullptr, WNOHANG) == 0)
        {
            // Still watching: a blocking wait could take the whole failure window.
            ::kill (launch.watcherId, SIGKILL);

            while (::waitpid (launch.watcherId, nullptr, 0) < 0 && errno == EINTR)
            {
            }
        }

        if (launch.verdictPipe >= 0)
            ::close (launch.verdictPipe);
    }
}

void BrowserLauncher::launch (const juce::URL& url, std::function<void (bool)> onResult)
{
    pending.push_back (start (url, std::move (onResult)));

    if (! isTimerRunning())
        startTimer (pollIntervalMs);
}

BrowserLauncher::Launch BrowserLauncher::start (const juce::URL& url, std::function<void (bool)> onResult)
{
    Launch launch;
    launch.onResult = std::move (onResult);

    if (! isWebAddress (url))
        return launch;

    const auto opener = findOpener();

    if (! opener.existsAsFile())
        return launch;

    auto openerPath = opener.getFullPathName().toStdString();
    auto address = url.toString (true).toStdString();
    char* const arguments[] { openerPath.data(), address.data(), nullptr };

    int verdictPipe[2];

    if (::pipe2 (verdictPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return launch;

    PreparedLaunch prepared { openerPath.c_str(), arguments, verdictPipe[1], findHighestDescriptor(), {}, {} };
    prepared.defaultHandling.sa_handler = SIG_DFL;
    sigemptyset (&prepared.defaultHandling.sa_mask);
    sigemptyset (&prepared.noSignals);

    const auto watcher = ::fork();

    if (watcher == 0)
        runWatcher (prepared);

    ::close (verdictPipe[1]);

    if (watcher < 0)
    {
        ::close (verdictPipe[0]);
        return launch;
    }

    launch.watcherId = watcher;
    launch.verdictPipe = verdictPipe[0];
    return launch;
}

bool BrowserLauncher::pollAnswer (Launch& launch, bool& hasStarted)
{
    hasStarted = false;

    if (launch.watcherId <= 0)
        return true;

    const auto result = ::waitpid (launch.watcherId, nullptr, WNOHANG);

    if (result == 0 || (result < 0 && errno == EINTR))
        return false;

    // The watcher has ended: reaped here, or by another part of the host, or by the system when
    // the host ignores SIGCHLD. Whatever it reported is in the pipe by now; nothing there means
    // it died before it could tell.
    char verdict = failedVerdict;
    hasStarted = ::read (launch.verdictPipe, &verdict, 1) == 1 && verdict == startedVerdict;

    ::close (launch.verdictPipe);
    launch.verdictPipe = -1;
    launch.watcherId = -1;
    return true;
}

void BrowserLauncher::timerCallback()
{
    std::vector<std::pair<std::function<void (bool)>, bool>> answers;

    for (auto it = pending.begin(); it != pending.end();)
    {
        bool hasStarted = false;

        if (pollAnswer (*it, hasStarted))
        {
            answers.emplace_back (std::move (it->onResult), hasStarted);
            it = pending.erase (it);
        }
        else
        {
            ++it;
        }
    }

    if (pending.empty())
        stopTimer();

    // An answer may delete this launcher; the answers after it are then no longer wanted.
    const juce::WeakReference<BrowserLauncher> self (this);

    for (auto& [onResult, hasStarted] : answers)
    {
        if (self == nullptr)
            return;

        if (onResult != nullptr)
            onResult (hasStarted);
    }
}
