// quillon-install-presets <factory preset folder>: copies the factory presets into this user's
// preset folder, keeping every preset the user already has.
#include "processor/PresetLocations.h"
#include "tools/presetinstall/FactoryPresetInstaller.h"

#include <iostream>

int main (int argc, char** argv)
{
    // Exactly one argument is required; anything else prints the usage and exits with 2.
    if (argc != 2)
    {
        std::cerr << "usage: quillon-install-presets <factory preset folder>\n";
        return 2;
    }

    // A relative path is resolved against the working directory, while an absolute path is used as
    // given.
    const auto sourceFolder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto presetFolder = PresetLocations().getPresetsFolder();

    FactoryPresetInstaller::Outcome outcome;
    const auto result = FactoryPresetInstaller::install (sourceFolder, presetFolder, outcome);

    // Both lists are printed even on failure, because presets copied before the failing one stay
    // installed.
    for (const auto& name : outcome.installed)
        std::cout << "Installed preset \"" << name << "\" into " << presetFolder.getFullPathName() << "\n";
    for (const auto& name : outcome.kept)
        std::cout << "Kept your preset \"" << name << "\"\n";

    if (result.failed())
    {
        std::cerr << "error: " << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
