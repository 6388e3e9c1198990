/*
 * Drives FactoryPresetInstaller::install from a factory folder to a presets folder inside a
 * TemporaryHome, and checks both its Outcome lists and the files left behind. Only .tnp presets
 * whose name is free get copied. A name already taken, whether by a file, a folder or a dangling
 * link, is kept untouched. A missing source or target fails, naming the missing path, and a copy
 * cut short by a file-size limit fails without leaving a partial file.
 */
#include "tools/presetinstall/FactoryPresetInstaller.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

TEST (FactoryPresetInstaller, InstallsMissingPresetsAndNeverReplacesTheUsers)
{
    TemporaryHome home;
    const auto factory = home.getFolder().getChildFile ("factory");
    const auto presets = home.getFolder().getChildFile ("presets");
    ASSERT_TRUE (factory.createDirectory().wasOk());
    ASSERT_TRUE (presets.createDirectory().wasOk());
    // Four factory presets, plus one non-preset file that must never be copied.
    for (const auto* name : { "01 Default", "02 Doubling", "03 Wide", "04 Lush" })
        ASSERT_TRUE (factory.getChildFile (juce::String (name) + ".tnp").replaceWithText ("factory " + juce::String (name)));
    ASSERT_TRUE (factory.getChildFile ("README.txt").replaceWithText ("not a preset"));

    // Three preset names are taken before the install: by a user file here, by a folder and by a
    // link below.
    ASSERT_TRUE (presets.getChildFile ("01 Default.tnp").replaceWithText ("the user's own default"));
    ASSERT_TRUE (presets.getChildFile ("03 Wide.tnp").createDirectory().wasOk());
    // Makes presets/04 Lush.tnp a symbolic link to home/gone, which does not exist, so the
    // installer has to count the name as taken rather than write through the link.
    ASSERT_TRUE (home.getFolder().getChildFile ("gone").createSymbolicLink (presets.getChildFile ("04 Lush.tnp"), false));

    FactoryPresetInstaller::Outcome outcome;
    const auto result = FactoryPresetInstaller::install (factory, presets, outcome);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (outcome.installed.joinIntoString (", "), "02 Doubling");
    // Kept names are expected in name order: 01, 03, 04.
    EXPECT_EQ (outcome.kept.joinIntoString (", "), "01 Default, 03 Wide, 04 Lush");
    EXPECT_EQ (presets.getChildFile ("01 Default.tnp").loadFileAsString(), "the user's own default");
    EXPECT_EQ (presets.getChildFile ("02 Doubling.tnp").loadFileAsString(), "factory 02 Doubling");
    EXPECT_TRUE (presets.getChildFile ("03 Wide.tnp").isDirectory());
    EXPECT_FALSE (presets.getChildFile ("README.txt").exists());
    EXPECT_FALSE (home.getFolder().getChildFile ("gone").exists()); // not written through the dangling link

    // A second run changes nothing.
    FactoryPresetInstaller::Outcome again;
    ASSERT_TRUE (FactoryPresetInstaller::install (factory, presets, again).wasOk());
    EXPECT_TRUE (again.installed.isEmpty());
    // All four factory names now exist in presets, so each one is kept.
    EXPECT_EQ (again.kept.size(), 4);
}

TEST (FactoryPresetInstaller, MissingFoldersFailWithTheirName)
{
    TemporaryHome home;
    const auto existing = home.getFolder();
    const auto missing = home.getFolder().getChildFile ("missing");

    // Both orders are tried, missing source and missing target, and the message must carry the
    // missing path either way.
    for (const auto& [source, target] : { std::pair { missing, existing }, std::pair { existing, missing } })
    {
        FactoryPresetInstaller::Outcome outcome;
        const auto result = FactoryPresetInstaller::install (source, target, outcome);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (missing.getFullPathName())) << result.getErrorMessage();
    }
}

TEST (FactoryPresetInstaller, ACopyCutShortFailsAndLeavesNoPartialPreset)
{
    TemporaryHome home;
    const auto factory = home.getFolder().getChildFile ("factory");
    const auto presets = home.getFolder().getChildFile ("presets");
    ASSERT_TRUE (factory.createDirectory().wasOk());
    ASSERT_TRUE (presets.createDirectory().wasOk());
    // 4000 bytes, four times the 1000-byte limit set below, so the copy cannot finish.
    const auto text = juce::String::repeatedString ("0123456789", 400);
    ASSERT_TRUE (factory.getChildFile ("01 Default.tnp").replaceWithText (text));

    {
        // As on a full disk: the copy is cut short.
        const FileSizeLimit limit (1000);
        // The limit ends with this block, so the second run below writes without it.
        ASSERT_TRUE (limit.isActive());
        FactoryPresetInstaller::Outcome outcome;
        const auto result = FactoryPresetInstaller::install (factory, presets, outcome);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("01 Default")) << result.getErrorMessage();
        EXPECT_TRUE (outcome.installed.isEmpty());
    }

    // Nothing half-written stays behind to be kept as the user's own by the next run.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // With presets shown to hold no file or folder and the limit lifted, the same install now
    // copies all 4000 bytes as 01 Default.
    FactoryPresetInstaller::Outcome again;
    ASSERT_TRUE (FactoryPresetInstaller::install (factory, presets, again).wasOk());
    EXPECT_EQ (again.installed.joinIntoString (", "), "01 Default");
    EXPECT_EQ (presets.getChildFile ("01 Default.tnp").loadFileAsString(), text);
}
