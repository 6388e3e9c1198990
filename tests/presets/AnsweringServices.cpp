/*
 * Stands in for the preset manager's dialogs without showing any. Each ask or chooser call records
 * what would be shown and queues its callback, and nothing runs until the test calls the matching
 * answer method, which removes and runs the newest queued callback of that kind. Errors are only
 * recorded, since they take no answer.
 */
#include "tests/presets/AnsweringServices.h"

namespace
{
// Boxes stack up as they open, so the user answers the newest first.
template <typename Callback, typename Argument>
bool answerNewest (std::deque<Callback>& open, const Argument& argument)
{
    // With nothing queued, the answer is dropped, nothing runs and the caller learns this from
    // false.
    if (open.empty())
        return false;

    // Taken off the list before it runs: an answer may ask the next question.
    auto callback = std::move (open.back());
    open.pop_back();
    callback (argument);
    return true;
}
} // namespace

void AnsweringServices::askOkCancel (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                                     juce::Component*, std::function<void (bool)> onAnswer)
{
    // Both kinds of question go to the one list, so its order is the order in which they were
    // asked, across kinds.
    questions.push_back ({ title, message });
    openOkCancel.push_back (std::move (onAnswer));
}

void AnsweringServices::askYesNoCancel (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                                        juce::Component*, std::function<void (Answer)> onAnswer)
{
    questions.push_back ({ title, message });
    openYesNoCancel.push_back (std::move (onAnswer));
}

void AnsweringServices::showError (const juce::String& title, const juce::String& message, juce::Component*)
{
    errors.push_back ({ title, message });
}

std::unique_ptr<juce::FileChooser> AnsweringServices::chooseFile (const juce::String& title, const juce::File& initialFileOrFolder,
                                                                  const juce::String& filePatterns, int browserFlags,
                                                                  std::function<void (const juce::File&)> onChosen)
{
    choosers.push_back ({ title, initialFileOrFolder, filePatterns, browserFlags });
    openChoosers.push_back (std::move (onChosen));
    // No chooser object exists to hand back, so the request waits in openChoosers until choose
    // answers it.
    return nullptr;
}

bool AnsweringServices::answerOkCancel (bool isOk)
{
    return answerNewest (openOkCancel, isOk);
}

bool AnsweringServices::answerYesNoCancel (Answer answer)
{
    return answerNewest (openYesNoCancel, answer);
}

bool AnsweringServices::choose (const juce::File& file)
{
    return answerNewest (openChoosers, file);
}
