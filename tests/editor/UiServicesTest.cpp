/*
 * Tests UiServices' dialogs, menu and trash against a live message loop. The dialog and menu calls
 * return at once and answer later through a callback, so each test finds the modal window, clicks
 * or dismisses it, and then dispatches messages until the answer comes. The trash test runs under
 * a temporary home folder.
 */
#include "editor/UiServices.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <optional>

using namespace EditorTestSupport;

TEST (UiServices, QuestionIsAnsweredAfterItsButtonIsClicked)
{
    // Each button text is paired with the answer its click must produce.
    const std::pair<const char*, bool> cases[] = { { "OK", true }, { "Cancel", false } };

    for (const auto& [buttonText, expectedAnswer] : cases)
    {
        SCOPED_TRACE (buttonText);
        UiServices services;
        std::optional<bool> answer;
        // A null parent and a callback that only records the answer, so the test can see when it
        // arrives.
        services.askOkCancel (juce::MessageBoxIconType::QuestionIcon, "Delete Preset", "Are you sure you want to delete Pad?",
                              nullptr, [&answer] (bool isOk) { answer = isOk; });

        auto* box = waitForModalComponent<juce::AlertWindow>();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Delete Preset");
        EXPECT_FALSE (answer.has_value()); // nothing waits for the user

        auto* button = findButton (*box, buttonText);
        ASSERT_NE (button, nullptr);
        button->triggerClick();

        // The answer is delivered through the message loop after the click, not during it.
        ASSERT_TRUE (dispatchUntil ([&answer] { return answer.has_value(); }));
        EXPECT_EQ (*answer, expectedAnswer);
        // Answering must also remove the box as the modal component.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST (UiServices, ErrorShowsAWarningThatOkCloses)
{
    UiServices services;
    services.showError ("Problem saving preset", "The disk is full", nullptr);

    auto* box = waitForModalComponent<juce::AlertWindow>();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Problem saving preset");
    // A single button, unlike the two-button question.
    EXPECT_EQ (box->getNumButtons(), 1);

    auto* ok = findButton (*box, "OK");
    ASSERT_NE (ok, nullptr);
    ok->triggerClick();
    EXPECT_TRUE (dispatchUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

TEST (UiServices, DismissedMenuAnswersZeroLater)
{
    UiServices services;
    juce::PopupMenu menu;
    menu.addItem (10, "Web page");
    menu.addItem (205, "About");

    std::optional<int> chosen;
    services.showMenu (menu, nullptr, [&chosen] (int itemId) { chosen = itemId; });
    EXPECT_FALSE (chosen.has_value());

    // Dismissing without a choice still answers, with item id 0, after messages are dispatched.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (dispatchUntil ([&chosen] { return chosen.has_value(); }));
    EXPECT_EQ (*chosen, 0);
}

TEST (UiServices, TrashIsTheUsersOwnEvenOnAFreshAccount)
{
    // The home folder is replaced, so the trash below is created under it and not in the real
    // account.
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("Pad.tnp");
    ASSERT_TRUE (file.replaceWithText ("preset"));

    UiServices services;
    const auto result = services.moveToTrash (file);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_FALSE (file.exists());
    // The freedesktop trash layout: the file moves into files/ and a matching .trashinfo record
    // goes into info/.
    EXPECT_TRUE (home.getFolder().getChildFile (".local/share/Trash/files/Pad.tnp").existsAsFile());
    EXPECT_TRUE (home.getFolder().getChildFile (".local/share/Trash/info/Pad.tnp.trashinfo").existsAsFile());
}
