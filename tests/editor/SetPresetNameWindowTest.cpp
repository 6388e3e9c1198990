/*
 * Tests the preset-name dialog while it is shown modally over a bare component. Each way of
 * answering it must send its panel messages once, and only Cancel or the title bar's close button
 * may hide it. The dialog's look-and-feel is the default only while the dialog exists, its
 * screenshots show the panel's layout, and showing it puts the keyboard focus in the name field.
 * ShownDialog builds the window, its owner and two recorders in declaration order, because each
 * member needs the ones above it.
 */
#include "editor/SetPresetNameWindow.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <typeinfo>

using namespace EditorTestSupport;

namespace
{
/** The dialog shown over a stand-in for the editor, which listens to the panel as the editor does. */
struct ShownDialog
{
    // The name is set before showing, so every case starts from a field holding "01 Default",
    // which the later checks compare against.
    ShownDialog()
    {
        window.setPresetName ("01 Default");
        window.showCentredOver (&editor);
    }

    // Takes the first TextEditor found among the panel's children, and expects the panel to have
    // at least one.
    juce::TextEditor& nameField() { return *findChildren<juce::TextEditor> (panel).front(); }
    juce::Button& button (const juce::String& text) { return *findButton (panel, text); }

    juce::Component editor;
    ControlWindow owner { editor, { 0, 0, 900, 257 } };
    SetPresetNameWindow window;
    // Bound only after window is constructed, because members initialise in declaration order; the
    // recorders below depend on this reference.
    SetPresetNameComponent& panel = *window.getComponent();
    // editorHeard records what the panel sends, as the editor would hear it; windowSent records
    // what the window itself sends.
    ActionRecorder editorHeard { panel };
    ActionRecorder windowSent { window };
};

class SetPresetNameWindowOnScreen : public OnScreen
{
};
} // namespace

