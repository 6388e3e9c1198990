#include "tools/presetinstall/FactoryPresetInstaller.h"

#include "editor/PresetList.h"
#include "processor/PresetLocations.h"
#include "processor/SafeFile.h"
#include "processor/SettingsXml.h"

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

        // Not File::copyFileTo: it reports a copy the disk cut short as done, and the next run
        // would keep the broken file as the user's own. The safe save writes beside the target
        // and checks what reached the disk before the file appears under its name.
        juce::MemoryBlock bytes;
        auto copied = SafeFile::read (sourceFolder.getChildFile (fileName), SettingsXml::maximumTextBytes, bytes);

        if (copied.wasOk())
            copied = SafeFile::replace (target, bytes);

        if (copied.failed())
            return juce::Result::fail ("Could not copy the preset \"" + name + "\" into \"" + presetFolder.getFullPathName()
                                       + "\": " + copied.getErrorMessage());

        outcome.installed.add (name);
    }

    return juce::Result::ok();
}
