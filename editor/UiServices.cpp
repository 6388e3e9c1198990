/*
 * Implements the desktop services on JUCE's asynchronous menus, message boxes and file choosers,
 * plus the home trash folder and the member browser launcher. Each method starts its request and
 * returns at once. The answer comes later on the message thread through a lambda that owns the
 * moved-in callback and skips it when the callback is empty.
 */
#include "editor/UiServices.h"

#include "editor/FreedesktopTrash.h"

void UiServices::showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen)
{
    auto options = juce::PopupMenu::Options();

    // The result is assigned back because withTargetComponent returns a new Options object rather
    // than changing this one.
    if (target != nullptr)
        options = options.withTargetComponent (target);

    menu.showMenuAsync (options, std::move (onChosen));
}

void UiServices::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              juce::Component* associatedComponent, std::function<void (bool)> onAnswer)
{
    juce::NativeMessageBox::showOkCancelBox (icon, title, message, associatedComponent,
                                             juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result) {
                                                 // Any nonzero result counts as OK, so only 0 (Cancel
                                                 // or a closed box) answers false.
                                                 if (onAnswer != nullptr)
                                                     onAnswer (result != 0);
                                             }));
}

void UiServices::askYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title,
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

std::unique_ptr<juce::FileChooser> UiServices::chooseFile (const juce::String& title,
                                                           const juce::File& initialFileOrFolder,
                                                           const juce::String& filePatterns, int browserFlags,
                                                           std::function<void (const juce::File&)> onChosen)
{
    // The last argument asks for the platform's native dialog.
    auto chooser = std::make_unique<juce::FileChooser> (title, initialFileOrFolder, filePatterns, true);

    // A destroyed chooser drops its callback, so nothing answers after the caller let it go.
    chooser->launchAsync (browserFlags, [onChosen = std::move (onChosen)] (const juce::FileChooser& finished) {
        if (onChosen != nullptr)
            onChosen (finished.getResult());
    });
    // Returned while the chooser is still open; from here the caller owns it.
    return chooser;
}

void UiServices::showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent)
{
    // No callback is passed, so the box is shown and its result is never read.
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, associatedComponent);
}

juce::Result UiServices::moveToTrash (const juce::File& file)
{
    // A new trash object for the home trash folder is built on each call, so nothing about the
    // trash is kept between moves.
    return FreedesktopTrash (FreedesktopTrash::getHomeTrashFolder()).moveToTrash (file);
}

void UiServices::openUrl (const juce::URL& url, std::function<void (bool)> onOpened)
{
    browserLauncher.launch (url, std::move (onOpened));
}
