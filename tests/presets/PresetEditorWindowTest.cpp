/*
 * Tests the window that hosts the preset editor panel, each test on an X server of its own through
 * the OnScreen fixture. WindowRig loads "Live.tnb", attaches scripted services and the bank to the
 * window's panel, shows the window, and records the panel's and the window's action messages
 * apart. The close tests trace the unsaved-changes question: which answers write the bank, which
 * keep the window open, and when "save_preset_window_closed" is sent. Two tests leave the services
 * unset and drive JUCE's real alert window and file chooser, and two check that answers arriving
 * after the window is destroyed do nothing.
 */
#include "presets/PresetEditorWindow.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"
#include "tests/editor/ScriptedUiServices.h"
#include "tests/presets/PresetManagerFixtures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace EditorTestSupport;
using Answer = UiServices::Answer;

namespace
{
// A shown manager window on a bank loaded from "Live.tnb", with services the test answers.
struct WindowRig
{
    WindowRig()
    {
        // The services go on before the bank, so any question the panel asks goes to them.
        window.getComponent()->setServices (services);
        EXPECT_TRUE (bank.loadFromFile (bankFile).wasOk());
        window.getComponent()->setPresetBank (&bank);
        // Nothing in the plug-in shows the window; the test puts it on the screen itself.
        window.addToDesktop();
        window.setVisible (true);
        // dispatchUntil waits for the window to be showing; an EXPECT lets the test go on and
        // report later failures too.
        EXPECT_TRUE (dispatchUntil ([this] { return window.isShowing(); }));
    }

    void makeUnsavedChange()
    {
        // Renaming the preset directly leaves the bank with unsaved changes without going through
        // the panel's fields.
        bank.getPreset (0)->setName ("Warmer");
    }

    juce::File bankFile = writeBankFile (makeBankFolder().getChildFile ("Live.tnb"), warmBrightDark());
    // Declared after bankFile, so it is initialised after that file is written and holds its saved
    // text for later comparison.
    juce::String savedText = bankFile.loadFileAsString();
    ScriptedUiServices services;
    PresetBank bank;
    PresetEditorWindow window;
    ActionRecorder panelMessages { *window.getComponent() };
    ActionRecorder windowMessages { window };
};

// On an X server of the test's own: windows of tests running in parallel on a shared display come
// and go under JUCE's window queries, which X then answers with errors that end the process.
class PresetEditorWindowOnScreen : public OnScreen
{
};
} // namespace

TEST_F (PresetEditorWindowOnScreen, IsBuiltHiddenAlwaysOnTopWithTheWholePanel)
{
    PresetEditorWindow window;

    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getName(), "Presets Manager");
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    const auto flags = window.getDesktopWindowStyleFlags();
    EXPECT_TRUE (flags & juce::ComponentPeer::windowHasCloseButton);
    EXPECT_FALSE (flags & (juce::ComponentPeer::windowHasMinimiseButton | juce::ComponentPeer::windowHasMaximiseButton));
    EXPECT_EQ (window.getContentComponent(), window.getComponent());
    EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), 640);
    EXPECT_EQ (window.getContentComponent()->getBounds().getHeight(), 440);
    // A new window's panel has no bank until one is set.
    EXPECT_EQ (window.getComponent()->getPresetBank(), nullptr);
}

