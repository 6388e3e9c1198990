// The plug-in's editor inside a host's X11 window. Needs an X server (the tests run under Xvfb).

#include "tests/vst/MiniHost.h"
#include "tools/x11/X11Screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Last: Xlib defines macros (None, Bool, Status) that clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
/** Hosts install their own X error handler (every toolkit does); Xlib's default one ends the
    process. Without a window manager some of JUCE's window properties name atoms that do not
    exist, which a host's handler ignores; so does this one, counting them. */
int ignoredXErrors = 0;

int ignoreXError (Display*, XErrorEvent*)
{
    ++ignoredXErrors;
    return 0;
}

/** The host's own connection to the X server, open for the whole run as a host's is. Without
    it the server would reset whenever the plug-in's connection closes with the last instance,
    refusing connections for a moment, which no real session does. */
class HostXConnection : public testing::Environment
{
public:
    void SetUp() override
    {
        XSetErrorHandler (ignoreXError);

        // A server that is resetting after another test process left refuses briefly.
        for (int attempt = 0; attempt < 50 && display == nullptr; ++attempt)
        {
            if (attempt > 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (100));

            display = XOpenDisplay (nullptr);
        }
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);

        display = nullptr;
    }

    static inline Display* display = nullptr;
};

[[maybe_unused]] testing::Environment* const hostXConnection = testing::AddGlobalTestEnvironment (new HostXConnection);

/** A top-level X window standing in for the host's editor frame. */
class HostWindow
{
public:
    HostWindow()
        : display (HostXConnection::display)
    {
        if (display == nullptr)
            return;

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 400, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display != nullptr)
            XDestroyWindow (display, window);
    }

    void* asParentPointer() const { return reinterpret_cast<void*> (static_cast<std::uintptr_t> (window)); }

    using Child = X11Screen::ChildWindow;

    std::vector<Child> children() const { return X11Screen::childrenOf (display, window); }

    /** True when the child shows more than one colour, that is, something has been painted. */
    bool isPainted (const Child& child) const
    {
        XImage* image = XGetImage (display, child.window, 0, 0, static_cast<unsigned int> (child.width),
                                   static_cast<unsigned int> (child.height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;

        const auto first = XGetPixel (image, 0, 0);
        bool varies = false;

        for (int y = 0; y < child.height && ! varies; y += 3)
            for (int x = 0; x < child.width && ! varies; x += 3)
                varies = XGetPixel (image, x, y) != first;

        XDestroyImage (image);
        return varies;
    }

    Display* display;
    ::Window window = 0;
};

/** Sends the host's idle calls, JUCE's only message pump while an editor is open, until the
    condition holds or five seconds have passed; answers whether it held. */
template <typename Condition>
bool idleUntil (PluginInstance& plugin, Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        plugin.dispatch (effEditIdle);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return true;
}

class QuillonVstEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (library.isLoaded()) << dlerror();
        ASSERT_NE (host.display, nullptr) << "no X display; run under xvfb-run";
    }

    void TearDown() override
    {
        if (ignoredXErrors > 0)
            std::cout << "[ x11      ] " << ignoredXErrors << " X errors ignored so far" << std::endl;
    }

    PluginLibrary library;
    HostWindow host;
};
} // namespace

TEST_F (QuillonVstEditor, OpensAndClosesInsideTheHostWindow)
{
    PluginInstance plugin (library);
    plugin.start (48000.0f, 512);

    ERect* rect = nullptr;
    ASSERT_NE (plugin.dispatch (effEditGetRect, 0, 0, &rect), 0);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->top, 0);
    EXPECT_EQ (rect->left, 0);
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    EXPECT_EQ (width, 900);
    EXPECT_EQ (height, 257);

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, host.asParentPointer()), 1);
        ASSERT_TRUE (idleUntil (plugin, [&] { return host.children().size() == 1 && host.children()[0].isViewable; }));

        const auto child = host.children()[0];
        EXPECT_EQ (child.width, width);
        EXPECT_EQ (child.height, height);
        EXPECT_TRUE (idleUntil (plugin, [&] { return host.isPainted (child); })) << "the editor never painted";

        plugin.dispatch (effEditClose);
        EXPECT_TRUE (idleUntil (plugin, [&] { return host.children().empty(); }));
    }
}

TEST_F (QuillonVstEditor, ClosingThePluginWithItsEditorOpenIsSafe)
{
    PluginInstance plugin (library);
    ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, host.asParentPointer()), 1);
    EXPECT_TRUE (idleUntil (plugin, [&] { return host.children().size() == 1; }));

    EXPECT_EQ (plugin.close(), 1);
    EXPECT_TRUE (host.children().empty());
}

TEST_F (QuillonVstEditor, RefusesAMissingParentWindow)
{
    PluginInstance plugin (library);
    EXPECT_EQ (plugin.dispatch (effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ (plugin.dispatch (effEditGetRect, 0, 0, nullptr), 0);
    plugin.dispatch (effEditClose);
    plugin.dispatch (effEditIdle);
}

TEST_F (QuillonVstEditor, TwoInstancesHaveAnEditorEach)
{
    HostWindow secondHost;
    PluginInstance first (library);
    PluginInstance second (library);

    ASSERT_EQ (first.dispatch (effEditOpen, 0, 0, host.asParentPointer()), 1);
    ASSERT_EQ (second.dispatch (effEditOpen, 0, 0, secondHost.asParentPointer()), 1);
    EXPECT_TRUE (idleUntil (first, [&] { return host.children().size() == 1 && secondHost.children().size() == 1; }));

    first.dispatch (effEditClose);
    EXPECT_TRUE (idleUntil (second, [&] { return host.children().empty(); }));
    EXPECT_EQ (secondHost.children().size(), 1u);
}
