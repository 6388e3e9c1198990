#include "tests/editor/XTestDriver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XTestDriver
{
namespace
{
Display* display = nullptr;
pid_t privateServer = -1;

// The atoms JUCE looks up without creating them; a window manager would have made them.
const char* const windowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE",
    "_NET_WM_ACTION_MAXIMIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WORKAREA", "KWM_WIN_DECORATION",
    "_WIN_HINTS", "_NET_WM_NAME", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW"
};

void stopPrivateDisplay()
{
    if (display != nullptr)
    {
        XCloseDisplay (display);
        display = nullptr;
    }

    if (privateServer > 0)
    {
        kill (privateServer, SIGTERM);
        waitpid (privateServer, nullptr, 0);
        privateServer = -1;
    }
}

// Starts Xvfb on the first free display number, which it reports through a pipe once it accepts
// connections. Returns the number, or an empty string.
std::string launchXvfb()
{
    int reportPipe[2];

    if (pipe (reportPipe) != 0)
        return {};

    const auto child = fork();

    if (child == 0)
    {
        // The server goes with this process, even when a test crashes.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        close (reportPipe[0]);
        const auto silence = open ("/dev/null", O_WRONLY);
        dup2 (silence, STDOUT_FILENO);
        dup2 (silence, STDERR_FILENO);
        const auto reportFd = std::to_string (reportPipe[1]);
        execlp ("Xvfb", "Xvfb", "-displayfd", reportFd.c_str(), "-screen", "0", "640x480x24",
                "-nolisten", "tcp", "-noreset", (char*) nullptr);
        _exit (127);
    }

    close (reportPipe[1]);

    if (child < 0)
    {
        close (reportPipe[0]);
        return {};
    }

    privateServer = child;
    std::string number;
    pollfd waitForReport { reportPipe[0], POLLIN, 0 };

    while (poll (&waitForReport, 1, 10000) > 0)
    {
        char c = 0;

        if (read (reportPipe[0], &c, 1) != 1 || c == '\n')
            break;

        number += c;
    }

    close (reportPipe[0]);
    return number;
}

void sync()
{
    XSync (display, False);
}

unsigned int keycodeFor (Key key)
{
    return XKeysymToKeycode (display, key == Key::control ? XK_Control_L : XK_Alt_L);
}
} // namespace

bool connect()
{
    if (display != nullptr)
        return true;

    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
        return false;
    }

    // Left open on purpose: the server forgets its atoms when its last client goes.
    for (auto* name : windowManagerAtoms)
        XInternAtom (display, name, False);

    sync();
    return true;
}

bool startPrivateDisplay()
{
    if (privateServer > 0)
        return display != nullptr;

    const auto number = launchXvfb();

    if (number.empty())
    {
        stopPrivateDisplay();
        return false;
    }

    std::atexit (stopPrivateDisplay);
    setenv ("DISPLAY", (":" + number).c_str(), 1);

    if (display != nullptr)
    {
        XCloseDisplay (display);
        display = nullptr;
    }

    return connect();
}

bool isOnPrivateDisplay()
{
    return privateServer > 0 && display != nullptr;
}

void moveMouseTo (int screenX, int screenY)
{
    XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
    sync();
}

void pressButton (Button button)
{
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    sync();
}

void releaseButton (Button button)
{
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    sync();
}

void pressKey (Key key)
{
    XTestFakeKeyEvent (display, keycodeFor (key), True, CurrentTime);
    sync();
}

void releaseKey (Key key)
{
    XTestFakeKeyEvent (display, keycodeFor (key), False, CurrentTime);
    sync();
}
} // namespace XTestDriver
