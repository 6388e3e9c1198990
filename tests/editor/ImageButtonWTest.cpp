#include "editor/ImageButtonW.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/XTestDriver.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
/** A button whose menu is answered by the test instead of the user. */
class AnsweredImageButton : public ImageButtonW
{
public:
    struct LaunchedMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> onChosen;
    };

    std::vector<LaunchedMenu> launchedMenus;

    std::vector<MenuLine> openMenu()
    {
        click (*this, juce::ModifierKeys::rightButtonModifier);
        return launchedMenus.empty() ? std::vector<MenuLine>() : describeMenu (launchedMenus.back().menu);
    }

    void choose (int itemId) { launchedMenus.back().onChosen (itemId); }

protected:
    void launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen) override
    {
        launchedMenus.push_back ({ std::move (menu), std::move (onChosen) });
    }
};

juce::Image makeFace (juce::Colour colour)
{
    juce::Image face (juce::Image::ARGB, 60, 30, true);
    juce::Graphics (face).fillAll (colour);
    return face;
}

enum class Trigger
{
    onRelease,
    toggleOnPress
};

/** Sets the button up as the editor does for its push buttons (clicked on release) or its switches
    (toggled on press). */
void setUpAs (ImageButtonW& button, Trigger trigger)
{
    button.setVisible (true);
    button.setImages (false, true, true, makeFace (juce::Colours::grey), 1.0f, {}, makeFace (juce::Colours::grey), 1.0f, {},
                      makeFace (juce::Colours::white), 1.0f, {});
    button.setClickingTogglesState (trigger == Trigger::toggleOnPress);
    button.setTriggeredOnMouseDown (trigger == Trigger::toggleOnPress);
}

const char* nameOf (Trigger trigger)
{
    return trigger == Trigger::onRelease ? "push button" : "switch";
}
} // namespace

TEST (ImageButtonW, PopupClicksNeitherClickNorToggle)
{
    struct Case
    {
        juce::ModifierKeys modifiers;
        bool dragBeforeRelease;
    };

    const Case cases[] = {
        { juce::ModifierKeys::rightButtonModifier, false },
        { juce::ModifierKeys::rightButtonModifier, true },
        { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier, false },
        { juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier, true },
        { juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier, false },
    };

    for (const auto trigger : { Trigger::onRelease, Trigger::toggleOnPress })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (trigger) << ", modifiers " << c.modifiers.getRawFlags()
                                             << (c.dragBeforeRelease ? ", dragged" : ""));
            AnsweredImageButton button;
            setUpAs (button, trigger);
            int clicks = 0;
            button.onClick = [&] { ++clicks; };

            click (button, c.modifiers, c.dragBeforeRelease);

            EXPECT_EQ (clicks, 0);
            EXPECT_FALSE (button.getToggleState());
            EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
            EXPECT_TRUE (button.launchedMenus.empty());
        }
    }
}

TEST (ImageButtonW, PlainAndAltClicksAreOrdinaryClicks)
{
    const juce::ModifierKeys clicksThatCount[] = {
        juce::ModifierKeys::leftButtonModifier,
        juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier,
    };

    for (const auto trigger : { Trigger::onRelease, Trigger::toggleOnPress })
    {
        for (const auto modifiers : clicksThatCount)
        {
            SCOPED_TRACE (testing::Message() << nameOf (trigger) << ", modifiers " << modifiers.getRawFlags());
            ImageButtonW button;
            setUpAs (button, trigger);
            int clicks = 0;
            button.onClick = [&] { ++clicks; };

            click (button, modifiers);

            EXPECT_EQ (clicks, 1);
            EXPECT_EQ (button.getToggleState(), trigger == Trigger::toggleOnPress);
        }
    }
}

TEST (ImageButtonW, AnOrdinaryClickAfterAPopupClickStillWorks)
{
    ImageButtonW button;
    setUpAs (button, Trigger::onRelease);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    click (button, juce::ModifierKeys::rightButtonModifier, true);
    click (button, juce::ModifierKeys::leftButtonModifier);

    EXPECT_EQ (clicks, 1);
}

TEST (ImageButtonW, RandomLockMenuOpensOnlyWhenSwitchedOn)
{
    AnsweredImageButton button;
    EXPECT_FALSE (button.isRandomMenuEnabled());
    EXPECT_TRUE (button.openMenu().empty());

    button.setRandomMenuEnabled (true);
    ActionRecorder recorder (button);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    EXPECT_EQ (button.openMenu(), std::vector<MenuLine> ({ item (4, "Lock Random", true) }));
    button.choose (4);
    EXPECT_TRUE (button.isRandomLocked());

    const std::vector<MenuLine> whileLocked { header ("Randomizer"), item (5, "Unlock Random", true), separator(),
                                              item (6, "Lock All"), item (7, "Unlock All") };
    EXPECT_EQ (button.openMenu(), whileLocked);
    button.choose (6);
    EXPECT_EQ (button.openMenu(), whileLocked);
    button.choose (0);
    EXPECT_EQ (button.openMenu(), whileLocked);
    button.choose (7);
    button.openMenu();
    button.choose (5);
    EXPECT_FALSE (button.isRandomLocked());

    dispatchPendingMessages();
    EXPECT_EQ (recorder.messages, juce::StringArray ({ "lockAll", "unLockAll" }));
    EXPECT_EQ (clicks, 0);
}

