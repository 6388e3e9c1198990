#include "editor/PresetList.h"

#include "processor/PresetLocations.h"

#include <algorithm>

juce::StringArray PresetList::findPresetNames (const juce::File& folder)
{
    juce::StringArray names;

    // Without this check an empty File would list the file system's root.
    if (folder == juce::File() || ! folder.isDirectory())
        return names;

    const auto extension = PresetLocations::getPresetExtension();

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + extension))
    {
        // The wildcard ignores letter case on some systems; the file system does not.
        if (! file.getFileName().endsWith (extension))
            continue;

        const auto name = file.getFileName().dropLastCharacters (extension.length());

        if (name.isNotEmpty())
            names.add (name);
    }

    // The file system's own order is arbitrary, and stepping through it would be too.
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) {
        const auto order = a.compareNatural (b, false);
        return order != 0 ? order < 0 : a.compare (b) < 0;
    });
    return names;
}

int PresetList::getPreviousIndex (int selectedIndex, int numItems)
{
    if (numItems <= 0)
        return -1;

    return selectedIndex <= 0 || selectedIndex >= numItems ? numItems - 1 : selectedIndex - 1;
}

int PresetList::getNextIndex (int selectedIndex, int numItems)
{
    if (numItems <= 0)
        return -1;

    return selectedIndex < 0 || selectedIndex >= numItems - 1 ? 0 : selectedIndex + 1;
}
