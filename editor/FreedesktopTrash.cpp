/*
 * Moves a file into a freedesktop.org-style trash folder and writes the matching .trashinfo
 * record. moveToTrash first makes sure the trash, files and info folders exist. Then reserveName
 * claims a free name by creating that name's info file exclusively, numbering the name upward
 * until one is free. The file is then renamed into files under the same name, or copied and its
 * original deleted when the trash lies on another file system. A failure after the claim deletes
 * the info file and any copy again.
 */
#include "editor/FreedesktopTrash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Far more names than anyone trashes under one name; a bound keeps a broken folder from looping.
constexpr int maximumNameNumber = 10000;

// Every failure message of moveToTrash goes through here, so each one names the file's full path
// before the reason.
juce::Result failFor (const juce::File& file, const juce::String& reason)
{
    return juce::Result::fail ("Could not move \"" + file.getFullPathName() + "\" to the trash: " + reason);
}

// Turns an errno value into the C library's text for it; callers save errno first, since later
// calls may overwrite it.
juce::String describeErrno (int errorNumber)
{
    return juce::String (std::strerror (errorNumber));
}

// The trash names a file by its path as a URL path: every byte but the unreserved ones and the
// separators percent-encoded.
juce::String encodePath (const juce::String& path)
{
    juce::String encoded;

    // Walks UTF-8 bytes, not characters, so a non-ASCII character becomes one escape per byte. A
    // space, byte 32, gives %20; a newline, byte 10, gives toHexString "a", upper-cased to "A" and
    // padded to "%0A".
    for (const auto* byte = path.toRawUTF8(); *byte != 0; ++byte)
    {
        const auto c = (unsigned char) *byte;

        const auto isUnreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                                  || c == '-' || c == '.' || c == '_' || c == '~';

        if (isUnreserved || c == '/')
            encoded << (char) c;
        else
            encoded << "%" << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 2);
    }

    return encoded;
}

// Number 1 keeps the file's own name; any other number goes between stem and extension, so
// "song.wav" with 3 becomes "song.3.wav", and "notes", which has no extension, becomes "notes.3".
juce::String nameForNumber (const juce::File& file, int number)
{
    if (number == 1)
        return file.getFileName();

    return file.getFileNameWithoutExtension() + "." + juce::String (number) + file.getFileExtension();
}

// Reads both files whole into memory and compares them; a file that cannot be read counts as
// different.
bool holdsTheSameBytes (const juce::File& copy, const juce::File& original)
{
    juce::MemoryBlock copiedBytes, originalBytes;
    return copy.loadFileAsData (copiedBytes) && original.loadFileAsData (originalBytes) && copiedBytes == originalBytes;
}

// Creates the file only if no file of that name exists, so that two movers never claim one name.
enum class Claim
{
    // The file did not exist and now holds the whole text.
    created,
    // A file of that name already existed (EEXIST); it is left untouched.
    taken,
    // Any other error, or a write or close that failed; the new file is removed again.
    failed
};

Claim createExclusively (const juce::File& file, const juce::String& text, int& errorNumberOut)
{
    // O_CREAT with O_EXCL makes the existence check and the creation one step, so when two
    // processes race for a name only one succeeds; 0600 lets only the owner read the record.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    if (descriptor < 0)
    {
        errorNumberOut = errno;
        return errorNumberOut == EEXIST ? Claim::taken : Claim::failed;
    }

    const auto* bytes = text.toRawUTF8();
    const auto numBytes = (ssize_t) text.getNumBytesAsUTF8();
    const auto written = ::write (descriptor, bytes, (size_t) numBytes);
    // A short write sets no errno, so it is reported as ENOSPC; a failed write keeps its own
    // errno.
    errorNumberOut = written == numBytes ? 0 : (written < 0 ? errno : ENOSPC);

    // A close error counts only when the write succeeded, so the first error is the one reported.
    if (::close (descriptor) != 0 && errorNumberOut == 0)
        errorNumberOut = errno;

    if (errorNumberOut != 0)
    {
        // A half-written record would list a trashed file that never arrives, so it is removed.
        file.deleteFile();
        return Claim::failed;
    }

    return Claim::created;
}
} // namespace

FreedesktopTrash::FreedesktopTrash (const juce::File& trashFolderToUse)
    : trashFolder (trashFolderToUse)
{
}

