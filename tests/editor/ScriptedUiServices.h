#pragma once

#include "editor/UiServices.h"

#include <vector>

/** UiServices answered by the test: menus and questions wait until the test answers them, errors
    and opened addresses are recorded, and the trash is the real one (in the test's temporary
    home) unless the test makes it fail. */
class ScriptedUiServices : public UiServices
{
public:
    struct Menu
    {
        juce::PopupMenu menu;
        juce::Component* target;
        std::function<void (int)> onChosen;
    };

    struct Question
    {
        juce::MessageBoxIconType icon;
        juce::String title, message;
        juce::Component* associatedComponent;
        std::function<void (bool)> onAnswer;
    };

    struct Message
    {
        juce::String title, message;
    };

    void showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen) override;
    void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* associatedComponent, std::function<void (bool)> onAnswer) override;
    void showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent) override;
    juce::Result moveToTrash (const juce::File& file) override;
    bool openUrl (const juce::URL& url) override;

    /** Answers the menu shown last. */
    void choose (int itemId);

    /** Answers the question asked last (it stays in the record). */
    void answer (bool isOk);

    std::vector<Menu> menus;
    std::vector<Question> questions;
    std::vector<Message> errors;
    juce::StringArray openedAddresses;
    std::vector<juce::File> trashedFiles;

    /** When not ok, moveToTrash() fails with it and leaves the file alone. */
    juce::Result trashResult = juce::Result::ok();
};
