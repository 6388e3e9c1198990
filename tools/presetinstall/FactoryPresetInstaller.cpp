#include "tools/presetinstall/FactoryPresetInstaller.h"

#include "editor/PresetList.h"
#include "processor/PresetLocations.h"

juce::Result FactoryPresetInstaller::install (const juce::File& sourceFolder, const juce::File& presetFolder, Outcome& outcome)
{
    if (! sourceFolder.isDirectory())
        return juce::Result::fail ("No factory preset folder at \"" + sourceFolder.getFullPathName() + "\"");

    if (presetFolder == juce::File() || ! presetFolder.isDirectory())
        return juce::Result::fail ("The preset folder \"" + presetFolder.getFullPathName() + "\" does not exist");

    for (const auto& name : PresetList::findPresetNames (sourceFolder))
    {
        const auto fileName = name + PresetLocations::getPresetExtension();
        const auto target = presetFolder.getChildFile (fileName);

        // Anything of that name, even a folder or a broken link, belongs to the user.
        if (target.exists() || target.isSymbolicLink())
        {
            outcome.kept.add (name);
            continue;
        }

        if (! sourceFolder.getChildFile (fileName).copyFileTo (target))
            return juce::Result::fail ("Could not copy the preset \"" + name + "\" into \"" + presetFolder.getFullPathName() + "\"");

        outcome.installed.add (name);
    }

    return juce::Result::ok();
}
