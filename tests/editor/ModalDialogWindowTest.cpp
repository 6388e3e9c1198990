#include "editor/AboutWindow.h"
#include "editor/SetPresetNameWindow.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
// One dialog under test: the name its window must carry, how to build it, the action message it
// must post on closing, and the bounds expected of both its content and its window.
struct Dialog
{
    const char* title;
    std::function<std::unique_ptr<ModalDialogWindow>()> make;
    const char* closedMessage;
    juce::Rectangle<int> clientArea;
};

// Both tests loop over this table, so a dialog added here goes through every check.
const Dialog dialogs[] = {
    { "About", [] { return std::make_unique<AboutWindow>(); }, "about_window_closed", { 336, 325 } },
    { "Save Preset", [] { return std::make_unique<SetPresetNameWindow>(); }, "save_preset_window_closed", { 270, 140 } },
};

/** A window for the dialogs to be shown over, small enough for them to fit on the smallest test
    display when centred over it (JUCE keeps a window on its screen rather than centred). */
struct EditorStandIn
{
    // Declared before the window, which holds a reference to it. Members are built in declaration
    // order and destroyed in reverse, so the window detaches the editor before the editor is
    // destroyed.
    juce::Component editor;
    // ControlWindow adds 70 and 45 to the control's right and bottom edges, so this window is 430
    // by 302 pixels at (200, 150).
    ControlWindow window { editor, { 0, 0, 360, 257 } };
};
} // namespace

TEST (ModalDialogWindow, IsBuiltHiddenAndShownAsANativeWindowWithOnlyACloseButton)
{
    for (const auto& dialog : dialogs)
    {
        SCOPED_TRACE (dialog.title);
        const auto window = dialog.make();

        EXPECT_EQ (window->getName(), dialog.title);
        EXPECT_FALSE (window->isVisible());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_EQ (window->getBackgroundColour(), juce::Colours::lightgrey);
        ASSERT_NE (window->getContentComponent(), nullptr);
        // The window's local bounds must equal its content's, so any frame comes from the native
        // title bar and not from JUCE.
        EXPECT_EQ (window->getContentComponent()->getBounds(), dialog.clientArea);
        EXPECT_EQ (window->getLocalBounds(), dialog.clientArea) << "a frame around the content";

        EXPECT_EQ (window->getPeer(), nullptr) << "a native window before it is needed";

        // No component to centre over; this call is only here to put the dialog on the desktop so
        // its peer can be checked.
        window->showCentredOver (nullptr);
        auto* peer = window->getPeer();
        ASSERT_NE (peer, nullptr) << "not on the desktop";
        const auto styleFlags = peer->getStyleFlags();
        EXPECT_NE (styleFlags & juce::ComponentPeer::windowHasTitleBar, 0);
        EXPECT_NE (styleFlags & juce::ComponentPeer::windowHasCloseButton, 0);
        EXPECT_EQ (styleFlags & juce::ComponentPeer::windowHasMinimiseButton, 0);
        EXPECT_EQ (styleFlags & juce::ComponentPeer::windowHasMaximiseButton, 0);
        // Closed before the window is destroyed at the end of the iteration.
        window->closeWindow();
    }
}

TEST (ModalDialogWindow, ShowsCentredAndModalAndEveryCloseEndsThatOnce)
{
    struct Close
    {
        const char* name;
        std::function<void (ModalDialogWindow&)> close;
    };

    const Close closes[] = {
        { "the title bar's close button", [] (ModalDialogWindow& w) { w.closeButtonPressed(); } },
        { "closeWindow", [] (ModalDialogWindow& w) { w.closeWindow(); } },
    };

    // One owner for every dialog and round, so each show reuses the same desktop window.
    EditorStandIn owner;

    for (const auto& dialog : dialogs)
    {
        const auto window = dialog.make();
        // Collects the window's action messages in heard.messages.
        ActionRecorder heard (*window);

        // Twice each, on the same window.
        for (int round = 0; round < 2; ++round)
        {
            for (const auto& close : closes)
            {
                SCOPED_TRACE (testing::Message() << dialog.title << ", " << close.name << ", round " << round);
                window->showCentredOver (&owner.editor);

                EXPECT_TRUE (window->isVisible());
                EXPECT_TRUE (window->isCurrentlyModal());
                EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), window.get());
                EXPECT_TRUE (owner.editor.isCurrentlyBlockedByAnotherModalComponent());
                // The Save Preset dialog is 140 high over a 257-high editor, a 117-pixel
                // difference. Half of that is 58.5, which cannot be placed exactly, so a one-pixel
                // offset is allowed in total across both axes.
                const auto offCentre = window->getScreenBounds().getCentre() - owner.editor.getScreenBounds().getCentre();
                EXPECT_LE (std::abs (offCentre.x) + std::abs (offCentre.y), 1) << offCentre.toString();

                close.close (*window);

                EXPECT_FALSE (window->isVisible());
                EXPECT_FALSE (window->isCurrentlyModal());
                EXPECT_FALSE (owner.editor.isCurrentlyBlockedByAnotherModalComponent());
                // Action messages arrive asynchronously. Waiting a short while also lets a second,
                // duplicate message show up before the count is checked.
                keepDispatchingFor (20);
                EXPECT_EQ (heard.messages, juce::StringArray (dialog.closedMessage));
                // Cleared so that the next close is judged on its own message alone.
                heard.messages.clear();
            }
        }
    }
}
