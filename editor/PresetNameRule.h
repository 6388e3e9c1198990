#pragma once

#include <juce_core/juce_core.h>

/** Which names a preset may be saved under. The preset is written as <name>.tnp inside the preset
    folder, so a name must be one plain file name there: not empty, no '/' or '\\' (which would
    reach another folder), no control character, and not "." or "..". Spaces are names like any
    other: a name is never trimmed, and one made of spaces only is legal. */
class PresetNameRule
{
public:
    /** Why name cannot be used, as one short line the user can read, or an empty string when it
        can. The Save Preset dialog shows this under its name field; whatever writes a preset file
        checks it again before writing. */
    static juce::String findProblem (const juce::String& name);
};
