/*
 * Tests FreedesktopTrash, which moves a file into a trash folder with files and info subfolders
 * and records the file's original path and deletion time in a matching .trashinfo file. Small
 * helpers write files along with their parent folders, read permission bits and device ids through
 * stat, and make a throwaway folder under /dev/shm. The tests cover several cases: a fresh account
 * gets its trash folders at mode 0700, taken names get numbered, a failed move leaves no trace, a
 * copy across file systems must be complete, and the home trash location depends on XDG_DATA_HOME.
 * Each test builds its paths under the folder of a TemporaryHome.
 */
#include "editor/FreedesktopTrash.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Returns false without writing when the parent folder cannot be created, because the && skips
// replaceWithText.
bool writeFile (const juce::File& file, const juce::String& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText (text);
}

// Keeps only the nine permission bits (mask 0777), so file-type and special bits never disturb a
// comparison with 0700. It returns -1 when stat fails, which no mode can equal.
int permissionsOf (const juce::File& file)
{
    // Value-initialised, so every field is defined even if stat fails.
    struct stat status
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? (int) (status.st_mode & 0777) : -1;
}

// Returns 0 when stat fails. If both lookups fail they compare equal, so the cross-file-system
// test skips rather than runs.
dev_t deviceOf (const juce::File& file)
{
    struct stat status
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_dev : 0;
}

/** A folder on the memory file system, gone again with the object. */
class FolderInMemory
{
public:
    // getNonexistentChildFile only picks an unused name. The folder itself is not created here,
    // and the destructor removes whatever the trash later puts under it.
    FolderInMemory() : folder (juce::File ("/dev/shm").getNonexistentChildFile ("quillon-trash", {}, false)) {}
    ~FolderInMemory() { folder.deleteRecursively(); }

    juce::File folder;
};

// The month argument counts from 0, so 4 is written as 05 in DeletionDate. The final true makes it
// local time, which the info file shows without a zone.
const juce::Time deletionTime (2026, 4, 7, 9, 5, 3, 0, true); // 7 May 2026 (months count from 0)
} // namespace

TEST (FreedesktopTrash, FreshAccountGetsTheTrashFoldersAndAnInfoFile)
{
    TemporaryHome home;
    // With XDG_DATA_HOME unset, the home trash falls back to .local/share/Trash under the home
    // folder.
    ScopedEnvironmentVariable noDataHome ("XDG_DATA_HOME", nullptr);
    // The name mixes a non-ASCII character, spaces and a literal percent sign, so the Path line
    // must percent-encode all three, with % itself becoming %25.
    const auto file = home.getFolder().getChildFile (juce::CharPointer_UTF8 ("Presets/Caf\xc3\xa9 pad 100%.tnp"));
    ASSERT_TRUE (writeFile (file, "preset text"));

    const auto trashFolder = FreedesktopTrash::getHomeTrashFolder();
    ASSERT_EQ (trashFolder, home.getFolder().getChildFile (".local/share/Trash"));
    // The trash must not exist yet, so the moveToTrash call below must create it and both
    // subfolders.
    ASSERT_FALSE (trashFolder.exists());

    const FreedesktopTrash trash (trashFolder);
    const auto result = trash.moveToTrash (file, deletionTime);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trash.getFilesFolder().getChildFile (file.getFileName()).loadFileAsString(), "preset text");
    // The path keeps its slashes but encodes each space as %20. DeletionDate uses the
    // yyyy-mm-ddThh:mm:ss form with no fraction, and each line ends in a newline.
    EXPECT_EQ (trash.getInfoFolder().getChildFile (file.getFileName() + ".trashinfo").loadFileAsString(),
               "[Trash Info]\nPath=" + home.getFolder().getFullPathName() + "/Presets/Caf%C3%A9%20pad%20100%25.tnp\n"
                                                                            "DeletionDate=2026-05-07T09:05:03\n");

    // All three folders, not just the top one, must be private to the owner.
    for (const auto& folder : { trashFolder, trash.getFilesFolder(), trash.getInfoFolder() })
        EXPECT_EQ (permissionsOf (folder), 0700) << folder.getFullPathName();
}

TEST (FreedesktopTrash, TakenNamesGetTheNextFreeNumber)
{
    TemporaryHome home;
    // Passing the folder directly skips the XDG lookup that getHomeTrashFolder does.
    const FreedesktopTrash trash (home.getFolder().getChildFile ("Trash"));
    const auto file = home.getFolder().getChildFile ("Presets/Pad.tnp");

    // Information left without its file still claims the name.
    ASSERT_TRUE (trash.getInfoFolder().getChildFile ("Pad.2.tnp.trashinfo").create().wasOk());

    // Each pass writes the same path again. The first move takes Pad.tnp; the second skips Pad.2
    // because its info file exists and takes Pad.3; the third takes Pad.4. The number goes before
    // the extension.
    for (const auto* text : { "first", "second", "third" })
    {
        ASSERT_TRUE (writeFile (file, text));
        const auto result = trash.moveToTrash (file, deletionTime);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    }

    EXPECT_EQ (trash.getFilesFolder().getChildFile ("Pad.tnp").loadFileAsString(), "first");
    // The orphaned info file was not reused, and no file was put in its slot.
    EXPECT_FALSE (trash.getFilesFolder().getChildFile ("Pad.2.tnp").exists());
    EXPECT_EQ (trash.getFilesFolder().getChildFile ("Pad.3.tnp").loadFileAsString(), "second");
    EXPECT_EQ (trash.getFilesFolder().getChildFile ("Pad.4.tnp").loadFileAsString(), "third");

    // Every info file records the same original path, since all three moves started from one
    // location.
    for (const auto* infoName : { "Pad.tnp.trashinfo", "Pad.3.tnp.trashinfo", "Pad.4.tnp.trashinfo" })
        EXPECT_TRUE (trash.getInfoFolder().getChildFile (infoName).loadFileAsString().contains ("Path=" + file.getFullPathName()))
            << infoName;
}

