#pragma once

#include "presets/PresetManagerServices.h"

#include <deque>

/** Services that show nothing: every question, error and file chooser is recorded, and the test
    answers an open one when it chooses, as a user would, later: the newest of its kind first,
    as boxes stack up on the screen. */
class AnsweringServices : public PresetManagerServices
{
public:
    struct Shown
    {
        juce::String title;
        juce::String message;
    };

    struct ChooserRequest
    {
        juce::String title;
        juce::File initialFileOrFolder;
        juce::String filePatterns;
        int browserFlags = 0;
    };

    void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* associatedComponent, std::function<void (bool)> onAnswer) override;
    void askYesNoCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                         juce::Component* associatedComponent, std::function<void (Answer)> onAnswer) override;
    void showError (const juce::String& title, const juce::String& message, juce::Component* associatedComponent) override;
    std::unique_ptr<juce::FileChooser> chooseFile (const juce::String& title, const juce::File& initialFileOrFolder,
                                                   const juce::String& filePatterns, int browserFlags,
                                                   std::function<void (const juce::File&)> onChosen) override;

    /** Answers the newest open OK/Cancel question; false when none is open. */
    bool answerOkCancel (bool isOk);

    /** Answers the newest open Yes/No/Cancel question; false when none is open. */
    bool answerYesNoCancel (Answer answer);

    /** Answers the newest open chooser with the file (an empty File cancels); false when none is open. */
    bool choose (const juce::File& file);

    bool hasOpenQuestions() const { return ! openOkCancel.empty() || ! openYesNoCancel.empty() || ! openChoosers.empty(); }

    std::vector<Shown> questions; // every question asked, either kind, in order
    std::vector<Shown> errors;
    std::vector<ChooserRequest> choosers;

private:
    std::deque<std::function<void (bool)>> openOkCancel;
    std::deque<std::function<void (Answer)>> openYesNoCancel;
    std::deque<std::function<void (const juce::File&)>> openChoosers;
};
