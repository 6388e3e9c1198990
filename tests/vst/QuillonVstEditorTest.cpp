// The plug-in's editor inside a host's X11 window. Needs an X server (the tests run under Xvfb).

#include "tests/vst/MiniHost.h"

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

/** A top-level X window standing in for the host's editor frame. */
class HostWindow
{
public:
    HostWindow()
        : display (XOpenDisplay (nullptr))
    {
        XSetErrorHandler (ignoreXError);

        if (display == nullptr)
            return;

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 400, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    void* asParentPointer() const { return reinterpret_cast<void*> (static_cast<std::uintptr_t> (window)); }

    struct Child
    {
        int width;
        int height;
        bool isViewable;
    };

    std::vector<Child> children() const
    {
        XSync (display, False);
        ::Window root = 0, parent = 0;
        ::Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Child> found;

        if (XQueryTree (display, window, &root, &parent, &list, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes (display, list[i], &attributes) != 0)
                found.push_back ({attributes.width, attributes.height, attributes.map_state == IsViewable});
        }

        if (list != nullptr)
            XFree (list);

        return found;
    }

    Display* display;
    ::Window window = 0;
};

/** Gives the editor time to appear: the host's idle calls are JUCE's only message pump. */
void idleFor (PluginInstance& plugin, std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < end)
    {
        plugin.dispatch (effEditIdle);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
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
    EXPECT_GT (width, 100);
    EXPECT_GT (height, 100);
    std::cout << "[ editor   ] " << width << " x " << height << std::endl;

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, host.asParentPointer()), 1);
        idleFor (plugin, std::chrono::milliseconds (500));

        const auto children = host.children();
        ASSERT_EQ (children.size(), 1u);
        EXPECT_EQ (children[0].width, width);
        EXPECT_EQ (children[0].height, height);
        EXPECT_TRUE (children[0].isViewable);

        plugin.dispatch (effEditClose);
        idleFor (plugin, std::chrono::milliseconds (100));
        EXPECT_TRUE (host.children().empty());
    }
}

TEST_F (QuillonVstEditor, ClosingThePluginWithItsEditorOpenIsSafe)
{
    PluginInstance plugin (library);
    ASSERT_EQ (plugin.dispatch (effEditOpen, 0, 0, host.asParentPointer()), 1);
    idleFor (plugin, std::chrono::milliseconds (200));
    EXPECT_EQ (host.children().size(), 1u);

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
    idleFor (first, std::chrono::milliseconds (200));

    EXPECT_EQ (host.children().size(), 1u);
    EXPECT_EQ (secondHost.children().size(), 1u);

    first.dispatch (effEditClose);
    idleFor (second, std::chrono::milliseconds (100));
    EXPECT_TRUE (host.children().empty());
    EXPECT_EQ (secondHost.children().size(), 1u);
}
