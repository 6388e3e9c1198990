/*
 * Stands in for UiServices so tests can see and script every request the editor makes. Each call
 * is appended to a public vector, along with its callback where it has one. The test answers a
 * request later, either by calling the stored callback itself or through choose, answer, pickFile
 * and answerUrl, which always answer the newest record and leave it in the vector. moveToTrash
 * falls through to the real UiServices unless trashResult is a failure. openUrl does the same only
 * when startsBrowsers is set.
 */
#include "tests/editor/ScriptedUiServices.h"

#include <gtest/gtest.h>

void ScriptedUiServices::showMenu (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen)
{
    menus.push_back ({ std::move (menu), target, std::move (onChosen) });
}

void ScriptedUiServices::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                      juce::Component* associatedComponent, std::function<void (bool)> onAnswer)
{
    questions.push_back ({ icon, title, message, associatedComponent, std::move (onAnswer) });
}

// The icon and the associated component are not recorded for this kind of question.
void ScriptedUiServices::askYesNoCancel (juce::MessageBoxIconType, const juce::String& title, const juce::String& message,
                                         juce::Component*, std::function<void (Answer)> onAnswer)
{
    yesNoCancelQuestions.push_back ({ title, message, std::move (onAnswer) });
}

std::unique_ptr<juce::FileChooser> ScriptedUiServices::chooseFile (const juce::String& title, const juce::File& initialFileOrFolder,
                                                                   const juce::String& filePatterns, int browserFlags,
                                                                   std::function<void (const juce::File&)> onChosen)
{
    fileChoosers.push_back ({ title, initialFileOrFolder, filePatterns, browserFlags, std::move (onChosen) });
    // No chooser is left open; the test answers through the stored callback.
    return nullptr;
}

void ScriptedUiServices::showError (const juce::String& title, const juce::String& message, juce::Component*)
{
    errors.push_back ({ title, message });
}

juce::Result ScriptedUiServices::moveToTrash (const juce::File& file)
{
    // Recorded whether or not the move then succeeds.
    trashedFiles.push_back (file);
    return trashResult.wasOk() ? UiServices::moveToTrash (file) : trashResult;
}

void ScriptedUiServices::openUrl (const juce::URL& url, std::function<void (bool)> onOpened)
{
    if (! startsBrowsers)
    {
        urlOpenings.push_back ({ url.toString (true), std::move (onOpened), std::nullopt });
        return;
    }

    // The callback captures an index rather than a reference, because later push_backs may move
    // the records.
    const auto index = urlOpenings.size();
    // A null callback marks this opening as one answered by the real opener; answerUrl refuses
    // such records.
    urlOpenings.push_back ({ url.toString (true), nullptr, std::nullopt });

    // UiServices answers only while these services exist.
    UiServices::openUrl (url, [this, index, onOpened = std::move (onOpened)] (bool hasStarted) {
        urlOpenings[index].hasBrowserStarted = hasStarted;
        if (onOpened != nullptr)
            onOpened (hasStarted);
    });
}

void ScriptedUiServices::choose (int itemId)
{
    // A failed ASSERT returns from this function before the empty vector is read.
    ASSERT_FALSE (menus.empty()) << "no menu was shown";
    menus.back().onChosen (itemId);
}

void ScriptedUiServices::answer (bool isOk)
{
    ASSERT_FALSE (questions.empty()) << "no question was asked";
    questions.back().onAnswer (isOk);
}

void ScriptedUiServices::answer (Answer answer)
{
    ASSERT_FALSE (yesNoCancelQuestions.empty()) << "no Yes/No/Cancel question was asked";
    yesNoCancelQuestions.back().onAnswer (answer);
}

void ScriptedUiServices::pickFile (const juce::File& file)
{
    ASSERT_FALSE (fileChoosers.empty()) << "no file chooser was opened";
    fileChoosers.back().onChosen (file);
}

void ScriptedUiServices::answerUrl (bool hasStarted)
{
    ASSERT_FALSE (urlOpenings.empty()) << "no web address was opened";
    // Only records made while startsBrowsers was off keep a callback to call.
    ASSERT_NE (urlOpenings.back().onOpened, nullptr) << "the address was opened for real";
    urlOpenings.back().onOpened (hasStarted);
}