juce::File FreedesktopTrash::getHomeTrashFolder()
{
    // A relative XDG_DATA_HOME is ignored, and the default under the home folder is used instead.
    if (const char* dataHome = std::getenv ("XDG_DATA_HOME"))
        if (juce::File::isAbsolutePath (dataHome))
            return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::String FreedesktopTrash::createTrashInfo (const juce::File& originalPath, juce::Time deletionTime)
{
    // Path holds the encoded full path, and DeletionDate holds deletionTime in the form
    // YYYY-MM-DDThh:mm:ss with no time zone.
    return "[Trash Info]\nPath=" + encodePath (originalPath.getFullPathName())
           + "\nDeletionDate=" + deletionTime.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

juce::Result FreedesktopTrash::moveToTrash (const juce::File& file, juce::Time deletionTime) const
{
    // A folder or a missing path is refused before anything in the trash is touched.
    if (! file.existsAsFile())
        return failFor (file, file.exists() ? "it is not a file" : "it does not exist");

    if (const auto folders = createFolders(); folders.failed())
        return failFor (file, folders.getErrorMessage());

    juce::File infoFile;

    // On success infoFile holds the claimed record, and every later failure path deletes it again.
    if (const auto reserved = reserveName (file, deletionTime, infoFile); reserved.failed())
        return failFor (file, reserved.getErrorMessage());

    // The trashed file takes the record's name without .trashinfo: the record
    // "song.3.wav.trashinfo" gives "song.3.wav" in files.
    const auto target = getFilesFolder().getChildFile (infoFile.getFileNameWithoutExtension());

    // Within one file system the rename moves the file in a single step.
    if (std::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();

    // Saved at once, since the copy and delete calls below may change errno.
    const auto renameError = errno;

    // The trash lies on another file system: copy, then remove the original.
    if (renameError == EXDEV && file.copyFileTo (target))
    {
        // A copy the disk cut short (full, over a quota) is still reported as done.
        if (! holdsTheSameBytes (target, file))
        {
            target.deleteFile();
            infoFile.deleteFile();
            return failFor (file, "the trash did not take the whole file (is its disk full?)");
        }

        if (file.deleteFile())
            return juce::Result::ok();

        target.deleteFile();
        infoFile.deleteFile();
        return failFor (file, "the original cannot be removed");
    }

    // Reached when the rename failed for any other reason, or when the cross-device copy itself
    // failed.
    infoFile.deleteFile();
    return failFor (file, renameError == EXDEV ? juce::String ("it cannot be copied into the trash")
                                               : describeErrno (renameError));
}

juce::Result FreedesktopTrash::createFolders() const
{
    // The trash's parent is created as a whole path first; the trash folders themselves are made
    // with mkdir so that their mode can be set.
    const auto dataFolder = trashFolder.getParentDirectory();

    if (! dataFolder.isDirectory())
        if (const auto created = dataFolder.createDirectory(); created.failed())
            return juce::Result::fail ("the folder \"" + dataFolder.getFullPathName() + "\" cannot be created: "
                                       + created.getErrorMessage());

    // The trash folder comes first, because files and info are created inside it.
    for (const auto& folder : { trashFolder, getFilesFolder(), getInfoFolder() })
    {
        // Deleted files stay private to their owner.
        if (folder.isDirectory() || ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0)
            continue;

        const auto errorNumber = errno;

        // mkdir fails when another process has just created the folder; only a folder that is
        // still missing counts as an error.
        if (! folder.isDirectory())
            return juce::Result::fail ("the trash folder \"" + folder.getFullPathName() + "\" cannot be created: "
                                       + describeErrno (errorNumber));
    }

    return juce::Result::ok();
}

juce::Result FreedesktopTrash::reserveName (const juce::File& file, juce::Time deletionTime, juce::File& infoFileOut) const
{
    const auto info = createTrashInfo (file, deletionTime);

    // Numbers run from 1 up to maximumNameNumber. A name is skipped when a file of that name is
    // already in files, or when another mover already holds its info record.
    for (int number = 1; number <= maximumNameNumber; ++number)
    {
        const auto name = nameForNumber (file, number);

        if (getFilesFolder().getChildFile (name).exists())
            continue;

        const auto infoFile = getInfoFolder().getChildFile (name + ".trashinfo");
        int errorNumber = 0;
        // The info record, not the trashed file, claims the name, so a record created here
        // reserves the name before the file arrives.
        const auto claim = createExclusively (infoFile, info, errorNumber);

        if (claim == Claim::created)
        {
            infoFileOut = infoFile;
            return juce::Result::ok();
        }

        // Any error other than an existing record ends the search at once, without trying later
        // numbers.
        if (claim == Claim::failed)
            return juce::Result::fail ("its trash information cannot be written: " + describeErrno (errorNumber));
    }

    return juce::Result::fail ("the trash holds too many files of that name");
}