TEST_F (PresetEditorWindowOnScreen, ClosingAsksFirstOnlyWhenTheBankHasUnsavedChanges)
{
    struct Case
    {
        const char* what;
        bool hasChanges;
        std::optional<Answer> answer;
        bool breakTheBankFile;
        bool staysOpen;
        bool bankWritten;
    };
    // Each case gives whether the bank is edited, the answer if a question is asked, whether
    // saving fails, and the expected window state and file write.
    const Case cases[] = {
        { "no changes: closes at once", false, std::nullopt, false, false, false },
        { "Cancel: stays open, nothing written", true, Answer::cancel, false, true, false },
        { "No: closes without writing", true, Answer::no, false, false, false },
        { "Yes: writes, then closes", true, Answer::yes, false, false, true },
        { "Yes with a failing save: stays open", true, Answer::yes, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WindowRig rig;

        if (c.hasChanges)
            rig.makeUnsavedChange();

        if (c.breakTheBankFile)
        {
            rig.bankFile.deleteFile();
            rig.bankFile.createDirectory();
        }

        rig.window.closeButtonPressed();
        dispatchPendingMessages();

        // A question is asked only when an answer is scripted, that is only for an edited bank.
        ASSERT_EQ (rig.services.yesNoCancelQuestions.size(), c.answer.has_value() ? 1u : 0u);

        if (c.answer.has_value())
        {
            EXPECT_EQ (rig.services.yesNoCancelQuestions[0].title, "Preset Bank has unsaved changes");
            EXPECT_EQ (rig.services.yesNoCancelQuestions[0].message, "Do you want save this preset bank before closing the editor?");
            EXPECT_TRUE (rig.window.isVisible()) << "nothing closes before the answer";
            rig.services.answer (*c.answer);
            dispatchPendingMessages();
        }

        EXPECT_EQ (rig.window.isVisible(), c.staysOpen);
        EXPECT_EQ (rig.windowMessages.messages,
                   c.staysOpen ? juce::StringArray() : juce::StringArray ({ "save_preset_window_closed" }));
        // Only a Yes that writes the bank sends the panel's "MustReloadBank".
        EXPECT_EQ (rig.panelMessages.messages, c.bankWritten ? juce::StringArray ({ "MustReloadBank" }) : juce::StringArray());
        EXPECT_EQ (rig.services.errors.size(), c.breakTheBankFile ? 1u : 0u);

        if (! c.breakTheBankFile)
        {
            // Skipped when the file is a folder, since its text cannot be read back; otherwise the
            // text differs only when the bank was written.
            EXPECT_EQ (rig.bankFile.loadFileAsString() != rig.savedText, c.bankWritten);
        }
    }
}

TEST_F (PresetEditorWindowOnScreen, CloseWindowNeverAsksAndCloseMessageIsTheGuardedClose)
{
    WindowRig rig;
    rig.makeUnsavedChange();

    // "close_window" asks the question as a close does, while "MustReloadBank" asks nothing here.
    rig.window.actionListenerCallback ("close_window");
    rig.window.actionListenerCallback ("MustReloadBank");
    EXPECT_EQ (rig.services.yesNoCancelQuestions.size(), 1u);

    rig.window.closeButtonPressed();
    // With a question already open, another close press asks nothing more.
    EXPECT_EQ (rig.services.yesNoCancelQuestions.size(), 1u) << "a second press waits for the open question";
    EXPECT_TRUE (rig.window.isVisible());

    // closeWindow closes without asking and without writing, even with the question still
    // unanswered.
    rig.window.closeWindow();
    dispatchPendingMessages();
    EXPECT_FALSE (rig.window.isVisible());
    EXPECT_EQ (rig.services.yesNoCancelQuestions.size(), 1u);
    EXPECT_EQ (rig.windowMessages.messages, juce::StringArray ({ "save_preset_window_closed" }));
    EXPECT_EQ (rig.bankFile.loadFileAsString(), rig.savedText);
}

// No services are set, so the window uses JUCE's real alert window.
TEST_F (PresetEditorWindowOnScreen, TheRealQuestionIsAnsweredByItsButtons)
{
    const std::pair<const char*, bool> cases[] = { { "Cancel", true }, { "No", false } };

    for (const auto& [buttonText, staysOpen] : cases)
    {
        SCOPED_TRACE (buttonText);
        PresetBank bank;
        ASSERT_TRUE (bank.loadFromFile (writeBankFile (makeBankFolder().getChildFile ("Live.tnb"), warmBrightDark())).wasOk());
        bank.getPreset (0)->setName ("Warmer");

        PresetEditorWindow window;
        window.getComponent()->setPresetBank (&bank);
        window.addToDesktop();
        window.setVisible (true);
        window.closeButtonPressed();

        // The alert is modal and waited for through the message loop, then answered by clicking
        // its button.
        auto* box = waitForModalComponent<juce::AlertWindow>();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getName(), "Preset Bank has unsaved changes");
        EXPECT_TRUE (window.isVisible());

        auto* button = findButton (*box, buttonText);
        ASSERT_NE (button, nullptr);
        button->triggerClick();

        // The box is gone once no modal component is left; the extra dispatch lets the window act
        // on the answer.
        EXPECT_TRUE (dispatchUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        dispatchPendingMessages();
        EXPECT_EQ (window.isVisible(), staysOpen);
    }
}

TEST_F (PresetEditorWindowOnScreen, AnOpenChooserClosesWithTheWindow)
{
    PresetBank bank;
    ASSERT_TRUE (bank.loadFromFile (writeBankFile (makeBankFolder().getChildFile ("Live.tnb"), warmBrightDark())).wasOk());

    {
        PresetEditorWindow window;
        auto& panel = *window.getComponent();
        panel.setPresetBank (&bank);
        window.addToDesktop();
        window.setVisible (true);

        auto* load = PanelView (panel).button ("Load...");
        ASSERT_NE (load, nullptr);
        load->triggerClick();

        // Without scripted services, Load opens JUCE's own modal file chooser.
        auto* chooser = waitForModalComponent<juce::FileChooserDialogBox>();
        ASSERT_NE (chooser, nullptr) << "JUCE's own file chooser never opened";
        EXPECT_TRUE (chooser->isShowing());
    }

    dispatchPendingMessages();
    // Destroying the window took its chooser down, so no modal component remains and the bank is
    // untouched.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (bank.getNumPresets(), 3);
}

TEST_F (PresetEditorWindowOnScreen, AnAnswerArrivingAfterTheWindowWentDoesNothing)
{
    ScriptedUiServices services;
    PresetBank bank;
    const auto bankFile = writeBankFile (makeBankFolder().getChildFile ("Live.tnb"), warmBrightDark());
    ASSERT_TRUE (bank.loadFromFile (bankFile).wasOk());
    const auto savedText = bankFile.loadFileAsString();
    // The edit makes closing ask the question.
    bank.getPreset (0)->setName ("Warmer");

    {
        PresetEditorWindow window;
        window.getComponent()->setServices (services);
        window.getComponent()->setPresetBank (&bank);
        window.addToDesktop();
        window.setVisible (true);
        window.closeButtonPressed();
        ASSERT_EQ (services.yesNoCancelQuestions.size(), 1u);
    }

    // Under the address sanitizer, any use of the window or its panel here fails the test.
    services.answer (Answer::yes);
    dispatchPendingMessages();
    // A Yes arriving after the window was destroyed writes nothing, so the file keeps its saved
    // text.
    EXPECT_EQ (bankFile.loadFileAsString(), savedText);
}
