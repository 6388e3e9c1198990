/*
 * Wraps the name panel in the modal dialog, listens to its messages so that Cancel can close the
 * window, and focuses the field whenever the dialog is shown.
 */
#include "editor/SetPresetNameWindow.h"

SetPresetNameWindow::SetPresetNameWindow()
    : ModalDialogWindow ("Save Preset", "save_preset_window_closed")
{
    setDialogContent (content);
    content.addActionListener (this);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

SetPresetNameWindow::~SetPresetNameWindow()
{
    content.removeActionListener (this);

    // Resets JUCE's default only while it is still this window's, so a default set elsewhere
    // afterwards is left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void SetPresetNameWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "close_window")
        closeButtonPressed();
}

void SetPresetNameWindow::setPresetName (const juce::String& name)
{
    content.setText (name);
}

void SetPresetNameWindow::dialogShown()
{
    content.focusNameEditor();
}