TEST (ImageButtonW, MenuAnsweredAfterTheButtonIsGoneIsIgnored)
{
    std::function<void (int)> onChosen;
    juce::StringArray heard;

    {
        AnsweredImageButton button;
        button.setRandomMenuEnabled (true);
        ActionRecorder recorder (button);
        button.openMenu();
        ASSERT_EQ (button.launchedMenus.size(), 1u);
        onChosen = button.launchedMenus.back().onChosen;
        onChosen (6);
        dispatchPendingMessages();
        heard = recorder.messages;
    }

    EXPECT_EQ (heard, juce::StringArray ("lockAll")); // the callback reaches a living button
    onChosen (6);                                     // and must not reach a destroyed one
    dispatchPendingMessages();
}

//==============================================================================
namespace
{
/** A real top-level window on the test's X display with one button in it. */
class ButtonWindow : public juce::Component
{
public:
    explicit ButtonWindow (Trigger trigger)
    {
        setUpAs (button, trigger);
        button.onClick = [this] { ++clicks; };
        button.addMouseListener (&releaseCounter, false);
        addAndMakeVisible (button);
        button.setBounds (70, 45, 60, 30);

        setOpaque (true);
        setBounds (200, 150, 200, 120);
        addToDesktop (0);
        setVisible (true);
    }

    ~ButtonWindow() override { button.removeMouseListener (&releaseCounter); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    juce::Point<int> buttonCentreOnScreen() const { return button.getScreenBounds().getCentre(); }

    struct ReleaseCounter : juce::MouseListener
    {
        void mouseUp (const juce::MouseEvent&) override { ++releases; }
        int releases = 0;
    };

    ImageButtonW button;
    ReleaseCounter releaseCounter;
    int clicks = 0;

    int getReleases() const { return releaseCounter.releases; }
};

bool anyTestOfSuiteWillRun (const char* suiteName)
{
    const auto& unitTest = *testing::UnitTest::GetInstance();

    for (int i = 0; i < unitTest.total_test_suite_count(); ++i)
    {
        const auto& suite = *unitTest.GetTestSuite (i);

        if (juce::String (suite.name()) == suiteName)
            for (int j = 0; j < suite.total_test_count(); ++j)
                if (suite.GetTestInfo (j)->should_run())
                    return true;
    }

    return false;
}

// Runs before the first test, because JUCE settles on a display and reads the window-manager
// atoms when it first talks to the X server, which any test of this executable may cause. The
// real clicks get an X server of their own: on the shared one, tests running in parallel could
// move the pointer or put a window under it.
struct DisplayForThisProcess : testing::Environment
{
    void SetUp() override
    {
        if (anyTestOfSuiteWillRun ("ImageButtonWOnScreen"))
            XTestDriver::startPrivateDisplay();
        else
            XTestDriver::connect();
    }
};

[[maybe_unused]] auto* const displayForThisProcess = testing::AddGlobalTestEnvironment (new DisplayForThisProcess);

class ImageButtonWOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! XTestDriver::isOnPrivateDisplay())
            GTEST_FAIL() << "needs Xvfb with the XTest extension to start a display of its own";
    }

    /** Points at the button and waits until JUCE has seen the pointer arrive there. */
    void pointAtButton (ButtonWindow& window)
    {
        ASSERT_TRUE (dispatchUntil ([&] { return window.isShowing() && window.getPeer() != nullptr; }));
        const auto centre = window.buttonCentreOnScreen();
        XTestDriver::moveMouseTo (centre.x, centre.y);
        ASSERT_TRUE (dispatchUntil ([&] { return window.button.isMouseOver (true); }))
            << "the pointer never reached the button";
    }

    /** Presses, optionally moves by one pixel, and releases, with the keys held throughout. */
    void realClick (ButtonWindow& window, XTestDriver::Button mouseButton, std::vector<XTestDriver::Key> keys, bool moveBeforeRelease)
    {
        const auto releasesBefore = window.getReleases();
        const auto centre = window.buttonCentreOnScreen();

        for (auto key : keys)
            XTestDriver::pressKey (key);

        XTestDriver::pressButton (mouseButton);
        dispatchPendingMessages();

        if (moveBeforeRelease)
        {
            XTestDriver::moveMouseTo (centre.x + 1, centre.y);
            dispatchPendingMessages();
        }

        XTestDriver::releaseButton (mouseButton);

        for (auto key : keys)
            XTestDriver::releaseKey (key);

        EXPECT_TRUE (dispatchUntil ([&] { return window.getReleases() > releasesBefore; })) << "the release never arrived";
        dispatchPendingMessages();
    }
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

    for (const auto trigger : { Trigger::onRelease, Trigger::toggleOnPress })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << nameOf (trigger) << ", " << c.name);
            ButtonWindow window (trigger);
            pointAtButton (window);

            realClick (window, c.mouseButton, c.keys, c.moveBeforeRelease);

            EXPECT_EQ (window.clicks, 0);
            EXPECT_FALSE (window.button.getToggleState());
            EXPECT_NE (window.button.getState(), juce::Button::buttonDown);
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
            ButtonWindow window (trigger);
            pointAtButton (window);

            std::vector<XTestDriver::Key> keys;
            if (withAlt)
                keys.push_back (XTestDriver::Key::alt);

            realClick (window, XTestDriver::Button::left, keys, false);

            EXPECT_EQ (window.clicks, 1);
            EXPECT_EQ (window.button.getToggleState(), trigger == Trigger::toggleOnPress);
        }
    }
}
