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

void ScriptedUiServices::showError (const juce::String& title, const juce::String& message, juce::Component*)
{
    errors.push_back ({ title, message });
}

juce::Result ScriptedUiServices::moveToTrash (const juce::File& file)
{
    trashedFiles.push_back (file);
    return trashResult.wasOk() ? UiServices::moveToTrash (file) : trashResult;
}

bool ScriptedUiServices::openUrl (const juce::URL& url)
{
    openedAddresses.add (url.toString (true));
    return true;
}

void ScriptedUiServices::choose (int itemId)
{
    ASSERT_FALSE (menus.empty()) << "no menu was shown";
    menus.back().onChosen (itemId);
}

void ScriptedUiServices::answer (bool isOk)
{
    ASSERT_FALSE (questions.empty()) << "no question was asked";
    questions.back().onAnswer (isOk);
}
