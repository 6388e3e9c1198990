/*
 * Puts the preset panel inside the dialog frame and listens to its action messages. Every close
 * runs through closeButtonPressed(), which asks about unsaved changes through the panel's services
 * and closes only once the answer arrives; isAskingBeforeClosing stops a second question from
 * stacking on the first.
 */
#include "presets/PresetEditorWindow.h"

PresetEditorWindow::PresetEditorWindow()
    : ModalDialogWindow ("Presets Manager", "save_preset_window_closed")
{
    setDialogContent (content);
    content.addActionListener (this);
}

PresetEditorWindow::~PresetEditorWindow()
{
    content.removeActionListener (this);
}

void PresetEditorWindow::closeButtonPressed()
{
    // A question is already open, and its answer will decide the close.
    if (isAskingBeforeClosing)
        return;

    auto* bank = content.getPresetBank();

    if (bank == nullptr || ! bank->hasUnsavedChanges())
    {
        closeWindow();
        return;
    }

    isAskingBeforeClosing = true;
    // The SafePointer makes an answer that arrives after the window is deleted do nothing.
    content.getServices().askYesNoCancel (juce::MessageBoxIconType::WarningIcon, "Preset Bank has unsaved changes",
                                          "Do you want save this preset bank before closing the editor?", nullptr,
                                          [safeThis = SafePointer (this)] (UiServices::Answer answer) {
                                              if (safeThis != nullptr)
                                                  safeThis->closeAfterAnswer (answer);
                                          });
}

void PresetEditorWindow::closeAfterAnswer (UiServices::Answer answer)
{
    // Cleared first, so that the next press can ask again, also after Cancel.
    isAskingBeforeClosing = false;

    if (answer == UiServices::Answer::cancel)
        return;

    // A failed save stays open, with the panel's message saying why, so the changes are not
    // closed away.
    if (answer == UiServices::Answer::yes && content.saveBank().failed())
        return;

    closeWindow();
}

void PresetEditorWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "close_window")
        closeButtonPressed();
}
