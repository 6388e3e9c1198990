/*
 * On-screen tests drive a real ImageButtonW in its own window with synthetic XTest pointer and key
 * events. They check which real clicks count, that the random-lock menu appears and can be chosen,
 * and that a menu outliving its button does no harm. ShownButton builds the button the way the
 * editor does, counts its onClick calls and shows it in a ControlWindow. Every case builds a fresh
 * ShownButton, so a press, toggle or hover from one case cannot carry into the next.
 */
#include "tests/editor/ControlFixtures.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlFixtures;
using namespace EditorTestSupport;

namespace
{
class ImageButtonWOnScreen : public OnScreen
{
protected:
    /** A button as the editor sets one up, in a window of its own. */
    struct ShownButton
    {
        // The onClick lambda captures this, so it bumps the clicks counter of this very
        // ShownButton.
        explicit ShownButton (Trigger trigger)
        {
            setUpAs (button, trigger);
            button.onClick = [this] { ++clicks; };
        }

        ImageButtonW button;
        // The window is built from the button, so the button must be declared first. Members are
        // destroyed in reverse, which takes the window down before the button.
        ControlWindow window { button, { 70, 45, 60, 30 } };
        int clicks = 0;
    };
};
} // namespace

TEST_F (ImageButtonWOnScreen, RealRightAndCtrlClicksNeverClickTheButton)
{
    struct Case
    {
        const char* name;
        XTestDriver::Button mouseButton;
        std::vector<XTestDriver::Key> keys;
        bool moveBeforeRelease;
    };

    const Case cases[] = {
        { "right click", XTestDriver::Button::right, {}, false },
        { "right press, move, release", XTestDriver::Button::right, {}, true },
        { "ctrl click", XTestDriver::Button::left, { XTestDriver::Key::control }, false },
        { "ctrl press, move, release", XTestDriver::Button::left, { XTestDriver::Key::control }, true },
    };

    // The toggle-on-press trigger could change state on the press alone, so both triggers are
    // tried against every case.
    for (const auto trigger : { Trigger::onRelease, Trigger::toggleOnPress })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (trigger) << ", " << c.name);
            ShownButton shown (trigger);
            pointAt (shown.button);

            // moveBeforeRelease covers a press that moves off before it is released.
            realClick (shown.button, c.mouseButton, c.keys, c.moveBeforeRelease);

            EXPECT_EQ (shown.clicks, 0);
            EXPECT_FALSE (shown.button.getToggleState());
            // After a real click the pointer still rests on the button, so it may be in the over
            // state. The test only requires that it is not left held down.
            EXPECT_NE (shown.button.getState(), juce::Button::buttonDown);
        }
    }
}

TEST_F (ImageButtonWOnScreen, RealLeftAndAltClicksClickTheButton)
{
    for (const auto trigger : { Trigger::onRelease, Trigger::toggleOnPress })
    {
        for (const auto withAlt : { false, true })
        {
            SCOPED_TRACE (testing::Message() << nameOf (trigger) << (withAlt ? ", alt click" : ", left click"));
            ShownButton shown (trigger);
            pointAt (shown.button);

            // Alt is added only for the alt case; the plain case presses no key.
            std::vector<XTestDriver::Key> keys;
            if (withAlt)
                keys.push_back (XTestDriver::Key::alt);

            realClick (shown.button, XTestDriver::Button::left, keys, false);

            EXPECT_EQ (shown.clicks, 1);
            // Only the toggle-on-press trigger leaves the button toggled on after its one click.
            EXPECT_EQ (shown.button.getToggleState(), trigger == Trigger::toggleOnPress);
        }
    }
}

TEST_F (ImageButtonWOnScreen, RealRandomLockMenuIsShownAndAnswered)
{
    ShownButton shown (Trigger::onRelease);
    // Without this, a right click opens no menu at all.
    shown.button.setRandomMenuEnabled (true);
    pointAt (shown.button);

    realClick (shown.button, XTestDriver::Button::right, {}, false);
    auto* menuWindow = waitForMenuWindow (shown.window);
    // waitForMenuWindow gives null when no menu came up in time, and the rest of the test needs
    // one.
    ASSERT_NE (menuWindow, nullptr) << "no menu appeared";

    chooseMenuItemAt (menuWindow->getScreenBounds().getCentre()); // its only item, "Lock Random"

    // The menu answers through the message loop, so the test keeps dispatching until the lock
    // shows or dispatchUntil gives up.
    EXPECT_TRUE (dispatchUntil ([&] { return shown.button.isRandomLocked(); })) << "choosing the item did not lock";
    // Choosing a menu item must not count as a click of the button.
    EXPECT_EQ (shown.clicks, 0);
}

TEST_F (ImageButtonWOnScreen, MenuLeftOpenByADestroyedButtonChoosesNothing)
{
    // Held in a unique_ptr so the button and its window can be destroyed while the menu stays
    // open.
    auto shown = std::make_unique<ShownButton> (Trigger::onRelease);
    shown->button.setRandomMenuEnabled (true);
    pointAt (shown->button);

    realClick (shown->button, XTestDriver::Button::right, {}, false);
    auto* menuWindow = waitForMenuWindow (shown->window);
    ASSERT_NE (menuWindow, nullptr) << "no menu appeared";
    // The position is read while the button still lives.
    const auto itemPosition = menuWindow->getScreenBounds().getCentre();

    // The editor closes the menus when it goes; a button on its own leaves its menu open.
    shown.reset();
    chooseMenuItemAt (itemPosition);

    // The test passes when choosing the item closes the menu, leaving no desktop components, and
    // the dead button is never reached.
    EXPECT_TRUE (dispatchUntil ([] { return juce::Desktop::getInstance().getNumComponents() == 0; }))
        << "the menu did not close when its item was chosen";
}
