#include "editor/PresetList.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

TEST (PresetList, ListsOnlyNamedPresetFilesInNaturalOrderIgnoringCase)
{
    TemporaryHome home;
    const auto folder = home.getFolder().getChildFile ("Presets");

    for (const auto* fileName : { "b.tnp", "Pad 10.tnp", "pad 2.tnp", "a.tnp", "A.tnp", ".hidden.tnp",
                                  "notes.txt", "SHOUT.TNP", "old.tnp.bak", ".tnp", "Nested/inner.tnp" })
        ASSERT_TRUE (folder.getChildFile (fileName).create().wasOk()) << fileName;
    ASSERT_TRUE (folder.getChildFile ("Folder.tnp").createDirectory().wasOk());

    const juce::StringArray expected { ".hidden", "A", "a", "b", "pad 2", "Pad 10" };
    EXPECT_EQ (PresetList::findPresetNames (folder), expected)
        << PresetList::findPresetNames (folder).joinIntoString (" | ");
}

TEST (PresetList, NoFolderListsNothing)
{
    TemporaryHome home;
    ASSERT_TRUE (home.getFolder().getChildFile ("stray.tnp").create().wasOk());

    EXPECT_TRUE (PresetList::findPresetNames (home.getFolder().getChildFile ("Missing")).isEmpty());
    EXPECT_TRUE (PresetList::findPresetNames (home.getFolder().getChildFile ("stray.tnp")).isEmpty());
    EXPECT_TRUE (PresetList::findPresetNames (juce::File()).isEmpty()); // never the root folder
}

TEST (PresetList, PreviousAndNextWrapAroundAndStartFromTheEnds)
{
    struct Case
    {
        int selectedIndex, numItems, previous, next;
    };
    const Case cases[] = {
        { 0, 3, 2, 1 }, // first: previous wraps to the last
        { 1, 3, 0, 2 },
        { 2, 3, 1, 0 },    // last: next wraps to the first
        { 0, 1, 0, 0 },    // one preset: both stay on it
        { -1, 3, 2, 0 },   // nothing selected: previous takes the last, next the first
        { -1, 0, -1, -1 }, // no presets: nothing to select
        { 5, 3, 2, 0 },    // a stale index past the end
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.selectedIndex << " of " << c.numItems);
        EXPECT_EQ (PresetList::getPreviousIndex (c.selectedIndex, c.numItems), c.previous);
        EXPECT_EQ (PresetList::getNextIndex (c.selectedIndex, c.numItems), c.next);
    }
}
