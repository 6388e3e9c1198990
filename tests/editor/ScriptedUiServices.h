#pragma once

#include "editor/UiServices.h"

#include <optional>
#include <vector>

/** UiServices answered by the test: menus, questions, file choosers and web addresses to open wait
    until the test answers them (through the record's callbacks, or the newest through choose(),
    answer(), pickFile() and answerUrl()), errors are recorded, the trash is the real one (in the
    test's temporary home) unless the test makes it fail, and browsers are started for real only
    when the test asks for it. */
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

    struct YesNoCancelQuestion
    {
        juce::String title, message;
        std::function<void (Answer)> onAnswer;
    };

    struct FileChoice
    {
        juce::String title;
        juce::File initialFileOrFolder;
        juce::String filePatterns;
        int browserFlags;
        std::function<void (const juce::File&)> onChosen;
    };

    struct Message
    {
        juce::String title, message;
    };

    struct UrlOpening
    {
        juce::String address;
        std::function<void (bool)> onOpened;   // null when startsBrowsers answers it
        std::optional<bool> hasBrowserStarted; // the answer, once startsBrowsers has given it
    };

    void showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen) override;
    void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* associatedComponent, std::function<void (bool)> onAnswer) override;
    void askYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         juce::Component* associatedComponent, std::function<void (Answer)> onAnswer) override;
    std::unique_ptr<juce::FileChooser> chooseFile (const juce::String& title, const juce::File& initialFileOrFolder,
                                                   const juce::String& filePatterns, int browserFlags,
                                                   std::function<void (const juce::File&)> onChosen) override;
    void showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent) override;
    juce::Result moveToTrash (const juce::File& file) override;
    void openUrl (const juce::URL& url, std::function<void (bool)> onOpened) override;

    /** Answers the menu shown last. */
    void choose (int itemId);

    /** Answers the question asked last (it stays in the record). */
    void answer (bool isOk);

    /** Answers the Yes/No/Cancel question asked last (it stays in the record). */
    void answer (Answer answer);

    /** Answers the file chooser opened last with the file; an empty File cancels. */
    void pickFile (const juce::File& file);

    /** Answers the address opened last: whether a browser started. */
    void answerUrl (bool hasStarted);

    std::vector<Menu> menus;
    std::vector<Question> questions;
    std::vector<YesNoCancelQuestion> yesNoCancelQuestions;
    std::vector<FileChoice> fileChoosers; // none is left open: chooseFile() returns null
    std::vector<Message> errors;
    std::vector<UrlOpening> urlOpenings;
    std::vector<juce::File> trashedFiles;

    /** When not ok, moveToTrash() fails with it and leaves the file alone. */
    juce::Result trashResult = juce::Result::ok();

    /** When set, openUrl() starts the browser opener found on PATH (UiServices), which answers;
        the answer is recorded on its way to the caller. */
    bool startsBrowsers = false;
};
