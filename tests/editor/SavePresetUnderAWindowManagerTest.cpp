#include "editor/LumoChorusAudioProcessorEditor.h"
#include "editor/SetPresetNameWindow.h"
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
class PluginEditorUnderAWindowManager : public UnderAWindowManager
{
protected:
    /** Shows the editor as a window of its own and clicks into it, so that the window manager
        gives it the focus, as a host's window has it when the user clicks on the editor. */
    void show()
    {
        editor = std::make_unique<LumoChorusAudioProcessorEditor> (&processor);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);

        auto& background = find ("backgroundComponent");
        const juce::Point<int> emptySpot (450, 240);
        pointAt (background, emptySpot);
        realClick (background, XTestDriver::Button::left, {}, false, emptySpot);
        ASSERT_TRUE (dispatchUntil ([this] { return editor->getPeer()->isFocused(); }))
            << "the window manager never focused the editor";
    }

    juce::Component& find (const juce::String& componentId) { return *editor->findChildWithID (componentId); }

    LumoChorusAudioProcessor processor;
    std::unique_ptr<LumoChorusAudioProcessorEditor> editor;
};
} // namespace

TEST_F (PluginEditorUnderAWindowManager, TypingRightAfterSaveOpensTheDialogFillsTheNameField)
{
    show();
    auto& save = find ("savePresetButton");
    pointAt (save);
    realClick (save, XTestDriver::Button::left, {}, false);

    auto& dialog = editor->getSavePresetWindow();
    ASSERT_TRUE (dialog.isShowing());
    auto& nameField = *findChildren<juce::TextEditor> (*dialog.getComponent()).front();
    const auto shownName = nameField.getText();

    // Typed the moment the window manager has given the dialog the focus, before JUCE has even
    // heard of it.
    ASSERT_TRUE (dispatchUntil ([&] { return dialog.getPeer() != nullptr && dialog.getPeer()->isFocused(); }))
        << "the window manager never focused the dialog";
    XTestDriver::typeText ("Lush");

    EXPECT_TRUE (dispatchUntil ([&] { return nameField.getText() == shownName + "Lush"; }))
        << "the name field holds \"" << nameField.getText() << "\"";
    EXPECT_TRUE (nameField.hasKeyboardFocus (false));
    saveScreenshot (dialog, "SetPresetNameWindow-typed-into-under-a-window-manager");
    editor.reset();
}
