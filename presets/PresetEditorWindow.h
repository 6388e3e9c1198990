#pragma once

#include "editor/ModalDialogWindow.h"
#include "presets/PresetEditorComponent.h"

/** The preset manager's window, "Presets Manager": a PresetEditorComponent in the dialogs' window
    frame (native title bar with a close button only, always on top), built hidden. It has no show
    operation: its owner decides whether anything brings it up, and it is never modal.

    Closing is guarded: when the panel's bank has unsaved changes, the close button (or a
    "close_window" message) first asks whether to save it. Every close hides the window, ends a
    modal state with result 0 and sends "save_preset_window_closed". Message thread only. */
class PresetEditorWindow : public ModalDialogWindow,
                           public juce::ActionListener
{
public:
    PresetEditorWindow();
    ~PresetEditorWindow() override;

    /** The guarded close: with unsaved changes it asks Yes/No/Cancel and closes after the answer;
        Yes saves first and keeps the window open when the save fails (the panel shows why);
        Cancel leaves everything as it was. While a question is open, further presses wait for it.
        closeWindow() closes without any question, whatever the state of the bank. */
    void closeButtonPressed() override;

    /** "close_window" runs the guarded close; every other message is ignored. */
    void actionListenerCallback (const juce::String& message) override;

    /** The panel, whose action messages the owner listens to. */
    PresetEditorComponent* getComponent() noexcept { return &content; }

private:
    // The manager is not one of the modal dialogs: nothing shows it centred and modal.
    using ModalDialogWindow::showCentredOver;

    void closeAfterAnswer (UiServices::Answer answer);

    PresetEditorComponent content;
    bool isAskingBeforeClosing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetEditorWindow)
};
