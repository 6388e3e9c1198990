#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder for a fuzzer's files: in memory where possible, since every input may go
    through a file, and removed when the process exits. */
class FuzzScratchFolder
{
public:
    /** Makes the folder, its name starting with the prefix; stops the process when it cannot. */
    static juce::File create (const char* prefix);
};
