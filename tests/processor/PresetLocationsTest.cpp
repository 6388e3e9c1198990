/*
 * Checks that the presets folder sits under the user's music folder as a fixed chain of
 * subfolders, which getPresetsFolder creates on demand while findPresetsFolder only looks. Each
 * test runs inside a TemporaryHome, so the music folder and the XDG user-dirs configuration are
 * read from a scratch home. A plain file at any level of the chain must give an empty File instead
 * of a folder. The default bank file and the file extensions are then derived from that folder.
 */
#include "processor/PresetLocations.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Builds the expected chain without going through PresetLocations, so a change to the folder names
// there shows up here as a mismatch.
juce::File expectedPresetsFolder (const juce::File& musicFolder)
{
    return musicFolder.getChildFile ("Audio Music Apps").getChildFile ("Lumotek").getChildFile ("Presets").getChildFile ("Quillon");
}
} // namespace

TEST (PresetLocations, CreatesTheWholeChainInAFreshHome)
{
    TemporaryHome home;
    const auto expected = expectedPresetsFolder (home.getFolder().getChildFile ("Music"));
    // The home starts without a music folder, so a passing result shows that every level was
    // created rather than found.
    ASSERT_FALSE (home.getFolder().getChildFile ("Music").exists());

    const PresetLocations locations;
    const auto folder = locations.getPresetsFolder();

    EXPECT_EQ (folder.getFullPathName(), expected.getFullPathName());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (locations.getPresetsFolder(), folder); // a second call finds the same folder
}

TEST (PresetLocations, RecreatesAFolderDeletedMeanwhile)
{
    TemporaryHome home;
    const PresetLocations locations;
    const auto folder = locations.getPresetsFolder();
    // Removes the whole chain after the first call, so the same PresetLocations must build it
    // again instead of relying on an earlier result.
    ASSERT_TRUE (home.getFolder().getChildFile ("Music").deleteRecursively());

    EXPECT_EQ (locations.getPresetsFolder(), folder);
    EXPECT_TRUE (folder.isDirectory());
}

TEST (PresetLocations, FollowsTheConfiguredMusicFolder)
{
    TemporaryHome home;
    const auto tunes = home.getFolder().getChildFile ("Tunes");
    ASSERT_TRUE (tunes.createDirectory());
    ASSERT_TRUE (home.getFolder().getChildFile (".config").createDirectory());
    // The user-dirs file redirects the music folder to Tunes, and $HOME must be expanded against
    // the temporary home.
    ASSERT_TRUE (home.getFolder().getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_MUSIC_DIR=\"$HOME/Tunes\"\n"));

    EXPECT_EQ (PresetLocations().getPresetsFolder(), expectedPresetsFolder (tunes));
}

TEST (PresetLocations, AFileInTheWayGivesAnEmptyFolder)
{
    // One row per level of the chain that a plain file can block.
    const char* const blockers[] = { "Music", "Music/Audio Music Apps", "Music/Audio Music Apps/Lumotek",
                                     "Music/Audio Music Apps/Lumotek/Presets", "Music/Audio Music Apps/Lumotek/Presets/Quillon" };

    for (const auto* blocker : blockers)
    {
        SCOPED_TRACE (blocker);
        // A fresh home for each row, so each row blocks exactly one level.
        TemporaryHome home;
        const auto file = home.getFolder().getChildFile (blocker);
        // createDirectory also makes the missing parents, so only the blocker itself is a file.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("not a folder"));

        const PresetLocations locations;
        EXPECT_EQ (locations.getPresetsFolder(), juce::File());
        // With an empty folder, the bank path is left as the bare file name at the root.
        EXPECT_EQ (locations.getDefaultBankFile().getFullPathName(), "/FactoryBank.tnb");
        EXPECT_TRUE (file.existsAsFile()); // left as it was
    }
}

TEST (PresetLocations, FindingTheFolderCreatesNothing)
{
    TemporaryHome home;
    const PresetLocations locations;

    // Before any get call nothing exists yet, so find must return an empty File without creating
    // the music folder.
    EXPECT_EQ (locations.findPresetsFolder(), juce::File());
    EXPECT_FALSE (home.getFolder().getChildFile ("Music").exists());

    const auto folder = locations.getPresetsFolder();
    EXPECT_EQ (locations.findPresetsFolder(), folder);
}

TEST (PresetLocations, NamesTheBankFileAndExtensions)
{
    TemporaryHome home;
    const PresetLocations locations;

    const auto bank = locations.getDefaultBankFile();
    EXPECT_EQ (bank.getParentDirectory(), locations.getPresetsFolder());
    EXPECT_EQ (bank.getFileName(), "FactoryBank.tnb");
    // Naming the bank file does not write it.
    EXPECT_FALSE (bank.exists());

    EXPECT_EQ (PresetLocations::getBankExtension(), ".tnb");
    EXPECT_EQ (PresetLocations::getPresetExtension(), ".tnp");
    EXPECT_EQ (locations.productFolderName, "Quillon");
    EXPECT_EQ (locations.makerFolderName, "Lumotek");
}
