#pragma once

#include <cstdint>
#include <vector>

/** The X server as a host sees it: a connection of its own, plain windows for a plug-in to open
    its editor in, and screen grabs. Free of JUCE types, so that JUCE code can use it without
    seeing X11's headers. Call it from one thread only. */
namespace X11Screen
{
/** Creates the window-manager atoms that JUCE looks up without creating (a window manager would
    have made them; without them JUCE's first top-level window ends the process with an X error)
    on the given connection, an Xlib Display*. */
void createWindowManagerAtoms (void* display);

/** Starts an X server (Xvfb) of this process's own with one screen of the given size, points
    $DISPLAY at it and leaves it running until the process exits, so that windows and screen grabs
    cannot be disturbed by other programs on a shared display. Call before anything connects to
    the X server. False if Xvfb cannot be started. */
bool startPrivateServer (int width, int height);

/** Starts a window manager (openbox) on $DISPLAY, as users have one, and waits until it manages
    the screen; it is stopped when the process exits, before a private server is. Call after
    startPrivateServer(). False if it cannot be started or never takes the screen. */
bool startWindowManager();

/** Opens this process's connection to $DISPLAY, kept open until exit (the server forgets its
    atoms when its last client goes), and creates the window-manager atoms. False without a
    display. */
bool connect();

/** A plain mapped top-level window of the given size at the screen's top left, as a host's
    editor frame; 0 without a connection. */
unsigned long createWindow (int width, int height);
void destroyWindow (unsigned long window);

/** A child window with its size and whether it is mapped and visible, as its parent sees them. */
struct ChildWindow
{
    unsigned long window = 0;
    int width = 0;
    int height = 0;
    bool isViewable = false;
};

/** The window's children, bottom to top, as seen through the given connection, an Xlib Display*
    (a host's own, for instance); empty when display is null. */
std::vector<ChildWindow> childrenOf (void* display, unsigned long window);

/** A picture of what the screen shows inside the window, children included, as 0xAARRGGBB
    pixels row by row (alpha always 0xff); empty when it cannot be read. */
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

Pixels grab (unsigned long window);

/** Sends everything queued to the server and waits until it has handled it. */
void sync();
} // namespace X11Screen
