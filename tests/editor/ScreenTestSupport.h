#pragma once

#include "tests/editor/XTestDriver.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <vector>

/** A real top-level window showing one control, on the X display of the running test. */
class ControlWindow : public juce::Component
{
public:
    /** Shows the control (not owned; it must outlive the window) at the bounds given. */
    ControlWindow (juce::Component& control, juce::Rectangle<int> controlBounds);
    ~ControlWindow() override;

    void paint (juce::Graphics& g) override;

private:
    juce::Component& control;
};

/** Draws component as it would appear on screen, writes the picture as <name>.png into the
    "screenshots" folder beside the test executable, for people to look at, and returns it. */
juce::Image saveScreenshot (juce::Component& component, const juce::String& name);

/** Base of the fixtures for tests with real windows and real input. Every test suite whose name
    ends in "OnScreen" runs on an X server of its process's own (see ScreenTestSupport.cpp). */
class OnScreen : public testing::Test
{
protected:
    void SetUp() override;

    /** Moves the pointer onto the control's centre, or onto a point in the control's own pixels,
        and waits until JUCE has seen it arrive. */
    void pointAt (juce::Component& control, std::optional<juce::Point<int>> where = {});

    /** Presses, optionally moves by one pixel, and releases on the control (at its centre or at a
        point in its own pixels), with the keys held throughout, and waits until the control has
        had the release. */
    void realClick (juce::Component& control, XTestDriver::Button button, std::vector<XTestDriver::Key> keys,
                    bool moveBeforeRelease, std::optional<juce::Point<int>> where = {});

    /** The first showing desktop window other than the one given (a popup menu), or null if none
        appears in time. */
    juce::Component* waitForMenuWindow (const juce::Component& besides);

    /** Clicks on a menu item at this screen point, after the time JUCE's menus ignore clicks. */
    void chooseMenuItemAt (juce::Point<int> screenPoint);

private:
    static juce::Point<int> screenPointOf (juce::Component& control, std::optional<juce::Point<int>> where);
};

/** Base of the fixtures for tests that need what users have and a bare X server lacks: a window
    manager that maps, places and focuses windows in its own time. Every test suite whose name ends
    in "UnderAWindowManager" runs on an X server of its process's own with openbox running on it;
    keep such suites in an executable of their own, since the window manager stays for the process. */
class UnderAWindowManager : public OnScreen
{
protected:
    void SetUp() override;
};