TEST (FreedesktopTrash, FailedMoveLeavesTheFileAndNothingInTheTrash)
{
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("Presets/Pad.tnp");

    struct Case
    {
        const char* name;
        const char* blockingFile; // a plain file where the trash needs a folder
        const char* reason;
    };
    const Case cases[] = {
        { "no trash folder possible", "Trash", "cannot be created" },
        { "no info folder possible", "Trash/info", "cannot be created" },
        { "no files folder possible", "Trash/files", "cannot be created" },
    };

    // Each case first deletes the whole trash, so the previous case's blocking file is gone. In
    // the info and files cases, writeFile creates Trash as a real folder and puts a plain file at
    // the subfolder's name.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto trashFolder = home.getFolder().getChildFile ("Trash");
        ASSERT_TRUE (trashFolder.deleteRecursively());
        ASSERT_TRUE (writeFile (home.getFolder().getChildFile (c.blockingFile), "in the way"));
        ASSERT_TRUE (writeFile (file, "keep me"));

        const auto result = FreedesktopTrash (trashFolder).moveToTrash (file, deletionTime);

        EXPECT_TRUE (result.failed());
        // The message must name both the file being trashed and the reason from the case.
        EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_EQ (file.loadFileAsString(), "keep me");
        // A recursive search for Pad* under the home finds only the original, so no partial copy
        // or info file survived anywhere, the trash included.
        EXPECT_EQ (home.getFolder().findChildFiles (juce::File::findFiles, true, "Pad*"), juce::Array<juce::File> { file });
    }

    // A file that does not exist fails before any trash is made. This call also uses moveToTrash's
    // default deletion time.
    const auto missing = FreedesktopTrash (home.getFolder().getChildFile ("Trash2")).moveToTrash (file.getSiblingFile ("Gone.tnp"));
    EXPECT_TRUE (missing.failed());
    EXPECT_TRUE (missing.getErrorMessage().contains ("does not exist")) << missing.getErrorMessage();
}

TEST (FreedesktopTrash, AcrossFileSystemsTheOriginalGoesOnlyOnceItsCopyIsWhole)
{
    TemporaryHome home;
    const FolderInMemory memory;

    // The test only means something when the file and the trash sit on different devices, where a
    // move cannot be a plain rename and must copy.
    if (! memory.folder.getParentDirectory().hasWriteAccess() || deviceOf (memory.folder.getParentDirectory()) == deviceOf (home.getFolder()))
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";

    const FreedesktopTrash trash (memory.folder.getChildFile ("Trash"));
    const auto file = home.getFolder().getChildFile ("Presets/Pad.tnp");
    // 10 characters repeated 400 times gives 4000 bytes, well over the 1000-byte limit below.
    const auto text = juce::String::repeatedString ("0123456789", 400);
    ASSERT_TRUE (writeFile (file, text));

    {
        // The copy in the trash is cut short, as on a full disk.
        const FileSizeLimit limit (1000);
        // The limit lasts only for this block, so the retry further down runs without it.
        ASSERT_TRUE (limit.isActive());
        // The copy is cut off at 1000 bytes. The move must notice the short copy and fail instead
        // of deleting the original.
        const auto result = trash.moveToTrash (file, deletionTime);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("whole file")) << result.getErrorMessage();
    }

    // The original survives whole, and both trash folders are empty, so the partial copy and any
    // info file were removed.
    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (trash.getFilesFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (trash.getInfoFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // With room enough the same move goes through.
    const auto moved = trash.moveToTrash (file, deletionTime);
    // Getting the plain name Pad.tnp shows the failed attempt left nothing to number around.
    ASSERT_TRUE (moved.wasOk()) << moved.getErrorMessage();
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trash.getFilesFolder().getChildFile ("Pad.tnp").loadFileAsString(), text);
    EXPECT_TRUE (trash.getInfoFolder().getChildFile ("Pad.tnp.trashinfo").existsAsFile());
}

TEST (FreedesktopTrash, HomeTrashFollowsAnAbsoluteDataHomeOnly)
{
    TemporaryHome home;
    const auto defaultTrash = home.getFolder().getChildFile (".local/share/Trash");

    // Only an absolute value is used, with Trash appended. A relative, empty or unset value each
    // falls back to the default under the home.
    const std::pair<const char*, juce::File> cases[] = {
        { "/var/tmp/data", juce::File ("/var/tmp/data/Trash") },
        { "relative/data", defaultTrash },
        { "", defaultTrash },
        { nullptr, defaultTrash },
    };

    for (const auto& [dataHome, expected] : cases)
    {
        // SCOPED_TRACE cannot take a null pointer, so the unset case is labelled by hand.
        SCOPED_TRACE (dataHome == nullptr ? "unset" : dataHome);
        // Scoped per iteration, so each case starts from the variable as the previous case
        // restored it.
        ScopedEnvironmentVariable scoped ("XDG_DATA_HOME", dataHome);
        EXPECT_EQ (FreedesktopTrash::getHomeTrashFolder(), expected);
    }
}
