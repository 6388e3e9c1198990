#include "editor/UiServices.h"

#include "editor/FreedesktopTrash.h"

void UiServices::showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen)
{
    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    menu.showMenuAsync (options, std::move (onChosen));
}

void UiServices::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              juce::Component* associatedComponent, std::function<void (bool)> onAnswer)
{
    juce::NativeMessageBox::showOkCancelBox (icon, title, message, associatedComponent,
                                             juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result) {
                                                 if (onAnswer != nullptr)
                                                     onAnswer (result != 0);
                                             }));
}

void UiServices::showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent)
{
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, associatedComponent);
}

juce::Result UiServices::moveToTrash (const juce::File& file)
{
    return FreedesktopTrash (FreedesktopTrash::getHomeTrashFolder()).moveToTrash (file);
}

bool UiServices::openUrl (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}
