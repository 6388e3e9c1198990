/*
 * Tests ImageButtonW off screen, feeding it mouse events with given modifier keys. Right and ctrl
 * clicks, dragged or not, must neither click nor toggle nor leave the button pressed, while left
 * and alt-left clicks count. AnsweredImageButton records each menu it launches instead of showing
 * it. A test can therefore read the random-lock menu, answer it by item id, or keep its onChosen
 * callback after the button is gone. ActionRecorder collects the action messages the button sends,
 * which arrive only once pending messages are dispatched.
 */
#include "editor/ImageButtonW.h"
#include "tests/editor/ControlFixtures.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlFixtures;
using namespace EditorTestSupport;

TEST (ImageButtonW, PopupClicksNeitherClickNorToggle)
{
    struct Case
    {
        juce::ModifierKeys modifiers;
        bool dragBeforeRelease;
    };

    // The last case shows that alt does not turn a right click into an ordinary one.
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
            // Stricter than the on-screen test: with no real pointer resting on the button, it
            // must be fully back to normal.
            EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
            // The random menu is off by default, so a popup click must not launch one either.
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

    // A dragged right click comes first. The left click after it must still count exactly once, so
    // the popup click must not leave state that swallows the next press.
    click (button, juce::ModifierKeys::rightButtonModifier, true);
    click (button, juce::ModifierKeys::leftButtonModifier);

    EXPECT_EQ (clicks, 1);
}

TEST (ImageButtonW, RandomLockMenuOpensOnlyWhenSwitchedOn)
{
    AnsweredImageButton button;
    EXPECT_FALSE (button.isRandomMenuEnabled());
    // With the menu switched off, openMenu yields no lines at all.
    EXPECT_TRUE (button.openMenu().empty());

    button.setRandomMenuEnabled (true);
    ActionRecorder recorder (button);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // While unlocked, the menu holds only item 4.
    EXPECT_EQ (button.openMenu(), std::vector<MenuLine> ({ item (4, "Lock Random", true) }));
    button.choose (4);
    EXPECT_TRUE (button.isRandomLocked());

    // Once locked, the menu grows to a header, an unlock item and two items that act on all
    // controls.
    const std::vector<MenuLine> whileLocked { header ("Randomizer"), item (5, "Unlock Random", true), separator(),
                                              item (6, "Lock All"), item (7, "Unlock All") };
    EXPECT_EQ (button.openMenu(), whileLocked);
    // Item 6 and the dismissal (0) change neither the lock nor the menu. Item 6 only sends
    // lockAll.
    button.choose (6);
    EXPECT_EQ (button.openMenu(), whileLocked);
    button.choose (0);
    EXPECT_EQ (button.openMenu(), whileLocked);
    button.choose (7);
    button.openMenu();
    // Only item 5 unlocks; item 7 before it just sends unLockAll.
    button.choose (5);
    EXPECT_FALSE (button.isRandomLocked());

    // Action messages are delivered later, so the recorder is read only after dispatching.
    dispatchPendingMessages();
    // Exactly the two messages from items 6 and 7 arrive, in the order they were chosen. Items 0,
    // 4 and 5 send none.
    EXPECT_EQ (recorder.messages, juce::StringArray ({ "lockAll", "unLockAll" }));
    // No menu choice ever counts as a click.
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
        // A copy of the callback outlives the button when the block ends.
        onChosen = button.launchedMenus.back().onChosen;
        onChosen (6);
        dispatchPendingMessages();
        heard = recorder.messages;
    }

    EXPECT_EQ (heard, juce::StringArray ("lockAll")); // the callback reaches a living button
    onChosen (6);                                     // and must not reach a destroyed one
    // Dispatching after the button and recorder are gone must deliver nothing to them; the test
    // passes if this runs without reaching freed objects.
    dispatchPendingMessages();
}
