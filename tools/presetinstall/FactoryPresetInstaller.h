#pragma once

#include <juce_core/juce_core.h>

/** Puts the factory presets into a user's preset folder without ever replacing a file the user
    already has there: a preset of the same name, edited or not, is kept as it is. */
class FactoryPresetInstaller
{
public:
    struct Outcome
    {
        juce::StringArray installed; /**< names copied into the preset folder */
        juce::StringArray kept;      /**< names the preset folder already held */
    };

    /** Copies every preset file of sourceFolder whose name is still free in presetFolder. Fails,
        naming the file, at the first copy that fails (the presets copied before it stay), or when
        either folder is missing. */
    static juce::Result install (const juce::File& sourceFolder, const juce::File& presetFolder, Outcome& outcome);
};
