/*
 * Implements the preset manager's services with JUCE's native asynchronous message boxes and file
 * chooser. Each caller's callback is wrapped so that it receives the service's own answer type
 * (bool, Answer or File) rather than JUCE's raw integer or chooser object. A null callback is
 * accepted everywhere and is simply never called.
 */
#include "presets/PresetManagerServices.h"

void PresetManagerServices::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                         const juce::String& message, juce::Component* associatedComponent,
                                         std::function<void (bool)> onAnswer)
{
    // Any non-zero result reads as OK, and 0 reads as Cancel.
    juce::NativeMessageBox::showOkCancelBox (icon, title, message, associatedComponent,
                                             juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result) {
                                                 if (onAnswer != nullptr)
                                                     onAnswer (result != 0);
                                             }));
}

void PresetManagerServices::askYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                            const juce::String& message, juce::Component* associatedComponent,
                                            std::function<void (Answer)> onAnswer)
{
    // JUCE answers 1 for Yes, 2 for No and 0 for Cancel or a closed box.
    juce::NativeMessageBox::showYesNoCancelBox (icon, title, message, associatedComponent,
                                                juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result) {
                                                    if (onAnswer != nullptr)
                                                        onAnswer (result == 1   ? Answer::yes
                                                                  : result == 2 ? Answer::no
                                                                                : Answer::cancel);
                                                }));
}

void PresetManagerServices::showError (const juce::String& title, const juce::String& message,
                                       juce::Component* associatedComponent)
{
    // Shown without a callback, so the caller never learns when or whether the box was closed.
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, associatedComponent);
}

std::unique_ptr<juce::FileChooser> PresetManagerServices::chooseFile (const juce::String& title,
                                                                      const juce::File& initialFileOrFolder,
                                                                      const juce::String& filePatterns, int browserFlags,
                                                                      std::function<void (const juce::File&)> onChosen)
{
    // The last argument asks for the operating system's own dialog rather than JUCE's built-in
    // browser.
    auto chooser = std::make_unique<juce::FileChooser> (title, initialFileOrFolder, filePatterns, true);

    // A destroyed chooser drops its callback, so nothing answers after the caller let it go.
    chooser->launchAsync (browserFlags, [onChosen = std::move (onChosen)] (const juce::FileChooser& finished) {
        if (onChosen != nullptr)
            onChosen (finished.getResult());
    });
    // Ownership passes to the caller; launchAsync has already returned, so the chooser stays open
    // while the caller holds this object.
    return chooser;
}
