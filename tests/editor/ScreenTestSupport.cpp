/*
 * Supports the tests that use real windows and real input on an X display. Before any test runs, a
 * global test environment checks which suites will run and connects to the X server or starts a
 * private display, with or without a window manager. ControlWindow puts a single control in a
 * top-level desktop window, and saveScreenshot writes a component's picture to disk. The OnScreen
 * fixture drives the pointer, buttons and keys through XTestDriver. After each step it dispatches
 * messages until JUCE has seen the result, so the tests never rely on fixed delays.
 */
#include "tests/editor/ScreenTestSupport.h"

#include "tests/editor/EditorTestSupport.h"

using namespace EditorTestSupport;

namespace
{
// Returns true at the first test, in a suite whose name ends with suffix, that the command-line
// filters leave to run.
bool anyTestWillRunOfSuitesEndingIn (const char* suffix)
{
    const auto& unitTest = *testing::UnitTest::GetInstance();

    for (int i = 0; i < unitTest.total_test_suite_count(); ++i)
    {
        const auto& suite = *unitTest.GetTestSuite (i);

        if (juce::String (suite.name()).endsWith (suffix))
            for (int j = 0; j < suite.total_test_count(); ++j)
                if (suite.GetTestInfo (j)->should_run())
                    return true;
    }

    return false;
}

// Runs before the first test, because JUCE settles on a display and reads the window-manager
// atoms when it first talks to the X server, which any test of this executable may cause. Real
// input gets an X server of its own: on the shared one, tests running in parallel could move the
// pointer or put a window under it. The window manager, once started, stays for the process, so
// suites that need one live in an executable of their own.
struct DisplayForThisProcess : testing::Environment
{
    void SetUp() override
    {
        // Checked first, so that when both kinds of suite would run, the process gets the display
        // that also has a window manager.
        if (anyTestWillRunOfSuitesEndingIn ("UnderAWindowManager"))
            XTestDriver::startPrivateDisplayWithWindowManager();
        else if (anyTestWillRunOfSuitesEndingIn ("OnScreen"))
            XTestDriver::startPrivateDisplay();
        else
            XTestDriver::connect();
    }
};

// Registered during static initialisation, so it is in place before the tests run; gtest owns the
// environment, and the pointer is kept only so that the call is made.
[[maybe_unused]] auto* const displayForThisProcess = testing::AddGlobalTestEnvironment (new DisplayForThisProcess);

// Counts the mouse-up events that reach the control; realClick waits on this count.
struct ReleaseCounter : juce::MouseListener
{
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    int releases = 0;
};
} // namespace

// The control keeps its bounds inside the window, which adds a margin of 70 on the right and 45 at
// the bottom. The window is a bare desktop window with no title bar, because its style flags are
// 0.
ControlWindow::ControlWindow (juce::Component& controlToShow, juce::Rectangle<int> controlBounds)
    : control (controlToShow)
{
    addAndMakeVisible (control);
    control.setBounds (controlBounds);

    // Opaque, because paint fills every pixel.
    setOpaque (true);
    setBounds (200, 150, controlBounds.getRight() + 70, controlBounds.getBottom() + 45);
    addToDesktop (0);
    setVisible (true);
}

// Detaches the control, which is not owned and outlives the window.
ControlWindow::~ControlWindow()
{
    removeChildComponent (&control);
}

void ControlWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

juce::Image saveScreenshot (juce::Component& component, const juce::String& name)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("screenshots");
    const auto file = folder.getChildFile (name + ".png");
    juce::PNGImageFormat png;
    bool written = false;

    // JUCE's deleteFile also succeeds when the file is absent. The old file is deleted first
    // because a file output stream on an existing file appends to it.
    if (folder.createDirectory().wasOk() && file.deleteFile())
        if (auto stream = file.createOutputStream())
            written = png.writeImageToStream (image, *stream);

    // A failed write fails the test without stopping it; the image is returned either way.
    EXPECT_TRUE (written) << "could not write " << file.getFullPathName();
    return image;
}

