#include "processor/SafeFile.h"

#include <sys/stat.h>

namespace
{
juce::String describe (const juce::Result& result, const juce::String& fallback)
{
    return result.getErrorMessage().isNotEmpty() ? result.getErrorMessage() : fallback;
}

bool isSpecialFile (const juce::File& file)
{
    struct stat status = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 && ! S_ISREG (status.st_mode);
}
} // namespace

juce::Result SafeFile::read (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();

    if (file.isDirectory())
        return juce::Result::fail ("it is a folder");

    if (isSpecialFile (file))
        return juce::Result::fail ("it is not a plain file");

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return juce::Result::fail (describe (in.getStatus(), "it cannot be opened"));

    // One byte more than allowed is read, so that an oversized or endless file is recognised
    // without being read whole.
    in.readIntoMemoryBlock (bytes, (ssize_t) maximumBytes + 1);

    if (in.getStatus().failed())
    {
        bytes.reset();
        return juce::Result::fail (describe (in.getStatus(), "reading failed"));
    }

    if (bytes.getSize() > maximumBytes)
    {
        bytes.reset();
        return juce::Result::fail ("it is larger than " + juce::String ((juce::int64) maximumBytes) + " bytes");
    }

    return juce::Result::ok();
}

juce::Result SafeFile::replace (const juce::File& file, const juce::MemoryBlock& bytes)
{
    if (file.isDirectory())
        return juce::Result::fail ("a folder of that name is in the way");

    const auto folder = file.getParentDirectory();

    if (! folder.isDirectory())
        return juce::Result::fail ("its folder \"" + folder.getFullPathName() + "\" does not exist");

    juce::TemporaryFile temporary (file, folder.getNonexistentChildFile ("." + file.getFileName(), ".saving", false));

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return juce::Result::fail (describe (out.getStatus(), "a temporary file cannot be created"));

        const auto written = out.write (bytes.getData(), bytes.getSize());
        out.flush();

        if (! written || out.getStatus().failed())
            return juce::Result::fail (describe (out.getStatus(), "writing failed"));
    }

    // The stream reports a write the disk cut short (full, over a quota or size limit) as a
    // success, so what reached the file is read back before it may replace the old one.
    juce::MemoryBlock writtenBytes;

    if (! temporary.getFile().loadFileAsData (writtenBytes) || writtenBytes != bytes)
        return juce::Result::fail ("the disk did not take the whole file (is it full?)");

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the written file cannot replace the old one");

    return juce::Result::ok();
}
