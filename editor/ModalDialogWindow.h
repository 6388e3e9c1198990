#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The frame the editor's dialogs share: a native window with a close button only, always on top,
    hidden until showCentredOver() puts it on the desktop (the first time) and shows it as JUCE's
    modal component. Until then it needs no display.

    Every close (the title bar's close button or closeWindow()) hides the window, ends its modal
    state with result 0 and sends the dialog's closing message from this broadcaster. The window
    can be shown and closed any number of times. Message thread only. */
class ModalDialogWindow : public juce::DocumentWindow,
                          public juce::ActionBroadcaster
{
public:
    /** Centres the window over owner (over the screen when owner is null), shows it and makes it
        modal: it takes the keyboard focus, and clicks on other windows are blocked until it closes. */
    void showCentredOver (juce::Component* owner);

    /** Runs the close sequence. */
    void closeButtonPressed() override;

    /** Runs the close sequence, for the dialog's owner (the same as the title bar's close button). */
    void closeWindow();

protected:
    /** A hidden window titled title that sends closedMessage whenever it closes. Derived classes
        call setDialogContent() once their content exists. */
    ModalDialogWindow (const juce::String& title, const juce::String& closedMessage);

    /** Installs content (not owned; it must outlive the window's use of it) at its own size, with
        the window centred on the screen and hidden. */
    void setDialogContent (juce::Component& content);

    /** Gives the keyboard focus to what should have it when the dialog opens. Called after the
        window has been shown and made modal, and again when the window itself receives the focus
        with nothing inside it focused yet: under a window manager a new window gets the focus
        only some time after it was shown, and until then nothing inside it can take it. */
    virtual void dialogShown() {}

    /** Passes the focus on, through dialogShown(), when it arrives at the window itself. */
    void focusGained (FocusChangeType cause) override;

private:
    const juce::String closedMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalDialogWindow)
};
