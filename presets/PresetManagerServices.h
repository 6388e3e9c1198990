#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** What the preset manager asks of the desktop: questions, error messages and file choosers.

    None of these blocks: each answer arrives later through its callback on the message thread,
    so a caller that may be deleted meanwhile must check, in the callback, that it still exists.
    This class does everything through JUCE's asynchronous calls; tests derive from it and answer
    themselves. Message thread only. */
class PresetManagerServices
{
public:
    PresetManagerServices() = default;
    virtual ~PresetManagerServices() = default;

    enum class Answer
    {
        yes,
        no,
        cancel
    };

    /** Asks an OK/Cancel question and calls onAnswer with true for OK, false for Cancel or when
        the box is closed. The box takes its look from associatedComponent, which may be null. */
    virtual void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              juce::Component* associatedComponent, std::function<void (bool)> onAnswer);

    /** Asks a Yes/No/Cancel question; closing the box answers Cancel. */
    virtual void askYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                 juce::Component* associatedComponent, std::function<void (Answer)> onAnswer);

    /** Shows a warning with an OK button; nothing waits for it to be closed. */
    virtual void showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent);

    /** Opens the platform's file chooser with JUCE's FileBrowserComponent flags (open or save
        mode, overwrite warning) and calls onChosen with the chosen file, or with an empty File
        when the user cancels. The chooser stays open as long as the returned object lives: the
        caller keeps it until the answer has come, and destroying it closes the chooser without
        an answer. May return null when nothing is left open. */
    virtual std::unique_ptr<juce::FileChooser> chooseFile (const juce::String& title, const juce::File& initialFileOrFolder,
                                                           const juce::String& filePatterns, int browserFlags,
                                                           std::function<void (const juce::File&)> onChosen);

    JUCE_DECLARE_NON_COPYABLE (PresetManagerServices)
};