TEST (SetPresetNameWindow, EachAnswerSendsItsMessagesOnceAndOnlyACloseHidesTheDialog)
{
    struct Answer
    {
        const char* name;
        std::function<void (ShownDialog&)> give;
        juce::StringArray panelMessages;
        bool closes;
    };

    // Save and Return both ask for a save and leave the dialog up for the editor to close. Cancel
    // sends close_window and closes. The title bar's button closes without any panel message.
    const Answer answers[] = {
        { "Save", [] (ShownDialog& d) { d.button ("Save").triggerClick(); }, { "SavePresetButtonClicked" }, false },
        { "Return", [] (ShownDialog& d) { d.nameField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, { "SavePresetButtonClicked" }, false },
        { "Cancel", [] (ShownDialog& d) { d.button ("Cancel").triggerClick(); }, { "close_window" }, true },
        { "the title bar's close button", [] (ShownDialog& d) { d.window.closeButtonPressed(); }, {}, true },
    };

    for (const auto& answer : answers)
    {
        SCOPED_TRACE (answer.name);
        ShownDialog dialog;

        answer.give (dialog);
        // Lets messages posted asynchronously by the answer arrive before anything is checked.
        keepDispatchingFor (50);

        EXPECT_EQ (dialog.editorHeard.messages, answer.panelMessages);
        EXPECT_EQ (dialog.window.isVisible(), ! answer.closes);
        EXPECT_EQ (dialog.window.isCurrentlyModal(), ! answer.closes);

        // For the answers that leave the dialog open, the test then plays the editor's part and
        // closes it.
        if (! answer.closes)
        {
            // The editor closes the dialog once it has written the preset.
            EXPECT_EQ (dialog.panel.getPresetName(), "01 Default");
            // The window sends nothing of its own while it stays open.
            EXPECT_TRUE (dialog.windowSent.messages.isEmpty());
            dialog.window.closeWindow();
            keepDispatchingFor (50);
            EXPECT_FALSE (dialog.window.isVisible() || dialog.window.isCurrentlyModal());
        }

        // Every path ends with exactly one closed message from the window, whichever way it was
        // closed.
        EXPECT_EQ (dialog.windowSent.messages, juce::StringArray ("save_preset_window_closed"));
        EXPECT_EQ (dialog.editorHeard.messages, answer.panelMessages) << "a message after the close";

        // Shown again, the dialog still holds what was typed.
        dialog.window.showCentredOver (&dialog.editor);
        EXPECT_EQ (dialog.nameField().getText(), "01 Default");
        dialog.window.closeWindow();
    }
}

TEST (SetPresetNameWindow, MakesItsLookAndFeelTheDefaultWhileItExists)
{
    {
        SetPresetNameWindow window;
        // A nested scope ends the window's life before the second check, so the default
        // look-and-feel is seen both during and after.
        EXPECT_TRUE (typeid (juce::LookAndFeel::getDefaultLookAndFeel()) == typeid (juce::LookAndFeel_V3));
    }

    EXPECT_TRUE (typeid (juce::LookAndFeel::getDefaultLookAndFeel()) == typeid (juce::LookAndFeel_V4));
}

TEST (SetPresetNameWindow, ScreenshotsShowThePanelWithAndWithoutAProblem)
{
    const juce::Colour panelBackground (0xff1d1d1d);
    // The band between the name field and the buttons where a problem message would appear: rows
    // 78 to 94 across the full 270-pixel width.
    const juce::Rectangle<int> problemLine (0, 78, 270, 17);

    struct Case
    {
        const char* screenshotName;
        juce::String name;
        bool showsProblem;
    };

    // A usable name draws nothing in the band; "../Chorus" is expected to draw a problem there.
    for (const auto& c : { Case { "SetPresetNameWindow", "01 Default", false }, Case { "SetPresetNameWindow-unusable-name", "../Chorus", true } })
    {
        SCOPED_TRACE (c.screenshotName);
        ShownDialog dialog;
        dialog.window.setPresetName (c.name);
        const auto shot = saveScreenshot (dialog.window, c.screenshotName);
        dialog.window.closeWindow();
        ASSERT_EQ (shot.getBounds(), juce::Rectangle<int> (270, 140));

        // The four corners and a point beside the field must all show the plain panel background.
        for (const auto corner : { juce::Point<int> (0, 0), { 269, 0 }, { 0, 139 }, { 269, 139 }, { 20, 64 } })
            EXPECT_EQ (shot.getPixelAt (corner.x, corner.y), panelBackground) << corner.toString();

        // White prompt text; the name field's own light background.
        bool promptHasWhite = false;
        // Looks for at least one pure white pixel in the prompt's area, x 35 to 206 and y 15 to
        // 36.
        for (int y = 15; y < 37; ++y)
            for (int x = 35; x < 207; ++x)
                promptHasWhite = promptHasWhite || shot.getPixelAt (x, y) == juce::Colours::white;

        EXPECT_TRUE (promptHasWhite);
        EXPECT_GT (shot.getPixelAt (37, 52).getBrightness(), 0.9f) << "name field";

        int problemPixels = 0;
        for (int y = problemLine.getY(); y < problemLine.getBottom(); ++y)
            for (int x = 0; x < 270; ++x)
                problemPixels += shot.getPixelAt (x, y) != panelBackground ? 1 : 0;

        // Any pixel in the band that differs from the background counts as drawing.
        EXPECT_EQ (problemPixels > 0, c.showsProblem) << problemPixels << " pixels drawn between the field and the buttons";
    }
}

TEST_F (SetPresetNameWindowOnScreen, ShowingPutsTheKeyboardFocusInTheNameField)
{
    ShownDialog dialog;

    // Focus arrives asynchronously, so the test polls. hasKeyboardFocus(false) asks about the
    // field itself and not its children.
    EXPECT_TRUE (dispatchUntil ([&] { return dialog.nameField().hasKeyboardFocus (false); }));
    dialog.window.closeWindow();
}
