#include "editor/DialogFont.h"

namespace
{
/** Families the dialogs may ask for, and the free faces drawn to the same metrics. */
juce::String metricCompatibleSubstitute (const juce::String& family)
{
    if (family.equalsIgnoreCase ("Arial"))
        return "Liberation Sans";

    return {};
}

/** The installed spelling of family, or an empty string when it is not installed. */
juce::String findInstalled (const juce::String& family, const juce::StringArray& installedFamilies)
{
    if (family.isEmpty())
        return {};

    const auto index = installedFamilies.indexOf (family, true);
    return index >= 0 ? installedFamilies[index] : juce::String();
}
} // namespace

juce::Font DialogFont::create (const juce::String& requestedFamily, float heightPx, int styleFlags)
{
    // The installed list is read once: the fonts of a running process do not change.
    static const auto installedFamilies = juce::Font::findAllTypefaceNames();
    return juce::Font (resolveFamily (requestedFamily, installedFamilies), heightPx, styleFlags);
}

juce::String DialogFont::resolveFamily (const juce::String& requestedFamily, const juce::StringArray& installedFamilies)
{
    for (const auto& candidate : { requestedFamily, metricCompatibleSubstitute (requestedFamily) })
    {
        const auto installed = findInstalled (candidate, installedFamilies);
        if (installed.isNotEmpty())
            return installed;
    }

    return juce::Font::getDefaultSansSerifFontName();
}