void OnScreen::SetUp()
{
    // A fatal failure in SetUp stops gtest from running the test body.
    if (! XTestDriver::isOnPrivateDisplay())
        GTEST_FAIL() << "needs Xvfb with the XTest extension to start a display of its own";
}

void UnderAWindowManager::SetUp()
{
    if (! XTestDriver::isUnderWindowManager())
        GTEST_FAIL() << "needs Xvfb with the XTest extension and openbox to start a display of its own with a window manager";
}

juce::Point<int> OnScreen::screenPointOf (juce::Component& control, std::optional<juce::Point<int>> where)
{
    // A point given in the control's own coordinates is mapped to the screen; without one, the
    // control's centre is used.
    return where.has_value() ? control.localPointToGlobal (*where) : control.getScreenBounds().getCentre();
}

void OnScreen::pointAt (juce::Component& control, std::optional<juce::Point<int>> where)
{
    // Screen coordinates only mean something once the control is on a desktop window.
    ASSERT_TRUE (dispatchUntil ([&] { return control.isShowing() && control.getPeer() != nullptr; }));
    const auto target = screenPointOf (control, where);
    XTestDriver::moveMouseTo (target.x, target.y);
    ASSERT_TRUE (dispatchUntil ([&] { return control.isMouseOver (true); })) << "the pointer never reached the control";
}

void OnScreen::realClick (juce::Component& control, XTestDriver::Button button, std::vector<XTestDriver::Key> keys,
                          bool moveBeforeRelease, std::optional<juce::Point<int>> where)
{
    ReleaseCounter counter;
    // false: only the control's own mouse events are counted, not those of its children.
    control.addMouseListener (&counter, false);
    const auto target = screenPointOf (control, where);

    // Keys are pressed before the button, so the click carries the modifiers.
    for (auto key : keys)
        XTestDriver::pressKey (key);

    XTestDriver::pressButton (button);
    // Lets JUCE take the press on its own before any move or release.
    dispatchPendingMessages();

    if (moveBeforeRelease)
    {
        // One pixel to the right turns the click into a small drag.
        XTestDriver::moveMouseTo (target.x + 1, target.y);
        dispatchPendingMessages();
    }

    XTestDriver::releaseButton (button);

    for (auto key : keys)
        XTestDriver::releaseKey (key);

    // Then dispatches once more, so that whatever the release handler posted runs before the
    // caller goes on.
    EXPECT_TRUE (dispatchUntil ([&] { return counter.releases > 0; })) << "the release never arrived";
    dispatchPendingMessages();
    // Removed before the local counter goes out of scope.
    control.removeMouseListener (&counter);
}

juce::Component* OnScreen::waitForMenuWindow (const juce::Component& besides)
{
    juce::Component* menuWindow = nullptr;

    dispatchUntil ([&] {
        auto& desktop = juce::Desktop::getInstance();

        // If more than one window qualifies, the last one in the desktop's order is kept.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != &besides && window->isShowing())
                menuWindow = window;

        return menuWindow != nullptr;
    });

    // Null if dispatchUntil ran out of time with no other window showing.
    return menuWindow;
}

void OnScreen::chooseMenuItemAt (juce::Point<int> screenPoint)
{
    XTestDriver::moveMouseTo (screenPoint.x, screenPoint.y);

    // JUCE's menus ignore releases in their first 250 ms, so that the release of the click that
    // opened them chooses nothing.
    keepDispatchingFor (300);
    XTestDriver::pressButton (XTestDriver::Button::left);
    // The release is held back until JUCE has seen the button go down, so the press and the
    // release reach the menu as two separate events.
    EXPECT_TRUE (dispatchUntil ([] { return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }));
    XTestDriver::releaseButton (XTestDriver::Button::left);
    dispatchPendingMessages();
}
