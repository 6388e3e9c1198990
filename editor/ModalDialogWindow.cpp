#include "editor/ModalDialogWindow.h"

ModalDialogWindow::ModalDialogWindow (const juce::String& title, const juce::String& closedMessageToSend)
    // The close button alone is asked for before the native title bar exists: on Linux the window
    // manager reads the buttons once, when the native window is made, and would otherwise offer
    // minimise and maximise, leaving a minimised modal dialog that blocks the editor.
    // The native window is made when the dialog is first shown, so that an editor holding dialogs
    // can be built where there is no display (plug-in scanners and build tools do so).
    : juce::DocumentWindow (title, juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false),
      closedMessage (closedMessageToSend)
{
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);
}

void ModalDialogWindow::setDialogContent (juce::Component& content)
{
    setContentNonOwned (&content, true);

    // Without a display there is no screen to centre on; showCentredOver() places it anyway.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize (getWidth(), getHeight());

    setVisible (false);
}

void ModalDialogWindow::showCentredOver (juce::Component* owner)
{
    if (! isOnDesktop())
        addToDesktop();

    centreAroundComponent (owner, getWidth(), getHeight());
    setVisible (true);
    enterModalState (true, nullptr, false);
    dialogShown();
}

void ModalDialogWindow::focusGained (FocusChangeType cause)
{
    juce::DocumentWindow::focusGained (cause);

    // JUCE hands a newly focused native window's focus to the window component itself when nothing
    // inside it had the focus before, which is the case for a dialog that could not take it while
    // it was being shown.
    if (isShowing() && isCurrentlyModal())
        dialogShown();
}

void ModalDialogWindow::closeButtonPressed()
{
    closeWindow();
}

void ModalDialogWindow::closeWindow()
{
    setVisible (false);
    exitModalState (0);
    sendActionMessage (closedMessage);
}
