/*
 * Runs a throwaway X environment for tests and reads windows and pixels from it. All state is held
 * in namespace-scope variables shared by every function: one Xlib connection, plus the pids of a
 * virtual X server and a window manager that it may fork. startPrivateServer forks the server,
 * reads its display number from a pipe and points DISPLAY at it. startWindowManager then forks a
 * manager and polls until screen 0 has a manager. connect opens the shared connection that
 * createWindow, destroyWindow, grab and sync use, while childrenOf works through any connection;
 * atexit handlers close the connection and stop both children.
 */
#include "tools/x11/X11Screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace X11Screen
{
namespace
{
Display* display = nullptr;
pid_t privateServer = -1;
pid_t windowManager = -1;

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

// Hosts install their own handler (every toolkit does); Xlib's default one ends the process,
// and a window that goes while it is being looked at is no reason to.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Scales one colour field of a pixel to 0..255. For a 5-bit red mask 0xf800, the shift is 11 and
// the maximum is 31, so field 31 gives 255 and field 16 gives 16*255/31 = 131. For a mask of
// 0xff0000 the value passes through unchanged; a zero mask gives 0.
std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;

    const auto maximum = mask >> shift;
    return (std::uint32_t) (((pixel & mask) >> shift) * 255u / maximum);
}
void stopPrivateServer()
{
    // The connection is closed before its server is killed.
    if (display != nullptr)
    {
        XCloseDisplay (display);
        display = nullptr;
    }

    if (privateServer > 0)
    {
        kill (privateServer, SIGTERM);
        // Reaps the child so no zombie is left, and only then forgets its pid.
        waitpid (privateServer, nullptr, 0);
        privateServer = -1;
    }
}

// In a child just forked: runs the program found on PATH with its output discarded, ending with
// this process, even when it crashes.
[[noreturn]] void runSilently (const char* const arguments[])
{
    // The kernel sends SIGTERM to this child when the parent dies, so it cannot outlive the
    // process.
    prctl (PR_SET_PDEATHSIG, SIGTERM);
    const auto silence = open ("/dev/null", O_WRONLY);
    dup2 (silence, STDOUT_FILENO);
    dup2 (silence, STDERR_FILENO);
    execvp (arguments[0], const_cast<char* const*> (arguments));
    // Reached only when exec fails; _exit skips the parent's atexit handlers, which this forked
    // copy has inherited.
    _exit (127);
}

void stopWindowManager()
{
    if (windowManager > 0)
    {
        kill (windowManager, SIGTERM);
        waitpid (windowManager, nullptr, 0);
        windowManager = -1;
    }
}

// True once a window manager holds the selection that ICCCM gives the manager of screen 0.
bool isScreenManaged()
{
    // Uses a connection of its own, so it works before connect() and leaves the shared one alone.
    auto* const connection = XOpenDisplay (nullptr);
    if (connection == nullptr)
        return false;

    const auto isManaged = XGetSelectionOwner (connection, XInternAtom (connection, "WM_S0", False)) != None;
    XCloseDisplay (connection);
    return isManaged;
}

// Starts Xvfb on the first free display number, which it reports through a pipe once it accepts
// connections. Returns the number, or an empty string.
std::string launchXvfb (int width, int height)
{
    int reportPipe[2];

    if (pipe (reportPipe) != 0)
        return {};

    const auto screen = std::to_string (width) + "x" + std::to_string (height) + "x24";
    const auto child = fork();

    if (child == 0)
    {
        // The child keeps only the write end, whose number it passes on to the server as text.
        close (reportPipe[0]);
        const auto reportFd = std::to_string (reportPipe[1]);
        const char* const arguments[] { "Xvfb", "-displayfd", reportFd.c_str(), "-screen", "0", screen.c_str(),
                                        "-nolisten", "tcp", "-noreset", nullptr };
        runSilently (arguments);
    }

    // Closing the parent's write end lets a dying server show up as end of file, which ends the
    // read loop.
    close (reportPipe[1]);

    if (child < 0)
    {
        close (reportPipe[0]);
        return {};
    }

    // Recorded before the report arrives, so that stopPrivateServer() can kill a server that never
    // reports.
    privateServer = child;
    std::string number;
    pollfd waitForReport { reportPipe[0], POLLIN, 0 };

    // Reads one byte at a time until newline, end of file, an error, or 10 s with no byte;
    // whatever digits were read by then are returned.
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
} // namespace

bool startPrivateServer (int width, int height)
{
    // One server per process; a second call changes nothing.
    if (privateServer > 0)
        return true;

    const auto number = launchXvfb (width, height);

    if (number.empty())
    {
        stopPrivateServer();
        return false;
    }

    // Registered only on success; because of the early return above, it is registered only once.
    std::atexit (stopPrivateServer);
    setenv ("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

bool startWindowManager()
{
    if (windowManager > 0)
        return true;

    const auto child = fork();

    if (child == 0)
    {
        const char* const arguments[] { "openbox", nullptr };
        runSilently (arguments);
    }

    if (child < 0)
        return false;

    windowManager = child;
    // atexit handlers run in reverse order of registration, so the manager is stopped before the
    // server it draws on.
    std::atexit (stopWindowManager);

    // Polls up to 500 times, 20 ms apart: about 10 s in all.
    for (int waitedMs = 0; waitedMs < 10000; waitedMs += 20)
    {
        if (isScreenManaged())
            return true;

        // A manager that has already exited is reaped here; its pid is cleared so that no later
        // kill can reach a reused pid.
        if (waitpid (windowManager, nullptr, WNOHANG) == windowManager)
        {
            windowManager = -1;
            return false;
        }

        usleep (20000);
    }

    // On timeout the manager is left running, and it is stopped at exit.
    return false;
}

void createWindowManagerAtoms (void* connection)
{
    // only_if_exists is False, so each name is created on the server if it does not exist yet.
    for (auto* name : windowManagerAtoms)
        XInternAtom (static_cast<Display*> (connection), name, False);

    // Waits until the server has handled every intern request before the atoms are relied on.
    XSync (static_cast<Display*> (connection), False);
}

bool connect()
{
    if (display != nullptr)
        return true;

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    // The handler is process-wide, so it covers every Xlib connection in the process, not only
    // this one.
    XSetErrorHandler (ignoreXError);
    createWindowManagerAtoms (display);
    return true;
}

unsigned long createWindow (int width, int height)
{
    if (display == nullptr)
        return 0;

    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned int) width,
                                             (unsigned int) height, 0, 0, 0);
    XMapRaised (display, window);
    // The window has been created and mapped on the server before its id is handed out.
    XSync (display, False);
    return window;
}

void destroyWindow (unsigned long window)
{
    if (display != nullptr && window != 0)
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }
}

