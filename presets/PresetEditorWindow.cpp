#include "presets/PresetEditorWindow.h"

PresetEditorWindow::PresetEditorWindow()
    : juce::DocumentWindow ("Presets Manager", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, true);
    content.addActionListener (this);
    centreWithSize (getWidth(), getHeight());
    setAlwaysOnTop (true);
    setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
    setVisible (false);
}

PresetEditorWindow::~PresetEditorWindow()
{
    content.removeActionListener (this);

    // The content is a member, gone before the window's own destructor would let go of it.
    clearContentComponent();
}

void PresetEditorWindow::closeButtonPressed()
{
    if (isAskingBeforeClosing)
        return;

    auto* bank = content.getPresetBank();

    if (bank == nullptr || ! bank->hasUnsavedChanges())
    {
        closeWindow();
        return;
    }

    isAskingBeforeClosing = true;
    content.getServices().askYesNoCancel (juce::MessageBoxIconType::WarningIcon, "Preset Bank has unsaved changes",
                                          "Do you want save this preset bank before closing the editor?", nullptr,
                                          [safeThis = SafePointer (this)] (PresetManagerServices::Answer answer)
                                          {
                                              if (safeThis != nullptr)
                                                  safeThis->closeAfterAnswer (answer);
                                          });
}

void PresetEditorWindow::closeAfterAnswer (PresetManagerServices::Answer answer)
{
    isAskingBeforeClosing = false;

    if (answer == PresetManagerServices::Answer::cancel)
        return;

    // A failed save stays open, with the panel's message saying why, so the changes are not
    // closed away.
    if (answer == PresetManagerServices::Answer::yes && content.saveBank().failed())
        return;

    closeWindow();
}

void PresetEditorWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "close_window")
        closeButtonPressed();
}

void PresetEditorWindow::closeWindow()
{
    setVisible (false);
    exitModalState (0);
    sendActionMessage ("save_preset_window_closed");
}

PresetEditorComponent* PresetEditorWindow::getComponent()
{
    return &content;
}
