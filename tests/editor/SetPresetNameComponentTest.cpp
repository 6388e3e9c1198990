/*
 * Tests the preset-name panel through its visible controls: the Save and Cancel buttons, the name
 * field and the problem line found between them. The fixture finds these controls once, and each
 * test sets text, presses keys or clicks. The tests then check Save's enabled state, the problem
 * line and the action messages the panel broadcasts. They cover which names can be confirmed, how
 * the check follows typing, that every confirmation made before delivery reads the newest
 * confirmed name, and how Cancel and Escape behave. A separate test checks that the buttons keep
 * their look-and-feel until they are deleted.
 */
#include "editor/SetPresetNameComponent.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <typeinfo>

using namespace EditorTestSupport;

namespace
{
/** The panel, with its controls found the way a user sees them: by caption and position. */
class SetPresetNameComponentTest : public testing::Test
{
protected:
    // Controls are found as a user would see them: buttons by caption, the single text field, and
    // the label lying vertically between the field and Save. If several labels fit, the last one
    // found is kept.
    void SetUp() override
    {
        saveButton = findButton (panel, "Save");
        cancelButton = findButton (panel, "Cancel");
        const auto editors = findChildren<juce::TextEditor> (panel);
        // A fatal failure here skips the test body, so every test can rely on these pointers not
        // being null.
        ASSERT_TRUE (saveButton != nullptr && cancelButton != nullptr && editors.size() == 1);
        nameEditor = editors.front();

        for (auto* label : findChildren<juce::Label> (panel))
            if (label->getY() >= nameEditor->getBottom() && label->getBottom() <= saveButton->getY())
                problemLine = label;

        ASSERT_NE (problemLine, nullptr) << "no line between the name field and the buttons";
    }

    // Sends the key straight to the field, with no focus and no real key event needed.
    void pressReturn() { nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }
    void pressEscape() { nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }

    SetPresetNameComponent panel;
    // Declared after the panel, so the recorder attaches to a panel that has already been built.
    ActionRecorder heard { panel };
    juce::Button* saveButton = nullptr;
    juce::Button* cancelButton = nullptr;
    juce::TextEditor* nameEditor = nullptr;
    juce::Label* problemLine = nullptr;
};
} // namespace

