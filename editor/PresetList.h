#pragma once

#include <juce_core/juce_core.h>

/** The presets of a folder as the editor lists them, and how previous and next step through that
    list. Touches only the folder it is given; any thread but the audio thread. */
class PresetList
{
public:
    /** The names (file names without the preset extension) of the preset files directly inside
        the folder, in natural order ignoring letter case ("Pad 2" before "pad 10"), names that
        differ only in case in a fixed order. Folders, files with another extension (the
        extension's case counts, as it does for the file system) and files whose name is empty
        without the extension are left out. Empty when the folder does not exist. */
    static juce::StringArray findPresetNames (const juce::File& folder);

    /** The index before selectedIndex in a list of numItems, wrapping from the first to the last;
        with nothing selected (-1) also the last. -1 for an empty list. */
    static int getPreviousIndex (int selectedIndex, int numItems);

    /** The index after selectedIndex in a list of numItems, wrapping from the last to the first;
        with nothing selected (-1) the first. -1 for an empty list. */
    static int getNextIndex (int selectedIndex, int numItems);
};
