#include "tests/editor/XTestDriver.h"

#include "tools/x11/X11Screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>

namespace XTestDriver
{
namespace
{
Display* display = nullptr;
bool isPrivate = false;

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
    X11Screen::createWindowManagerAtoms (display);
    return true;
}

bool startPrivateDisplay()
{
    if (isPrivate)
        return display != nullptr;

    if (! X11Screen::startPrivateServer (640, 480))
        return false;

    // Registered after the server's own exit handler, so it runs before the server stops.
    isPrivate = true;
    closeDisplay();
    std::atexit (closeDisplay);
    return connect();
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