std::vector<ChildWindow> childrenOf (void* connection, unsigned long window)
{
    std::vector<ChildWindow> found;
    auto* const server = static_cast<Display*> (connection);
    if (server == nullptr)
        return found;

    // Requests queued on that connection are handled first, so the tree reflects them.
    XSync (server, False);
    ::Window root = 0, parent = 0;
    ::Window* list = nullptr;
    unsigned int count = 0;

    if (XQueryTree (server, window, &root, &parent, &list, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        // Children whose attributes cannot be read, such as ones destroyed in the meantime, are
        // left out.
        if (XGetWindowAttributes (server, list[i], &attributes) != 0)
            found.push_back ({ list[i], attributes.width, attributes.height, attributes.map_state == IsViewable });
    }

    if (list != nullptr)
        XFree (list);

    return found;
}

Pixels grab (unsigned long window)
{
    Pixels pixels;
    if (display == nullptr)
        return pixels;

    XSync (display, False);
    XWindowAttributes attributes {};
    // Unmapped windows, and windows whose ancestors are unmapped, give an empty picture.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return pixels;

    // Read from the root window: it holds what the screen shows, children of every depth included.
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    // The rectangle is the window's own size at its position on the root; if it is not wholly on
    // screen, the request fails and the result stays empty.
    XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, (unsigned int) attributes.width,
                               (unsigned int) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;

    pixels.width = attributes.width;
    pixels.height = attributes.height;
    pixels.argb.reserve ((size_t) (pixels.width * pixels.height));

    for (int row = 0; row < pixels.height; ++row)
    {
        for (int column = 0; column < pixels.width; ++column)
        {
            const auto pixel = XGetPixel (image, column, row);
            // Alpha is forced to 0xff; each channel is scaled from the image's own masks, so any
            // visual depth gives 8 bits per channel.
            pixels.argb.push_back (0xff000000u | channel (pixel, image->red_mask) << 16
                                   | channel (pixel, image->green_mask) << 8 | channel (pixel, image->blue_mask));
        }
    }

    XDestroyImage (image);
    return pixels;
}

void sync()
{
    if (display != nullptr)
        XSync (display, False);
}
} // namespace X11Screen
