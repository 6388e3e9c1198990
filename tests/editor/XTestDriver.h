#pragma once

/** Real input on the X display the tests run under (XTest), for tests that need the whole road
    from the X server through JUCE's window to a component. Kept free of JUCE types: X11's headers
    and JUCE's names clash, so the X side lives alone in its .cpp. */
namespace XTestDriver
{
/** Opens a connection to $DISPLAY for the rest of the process and creates the window-manager
    atoms JUCE expects to find. Without a window manager they do not exist, and JUCE's first
    top-level window would then end the process with an X error. Call before JUCE first talks to
    the X server. False when there is no display or no XTest extension. */
bool connect();

/** Starts an X server (Xvfb) of this process's own, points $DISPLAY at it and connects to it as
    connect() does, so that real pointer input cannot be disturbed by tests running in parallel on
    a shared display. The server is stopped when the process exits. Call before JUCE first talks
    to the X server. False if Xvfb cannot be started. */
bool startPrivateDisplay();

/** As startPrivateDisplay(), then starts a window manager (openbox) on that display, as users
    have one: windows are then mapped, placed and given the keyboard focus by it, some time after
    the program asked. False if either cannot be started. */
bool startPrivateDisplayWithWindowManager();

/** True once startPrivateDisplay() succeeded. */
bool isOnPrivateDisplay();

/** True once startPrivateDisplayWithWindowManager() succeeded. */
bool isUnderWindowManager();

enum class Button
{
    left = 1,
    right = 3
};

enum class Key
{
    control,
    alt
};

void moveMouseTo (int screenX, int screenY);
void pressButton (Button button);
void releaseButton (Button button);
void pressKey (Key key);
void releaseKey (Key key);

/** Types the text key by key, as a user does, to whichever window has the focus. Letters, digits
    and spaces only. */
void typeText (const char* text);
} // namespace XTestDriver
