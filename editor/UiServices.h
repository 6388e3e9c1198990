#pragma once

#include "editor/BrowserLauncher.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** What the editor and its preset manager ask of the desktop: menus, questions, error messages,
    file choosers, the trash and the web browser. None of these blocks: each answer arrives later through its callback on the message
    thread, so a caller that may be deleted meanwhile must check, in the callback, that it still
    exists.

    This class does everything through JUCE's asynchronous calls, the user's trash and
    BrowserLauncher. Tests derive from it and answer themselves. Message thread only. */
class UiServices
{
public:
    UiServices() = default;
    virtual ~UiServices() = default;

    /** Shows the menu below target, or at the mouse when target is null, and calls onChosen with
        the chosen item id, or 0 when the menu is dismissed. */
    virtual void showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen);

    /** Asks an OK/Cancel question and calls onAnswer with true for OK, false for Cancel or when
        the box is closed. The box takes its look from associatedComponent, which may be null. */
    virtual void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              juce::Component* associatedComponent, std::function<void (bool)> onAnswer);

    enum class Answer
    {
        yes,
        no,
        cancel
    };

    /** Asks a Yes/No/Cancel question; closing the box answers Cancel. */
    virtual void askYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                 juce::Component* associatedComponent, std::function<void (Answer)> onAnswer);

    /** Opens the platform's file chooser with JUCE's FileBrowserComponent flags (open or save
        mode, overwrite warning) and calls onChosen with the chosen file, or with an empty File
        when the user cancels. The chooser stays open as long as the returned object lives: the
        caller keeps it until the answer has come, and destroying it closes the chooser without
        an answer. May return null when nothing is left open. */
    virtual std::unique_ptr<juce::FileChooser> chooseFile (const juce::String& title, const juce::File& initialFileOrFolder,
                                                           const juce::String& filePatterns, int browserFlags,
                                                           std::function<void (const juce::File&)> onChosen);

    /** Shows a warning with an OK button; nothing waits for it to be closed. */
    virtual void showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent);

    /** Moves the file into the user's trash (FreedesktopTrash); on failure the file stays. */
    virtual juce::Result moveToTrash (const juce::File& file);

    /** Opens a web address (http or https) in the user's web browser (BrowserLauncher) and calls
        onOpened with true once a browser has started, or false when none could be. Launches still
        pending when these services are deleted are never answered, and leave nothing behind. */
    virtual void openUrl (const juce::URL& url, std::function<void (bool)> onOpened);

private:
    BrowserLauncher browserLauncher;

    JUCE_DECLARE_NON_COPYABLE (UiServices)
};
