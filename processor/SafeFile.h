#pragma once

#include <juce_core/juce_core.h>

/** Reading and writing of the user's preset and bank files that neither blocks on special files
    nor leaves a damaged file behind.

    Failures carry only the reason ("it is a folder", ...), not the file's name, so that each
    caller can say which kind of file it was about. Call from any thread but the audio thread. */
class SafeFile
{
public:
    /** Reads a plain file whole into bytes. Fails, leaving bytes empty, when the file is a folder,
        a pipe, a device or a socket (opening one could block the caller for good), cannot be
        opened or read, or holds more than maximumBytes. */
    static juce::Result read (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes);

    /** Makes bytes the file's whole content. They go to a hidden temporary file beside the target
        first (its name does not end in the target's extension), are read back to make sure the
        disk took them all, and only then replace the target, so a failure leaves any old file
        as it was and no temporary file behind. The parent folder must exist. */
    static juce::Result replace (const juce::File& file, const juce::MemoryBlock& bytes);
};
