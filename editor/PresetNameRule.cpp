/*
 * Checks a candidate preset name rule by rule and returns the first problem as a readable line, or
 * an empty string when none applies.
 */
#include "editor/PresetNameRule.h"

namespace
{
bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

juce::String PresetNameRule::findProblem (const juce::String& name)
{
    if (name.isEmpty())
        return "A preset name cannot be empty";

    if (name == "." || name == "..")
        return "A preset name cannot be \".\" or \"..\"";

    // Characters are checked in order, so a name with a slash before a tab reports the slash.
    for (auto c : name)
    {
        if (c == '/' || c == '\\')
            return "A preset name cannot contain / or \\";

        if (isControlCharacter (c))
            return "A preset name cannot contain control characters";
    }

    return {};
}
