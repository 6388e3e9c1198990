/*
 * Drives real X input through XTest over a single connection shared by the whole process.
 * connect() opens it and creates the window-manager atoms. startPrivateDisplay() starts a private
 * server, drops any earlier connection and reconnects, and the window-manager variant builds on
 * that. The input functions use the shared connection directly, so one of these must have
 * succeeded first. Each of them syncs with the server before returning, so the fake events have
 * been processed by the server when the call returns.
 */
#include "tests/editor/XTestDriver.h"

#include "tools/x11/X11Screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cctype>
#include <cstdlib>

namespace XTestDriver
{
namespace
{
// Null until a connection succeeds, and again after closeDisplay().
Display* display = nullptr;
// Set once the private server has started, even if connecting to it then fails;
// isOnPrivateDisplay() therefore also checks the connection.
bool isPrivate = false;
bool isManaged = false;

// Safe to call twice, which matters because it runs both directly and as an exit handler.
void closeDisplay()
{
    if (display != nullptr)
    {
        XCloseDisplay (display);
        display = nullptr;
    }
}

void sync()
{
    // False keeps queued events. The call blocks until the server has handled every request sent
    // so far.
    XSync (display, False);
}

unsigned int keycodeFor (Key key)
{
    // Key::control maps to the left Control key; any other key maps to left Alt.
    return XKeysymToKeycode (display, key == Key::control ? XK_Control_L : XK_Alt_L);
}
} // namespace

bool connect()
{
    // Repeated calls keep the first connection instead of opening another.
    if (display != nullptr)
        return true;

    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Without the extension no input can be faked. The connection is closed and reset so that a
    // later call can try again.
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
        return false;
    }

    // Left open on purpose: the server forgets its atoms when its last client goes.
    X11Screen::createWindowManagerAtoms (display);
    return true;
}

bool startPrivateDisplay()
{
    // A second call starts no second server and only reports whether the connection is up.
    if (isPrivate)
        return display != nullptr;

    if (! X11Screen::startPrivateServer (640, 480))
        return false;

    // Registered after the server's own exit handler, so it runs before the server stops.
    isPrivate = true;
    // Drops any connection to the display that was current before, since $DISPLAY now names the
    // private server.
    closeDisplay();
    std::atexit (closeDisplay);
    return connect();
}

bool startPrivateDisplayWithWindowManager()
{
    // Short-circuits, so once true it starts nothing again; a failed private display means no
    // window manager is tried.
    isManaged = isManaged || (startPrivateDisplay() && X11Screen::startWindowManager());
    return isManaged;
}

bool isUnderWindowManager()
{
    return isManaged && isOnPrivateDisplay();
}

bool isOnPrivateDisplay()
{
    return isPrivate && display != nullptr;
}

void moveMouseTo (int screenX, int screenY)
{
    XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
    sync();
}

void pressButton (Button button)
{
    // The enum values are X's button numbers: 1 for left and 3 for right.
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

void typeText (const char* text)
{
    // Looked up once, for wrapping every capital letter.
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);

    for (const char* c = text; *c != 0; ++c)
    {
        // The keysyms of these characters are their own codes; capitals are their small letters' keys
        // with shift held.
        const auto isCapital = std::isupper ((unsigned char) *c) != 0;
        const auto keycode = XKeysymToKeycode (display, (KeySym) std::tolower ((unsigned char) *c));

        if (isCapital)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);

        XTestFakeKeyEvent (display, keycode, True, CurrentTime);
        XTestFakeKeyEvent (display, keycode, False, CurrentTime);

        if (isCapital)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);
    }

    // One sync for the whole text instead of one per key.
    sync();
}
} // namespace XTestDriver