TEST_F (SetPresetNameComponentTest, OnlyUsableNamesCanBeConfirmed)
{
    struct Case
    {
        const char* description;
        juce::String name;
        bool isUsable;
    };

    // Whitespace-only and untrimmed names count as usable. Empty names, path separators, control
    // characters and names that are only "." or ".." do not. The escape case is split into two
    // literals because "\x1bb" would be read as a single hex escape.
    const Case cases[] = {
        { "a plain name", "01 Default", true },
        { "spaces only", "   ", true },
        { "untrimmed", " Wide ", true },
        { "dots inside a name", "v1.2...", true },
        { "non-ASCII letters", juce::String (juce::CharPointer_UTF8 ("Ch\xc5\x93ur \xc3\xa9t\xc3\xa9")), true },
        { "empty", "", false },
        { "a slash", "a/b", false },
        { "a climb out of the folder", "../x", false },
        { "a backslash", "a\\b", false },
        { "a tab", "a\tb", false },
        { "an escape character", "a\x1b"
                                 "b",
          false },
        { "DEL", "a" + juce::String::charToString (0x7f), false },
        { "one dot", ".", false },
        { "two dots", "..", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Each case starts from a confirmed "Earlier", so an unusable name can be shown to leave
        // it in place; the messages from that confirmation are then cleared.
        panel.setText ("Earlier");
        pressReturn();
        dispatchPendingMessages();
        heard.messages.clear();

        panel.setText (c.name);
        // At once, not only once the field's change notification has arrived.
        EXPECT_EQ (saveButton->isEnabled(), c.isUsable);
        EXPECT_EQ (problemLine->getText().isEmpty(), c.isUsable);

        // Return and Save both confirm. A usable name therefore gives two messages, and an
        // unusable one gives none.
        pressReturn();
        saveButton->triggerClick();
        dispatchPendingMessages();

        EXPECT_EQ (saveButton->isEnabled(), c.isUsable);
        EXPECT_EQ (problemLine->getText().isEmpty(), c.isUsable) << problemLine->getText();
        const auto expectedMessages = c.isUsable ? juce::StringArray ("SavePresetButtonClicked", "SavePresetButtonClicked")
                                                 : juce::StringArray();
        EXPECT_EQ (heard.messages, expectedMessages) << heard.messages.joinIntoString (", ");

        EXPECT_EQ (panel.getPresetName(), c.isUsable ? c.name : "Earlier");
    }
}

TEST_F (SetPresetNameComponentTest, TypingAppliesTheSaveRuleAsTheTextChanges)
{
    panel.setText ("Chorus");
    dispatchPendingMessages(); // JUCE puts the text set back once more, as a message
    ASSERT_TRUE (saveButton->isEnabled());

    // The field now holds "Chorus/".
    nameEditor->insertTextAtCaret ("/");
    dispatchPendingMessages();
    EXPECT_FALSE (saveButton->isEnabled());
    EXPECT_EQ (problemLine->getText(), "A preset name cannot contain / or \\");

    nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    dispatchPendingMessages();
    EXPECT_TRUE (saveButton->isEnabled());
    EXPECT_TRUE (problemLine->getText().isEmpty());

    // Clearing every character leaves an empty name, which has its own message on the problem
    // line.
    nameEditor->selectAll();
    nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    dispatchPendingMessages();
    EXPECT_FALSE (saveButton->isEnabled());
    EXPECT_EQ (problemLine->getText(), "A preset name cannot be empty");
}

TEST_F (SetPresetNameComponentTest, StartsEmptyWithSaveDisabled)
{
    EXPECT_TRUE (nameEditor->isEmpty());
    // Cancel stays usable even while nothing can be saved.
    EXPECT_FALSE (saveButton->isEnabled());
    EXPECT_TRUE (cancelButton->isEnabled());
    EXPECT_TRUE (panel.getPresetName().isEmpty());
}

TEST_F (SetPresetNameComponentTest, ConfirmationsBeforeDeliveryAllReadTheLatestName)
{
    juce::StringArray namesReadOnDelivery;
    // Reads the panel's name only when a message is delivered, not when it is sent.
    struct Reader : juce::ActionListener
    {
        Reader (SetPresetNameComponent& p, juce::StringArray& r) : panel (p), reads (r) {}
        void actionListenerCallback (const juce::String&) override { reads.add (panel.getPresetName()); }
        SetPresetNameComponent& panel;
        juce::StringArray& reads;
    } reader (panel, namesReadOnDelivery);
    panel.addActionListener (&reader);

    // Called directly: both confirmations must happen before either message is delivered.
    panel.setText ("First");
    // Called directly, so the confirmation does not depend on the button's state or on a real
    // click.
    panel.buttonClicked (saveButton);
    panel.setText ("Second");
    panel.textEditorReturnKeyPressed (*nameEditor);
    dispatchPendingMessages();
    // Removed so that the later unusable name's attempt at confirming adds no read.
    panel.removeActionListener (&reader);

    // A later name that cannot be used leaves the confirmed one in place.
    panel.setText ("Third/");
    pressReturn();
    dispatchPendingMessages();

    // Both deliveries come after the second confirmation, so both read "Second" rather than the
    // name current at each send.
    EXPECT_EQ (namesReadOnDelivery, juce::StringArray ("Second", "Second"));
    EXPECT_EQ (panel.getPresetName(), "Second");
}

TEST_F (SetPresetNameComponentTest, CancelAsksToCloseAndEscapeDoesNothing)
{
    ActionRecorder secondListener (panel);
    panel.setText ("Kept");

    // Escape in the field sends nothing, so the panel can only ask to be closed through Cancel.
    pressEscape();
    dispatchPendingMessages();
    EXPECT_TRUE (heard.messages.isEmpty());

    cancelButton->triggerClick();
    dispatchPendingMessages();
    // The close request reaches every listener, not just the first.
    EXPECT_EQ (heard.messages, juce::StringArray ("close_window"));
    EXPECT_EQ (secondListener.messages, juce::StringArray ("close_window"));
    EXPECT_EQ (nameEditor->getText(), "Kept");
    // The typed text stays in the field, but the preset name remains empty because it was never
    // confirmed.
    EXPECT_TRUE (panel.getPresetName().isEmpty());
}

// Each button must use a LookAndFeel_V3 (by exact type) and still have that same one at the moment
// it is deleted.
TEST (SetPresetNameComponent, ButtonsKeepThePanelsLookAndFeelUntilTheyAreDeleted)
{
    // A look-and-feel deleted while buttons still use it leaves them drawing with another one
    // (and JUCE asserts in debug builds).
    struct DeletionWatcher : juce::ComponentListener
    {
        void componentBeingDeleted (juce::Component& component) override
        {
            // Taken while the button is being deleted, which shows the look-and-feel that is still
            // set at that point.
            lookAndFeelAtDeletion[&component] = &component.getLookAndFeel();
        }

        std::map<juce::Component*, juce::LookAndFeel*> lookAndFeelAtDeletion;
    } watcher;

    auto panel = std::make_unique<SetPresetNameComponent>();
    std::map<juce::Component*, juce::LookAndFeel*> lookAndFeelInUse;

    for (auto* button : findChildren<juce::Button> (*panel))
    {
        lookAndFeelInUse[button] = &button->getLookAndFeel();
        EXPECT_TRUE (typeid (*lookAndFeelInUse[button]) == typeid (juce::LookAndFeel_V3));
        button->addComponentListener (&watcher);
    }

    // The panel has exactly two buttons, Save and Cancel.
    ASSERT_EQ (lookAndFeelInUse.size(), 2u);
    panel.reset();

    // Equal maps mean each button was deleted still using the look-and-feel it had from the start.
    EXPECT_EQ (watcher.lookAndFeelAtDeletion, lookAndFeelInUse);
}
