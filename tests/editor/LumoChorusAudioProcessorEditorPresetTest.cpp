/*
 * The PluginEditorPresets fixture builds a processor and an AnsweredEditor on a temporary home. It
 * writes each preset through a separate processor, so files differ only in chorus frequency, and
 * then drives the editor through its combo box, buttons and Save Preset dialog. ScriptedUiServices
 * records every error, question, menu and URL opening, so a test can check them and answer them
 * later, including after the editor is gone. Assertions look at the list shown, the loaded
 * frequency, currentPresetName and the files on disk.
 */
#include "tests/editor/EditorFixtures.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

// The editor's preset header and main menu with real dialogs, on a temporary home: choosing,
// stepping, saving and deleting presets, and what each does when it cannot.

using namespace EditorFixtures;
using EditorTestSupport::dispatchPendingMessages;
using EditorTestSupport::findButton;

namespace
{
class PluginEditorPresets : public testing::Test
{
protected:
    // Maps a preset name to its .tnp file in the presets folder of the temporary home.
    juce::File presetFile (const juce::String& name) const { return folder.getChildFile (name + ".tnp"); }

    /** Writes a preset whose chorus frequency tells it apart. */
    void writePreset (const juce::String& name, float frequency)
    {
        // A separate processor writes the file, so the processor under test is never touched.
        LumoChorusAudioProcessor writer;
        writer.chorusFrequency->setValue (frequency);
        ASSERT_TRUE (writer.saveSettingsFile (presetFile (name)).wasOk());
    }

    void open()
    {
        // The editor goes first because it is built on the processor pointer; replacing the
        // processor first would leave the editor pointing at a destroyed one.
        editor.reset();
        processor = std::make_unique<LumoChorusAudioProcessor>();
        editor = std::make_unique<AnsweredEditor> (processor.get());
    }

    juce::ComboBox& box() { return controlAs<juce::ComboBox> (*editor, "presetComboBox"); }

    juce::StringArray listed()
    {
        juce::StringArray names;
        for (int i = 0; i < box().getNumItems(); ++i)
            names.add (box().getItemText (i));
        return names;
    }

    void click (const juce::String& buttonId)
    {
        controlAs<juce::Button> (*editor, buttonId).triggerClick();
        // Button actions may post messages, so pending ones are dispatched before the test looks.
        dispatchPendingMessages();
    }

    /** Opens the Save Preset dialog, types the name and clicks its Save button. */
    void saveAs (const juce::String& name)
    {
        click ("savePresetButton");
        auto& window = editor->getSavePresetWindow();
        ASSERT_TRUE (window.isVisible());
        window.getComponent()->setText (name);
        auto* save = findButton (*window.getComponent(), "Save");
        ASSERT_NE (save, nullptr);
        save->triggerClick();
        dispatchPendingMessages();
    }

    float frequency() const { return processor->chorusFrequency->getValue(); }
    const juce::String& currentName() const { return processor->currentPresetName; }
    ScriptedUiServices& services() { return editor->services; }

    TemporaryHome home;
    // Members start in declaration order, so home exists before this runs and the presets folder
    // lies inside the temporary home.
    const juce::File folder = PresetLocations().getPresetsFolder();
    std::unique_ptr<LumoChorusAudioProcessor> processor;
    std::unique_ptr<AnsweredEditor> editor;
};

class PluginEditorWithThreePresets : public PluginEditorPresets
{
protected:
    // Written out of order and with mixed case, so the listing checks that the sort ignores case:
    // Alpha, Beta, gamma.
    void SetUp() override
    {
        writePreset ("gamma", 0.6f);
        writePreset ("Alpha", 0.1f);
        writePreset ("Beta", 0.3f);
        open();
    }
};
} // namespace

TEST_F (PluginEditorWithThreePresets, ListsThePresetsByNameAndLoadsTheOneChosen)
{
    EXPECT_EQ (listed(), juce::StringArray ("Alpha", "Beta", "gamma"));

    // A synchronous notification loads the chosen preset before this call returns.
    box().setSelectedItemIndex (1, juce::sendNotificationSync);

    EXPECT_FLOAT_EQ (frequency(), 0.3f);
    EXPECT_EQ (currentName(), "Beta");
    EXPECT_TRUE (services().errors.empty());
}

TEST_F (PluginEditorWithThreePresets, PreviousAndNextWrapAroundAtBothEnds)
{
    struct Case
    {
        int selectedIndex; // -1: nothing selected
        const char* button;
        const char* loaded;
        float frequency;
    };
    // Previous from the first and next from the last wrap around. With nothing selected (-1, box
    // showing "Unsaved"), previous loads the last preset and next loads the first.
    const Case cases[] = {
        { 0, "previousPresetButton", "gamma", 0.6f },
        { 2, "nextPresetButton", "Alpha", 0.1f },
        { 1, "nextPresetButton", "gamma", 0.6f },
        { 1, "previousPresetButton", "Alpha", 0.1f },
        { -1, "previousPresetButton", "gamma", 0.6f },
        { -1, "nextPresetButton", "Alpha", 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.button << " from " << c.selectedIndex);
        // Selecting without a notification loads nothing, so only the button's action can change
        // the loaded preset.
        box().setSelectedItemIndex (c.selectedIndex, juce::dontSendNotification);
        if (c.selectedIndex < 0)
            box().setText ("Unsaved", juce::dontSendNotification);

        click (c.button);

        EXPECT_EQ (currentName(), c.loaded);
        EXPECT_FLOAT_EQ (frequency(), c.frequency);
    }
}

TEST_F (PluginEditorPresets, PreviousAndNextWithOnePresetLoadNothingAgain)
{
    writePreset ("Solo", 0.1f);
    open();
    box().setSelectedItemIndex (0, juce::sendNotificationSync);
    // The frequency staying at 0.9 after both buttons shows that, with only one preset, neither
    // button reloads it.
    processor->chorusFrequency->setValue (0.9f); // changed after loading

    click ("nextPresetButton");
    click ("previousPresetButton");

    EXPECT_EQ (box().getText(), "Solo");
    EXPECT_FLOAT_EQ (frequency(), 0.9f);
}

TEST_F (PluginEditorWithThreePresets, APresetThatCannotBeLoadedSaysWhyAndChangesNothing)
{
    box().setSelectedItemIndex (0, juce::sendNotificationSync);
    // Beta now has the wrong root element, and gamma no longer exists. Index 2 tests the missing
    // file and index 1 the unreadable one.
    ASSERT_TRUE (presetFile ("Beta").replaceWithText ("<?xml version=\"1.0\"?>\n<Other_SETTINGS ChorusFrequency=\"1\"/>"));
    ASSERT_TRUE (presetFile ("gamma").deleteFile());

    for (int index : { 2, 1 })
    {
        SCOPED_TRACE (index);
        services().errors.clear();
        box().setSelectedItemIndex (index, juce::sendNotificationSync);

        ASSERT_EQ (services().errors.size(), 1u);
        EXPECT_EQ (services().errors[0].title, "Problem loading preset");
        // Each failure gives exactly one error and keeps Alpha loaded, both its values and the box
        // text.
        EXPECT_FLOAT_EQ (frequency(), 0.1f);
        EXPECT_EQ (currentName(), "Alpha");
        EXPECT_EQ (box().getText(), "Alpha");
    }

    // A preset that failed because its file is gone leaves the list. Beta's file still exists, so
    // it stays.
    EXPECT_EQ (listed(), juce::StringArray ("Alpha", "Beta")); // the removed one is gone from the list
}

TEST_F (PluginEditorPresets, PresetFilesNamedAsTheSaveDialogWouldNotStillLoadAndDelete)
{
    // Files from elsewhere may carry names the Save Preset dialog refuses; they are presets all the same.
    writePreset ("Lead\\Pad", 0.2f);
    // A backslash and a tab are characters the dialog refuses, but files named with them must
    // still list, load and trash.
    writePreset ("Tab\tPad", 0.4f);
    open();
    ASSERT_EQ (listed(), juce::StringArray ("Lead\\Pad", "Tab\tPad"));

    box().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (currentName(), "Tab\tPad");
    EXPECT_FLOAT_EQ (frequency(), 0.4f);

    box().setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (currentName(), "Lead\\Pad");
    EXPECT_FLOAT_EQ (frequency(), 0.2f);

    click ("deletePresetButton");
    services().answer (true);
    dispatchPendingMessages();

    // No trash failure was scripted, so the delete of the backslash name must go through without
    // an error.
    EXPECT_TRUE (services().errors.empty()) << services().errors[0].message;
    EXPECT_FALSE (presetFile ("Lead\\Pad").exists());
    EXPECT_EQ (listed(), juce::StringArray ("Tab\tPad"));
}

TEST_F (PluginEditorWithThreePresets, SaveUnderANewNameWritesListsAndNamesIt)
{
    // A value none of the presets holds, so the saved file can be told apart.
    processor->chorusFrequency->setValue (0.42f);

    saveAs ("Delta");

    // A new name asks no overwrite question.
    EXPECT_TRUE (services().questions.empty());
    EXPECT_EQ (listed(), juce::StringArray ("Alpha", "Beta", "Delta", "gamma"));
    EXPECT_EQ (box().getText(), "Delta");
    EXPECT_EQ (currentName(), "Delta");
    EXPECT_FALSE (editor->getSavePresetWindow().isVisible());

    // A fresh processor reads the file back, showing that the value really reached disk.
    LumoChorusAudioProcessor reader;
    ASSERT_TRUE (reader.loadSettingsFile (presetFile ("Delta").getFullPathName()).wasOk());
    EXPECT_FLOAT_EQ (reader.chorusFrequency->getValue(), 0.42f);
}

TEST_F (PluginEditorPresets, SaveIntoAnEmptyListNamesTheNewPreset)
{
    open();
    ASSERT_EQ (box().getNumItems(), 0);

    saveAs ("First");

    EXPECT_EQ (listed(), juce::StringArray ("First"));
    EXPECT_EQ (currentName(), "First");
    // The box text is brought up to date only by the next parameter update, which this call stands
    // in for.
    editor->updateFromParameters(); // what the next change message does
    EXPECT_EQ (box().getText(), "First");
}

TEST_F (PluginEditorWithThreePresets, SaveOverAPresetAsksFirst)
{
    const auto before = presetFile ("Beta").loadFileAsString();
    processor->chorusFrequency->setValue (0.42f);

    saveAs ("Beta");
    ASSERT_EQ (services().questions.size(), 1u);
    EXPECT_EQ (services().questions[0].title, "Overwrite");
    EXPECT_EQ (services().questions[0].message, "Are you sure you want to overwrite Beta?");

    // A second confirmation while the question is open asks nothing more and writes nothing.
    editor->actionListenerCallback ("SavePresetButtonClicked");
    EXPECT_EQ (services().questions.size(), 1u);

    // Answering no keeps the old file and leaves the dialog open and modal, so another name can be
    // typed.
    services().answer (false);
    EXPECT_EQ (presetFile ("Beta").loadFileAsString(), before);
    EXPECT_TRUE (editor->getSavePresetWindow().isVisible()) << "the dialog stays open for another name";
    EXPECT_TRUE (editor->getSavePresetWindow().isCurrentlyModal());

    auto* save = findButton (*editor->getSavePresetWindow().getComponent(), "Save");
    // Saving again asks again; this time the yes answer writes Beta.
    save->triggerClick();
    dispatchPendingMessages();
    ASSERT_EQ (services().questions.size(), 2u);
    services().answer (true);

    EXPECT_NE (presetFile ("Beta").loadFileAsString(), before);
    EXPECT_EQ (currentName(), "Beta");
    EXPECT_FALSE (editor->getSavePresetWindow().isVisible());

    // After the dialog closed, a late confirmation saves nothing.
    ASSERT_TRUE (presetFile ("Beta").deleteFile());
    // The dialog is closed now, so this late confirmation must not write Beta back.
    editor->actionListenerCallback ("SavePresetButtonClicked");
    EXPECT_FALSE (presetFile ("Beta").exists());
}

TEST_F (PluginEditorWithThreePresets, FailedSaveSaysWhyAndLeavesTheList)
{
    // A folder at the preset's file path makes the write fail, and the message says so.
    ASSERT_TRUE (presetFile ("Delta").createDirectory().wasOk()); // a folder where the file would go

    saveAs ("Delta");

    ASSERT_EQ (services().errors.size(), 1u);
    EXPECT_EQ (services().errors[0].title, "Problem saving preset");
    EXPECT_TRUE (services().errors[0].message.contains ("folder")) << services().errors[0].message;
    EXPECT_EQ (listed(), juce::StringArray ("Alpha", "Beta", "gamma"));
    EXPECT_NE (currentName(), "Delta");
    // Unlike the missing-folder case below, a failed write still closes the dialog.
    EXPECT_FALSE (editor->getSavePresetWindow().isVisible());
}

TEST_F (PluginEditorPresets, WithoutAPresetFolderNothingIsListedOrWritten)
{
    const auto music = home.getFolder().getChildFile ("Music");
    ASSERT_TRUE (music.deleteRecursively());
    // A plain file where Music would be means the presets folder can never exist. Saving must fail
    // without replacing that file, and the dialog stays open.
    ASSERT_TRUE (music.replaceWithText ("a file where the music folder should be"));
    open();
    EXPECT_EQ (box().getNumItems(), 0);

    saveAs ("Anything");

    ASSERT_EQ (services().errors.size(), 1u);
    EXPECT_EQ (services().errors[0].title, "Problem saving preset");
    EXPECT_EQ (music.loadFileAsString(), "a file where the music folder should be");
    EXPECT_TRUE (editor->getSavePresetWindow().isVisible()) << "the dialog stays open";
}

TEST_F (PluginEditorWithThreePresets, DeleteAsksThenTrashesTheFileAndLoadsTheFirstPreset)
{
    box().setSelectedItemIndex (1, juce::sendNotificationSync);
    // The home trash under the temporary home, which must not exist before the delete.
    const auto trash = home.getFolder().getChildFile (".local/share/Trash");
    ASSERT_FALSE (trash.exists()); // a fresh account

    click ("deletePresetButton");
    ASSERT_EQ (services().questions.size(), 1u);
    EXPECT_EQ (services().questions[0].icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (services().questions[0].title, "Delete Preset");
    EXPECT_EQ (services().questions[0].message, "Are you sure you want to delete Beta?");

    // Trashing and reloading run only once pending messages are dispatched after the yes answer.
    services().answer (true);
    dispatchPendingMessages();

    EXPECT_FALSE (presetFile ("Beta").exists());
    EXPECT_TRUE (trash.getChildFile ("files/Beta.tnp").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info/Beta.tnp.trashinfo").existsAsFile());
    EXPECT_EQ (listed(), juce::StringArray ("Alpha", "gamma"));
    // After the delete, the first remaining preset in the list is loaded.
    EXPECT_EQ (currentName(), "Alpha");
    EXPECT_FLOAT_EQ (frequency(), 0.1f);
}

TEST_F (PluginEditorWithThreePresets, DeleteCancelledOrFailedKeepsFileAndList)
{
    box().setSelectedItemIndex (1, juce::sendNotificationSync);

    click ("deletePresetButton");
    // Answering no ends the first delete with no change.
    services().answer (false);

    // The services report this result instead of trashing, and the editor shows the message as
    // given.
    services().trashResult = juce::Result::fail ("Could not move Beta to the trash: no space");
    click ("deletePresetButton");
    services().answer (true);
    dispatchPendingMessages();

    ASSERT_EQ (services().errors.size(), 1u);
    EXPECT_EQ (services().errors[0].title, "Problem deleting preset");
    EXPECT_EQ (services().errors[0].message, "Could not move Beta to the trash: no space");
    EXPECT_TRUE (presetFile ("Beta").existsAsFile());
    EXPECT_EQ (listed(), juce::StringArray ("Alpha", "Beta", "gamma"));
    // A failed delete keeps Beta loaded, its file on disk and the whole list.
    EXPECT_EQ (currentName(), "Beta");
}

TEST_F (PluginEditorPresets, DeletingTheOnlyPresetLeavesNoNameAndLoadsNothing)
{
    writePreset ("Solo", 0.1f);
    open();
    box().setSelectedItemIndex (0, juce::sendNotificationSync);
    processor->chorusFrequency->setValue (0.9f);

    click ("deletePresetButton");
    services().answer (true);
    dispatchPendingMessages();

    EXPECT_FALSE (presetFile ("Solo").exists());
    EXPECT_EQ (box().getNumItems(), 0);
    EXPECT_EQ (currentName(), "");
    // Deleting the only preset clears the name and loads nothing, so the 0.9 set by hand survives.
    EXPECT_FLOAT_EQ (frequency(), 0.9f);

    // With nothing shown, delete asks nothing.
    click ("deletePresetButton");
    // With nothing shown, the question count stays at the one from the first delete.
    EXPECT_EQ (services().questions.size(), 1u);
}

TEST_F (PluginEditorWithThreePresets, ReloadMessageRefreshesTheListAndLoadsNothing)
{
    box().setSelectedItemIndex (1, juce::sendNotificationSync);
    processor->chorusFrequency->setValue (0.9f);
    writePreset ("Added", 0.5f);

    // Sent by a panel the editor listens to, delivered later as every action message is.
    editor->getSavePresetWindow().getComponent()->sendActionMessage ("MustReloadBank");
    dispatchPendingMessages();

    // The list is rebuilt with the new file, sorted first. Beta stays selected but is not
    // reloaded, so the 0.9 survives.
    EXPECT_EQ (listed(), juce::StringArray ("Added", "Alpha", "Beta", "gamma"));
    EXPECT_EQ (box().getText(), "Beta");
    EXPECT_EQ (currentName(), "Beta");
    EXPECT_FLOAT_EQ (frequency(), 0.9f);
}

TEST_F (PluginEditorWithThreePresets, MainMenuOpensAboutOrTheWebSite)
{
    struct Case
    {
        int itemId;
        bool showsAbout;
        juce::StringArray addresses;
        bool browserStarts; // the answer to the opened address, if any
        juce::StringArray errors;
    };
    // Item 0 dismisses the menu, 205 opens About, and 10 opens the web site. The last case scripts
    // a browser that fails to start, which must report one error.
    const Case cases[] = {
        { 0, false, {}, true, {} },
        { 205, true, {}, true, {} },
        { 10, false, { "https://www.lumotek.example/" }, true, {} },
        { 10, false, { "https://www.lumotek.example/" }, false, { "Problem opening the web site: No web browser could be started for https://www.lumotek.example/." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.itemId << (c.browserStarts ? "" : ", no browser"));
        // A fresh editor for every case, since About stays open and modal until the editor goes.
        open();
        click ("menuButton");
        ASSERT_EQ (services().menus.size(), 1u);
        EXPECT_EQ (EditorTestSupport::describeMenu (services().menus[0].menu),
                   (std::vector<EditorTestSupport::MenuLine> { EditorTestSupport::item (10, "www.lumotek.example"),
                                                               EditorTestSupport::separator(),
                                                               EditorTestSupport::item (205, "About") }));

        services().choose (c.itemId);

        EXPECT_EQ (editor->getAboutWindow().isVisible(), c.showsAbout);
        EXPECT_EQ (editor->getAboutWindow().isCurrentlyModal(), c.showsAbout);

        juce::StringArray addresses;
        for (const auto& opening : services().urlOpenings)
            addresses.add (opening.address);
        EXPECT_EQ (addresses, c.addresses);

        // The browser answer is given only when an opening was recorded.
        if (! services().urlOpenings.empty())
            services().answerUrl (c.browserStarts);

        juce::StringArray errors;
        for (const auto& error : services().errors)
            errors.add (error.title + ": " + error.message);
        EXPECT_EQ (errors, c.errors);

        // Destroying the editor must also close the About dialog, leaving no modal component
        // behind.
        editor.reset(); // closes the About dialog
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST_F (PluginEditorWithThreePresets, AnswersArrivingAfterTheEditorClosedDoNothing)
{
    box().setSelectedItemIndex (1, juce::sendNotificationSync);
    click ("deletePresetButton");
    // Four callbacks are kept while the editor lives: the delete question, the overwrite question,
    // the browser answer and the menu choice. All are called after the editor is gone.
    auto answerDelete = services().questions.back().onAnswer;

    saveAs ("Beta");
    auto answerOverwrite = services().questions.back().onAnswer;

    click ("menuButton");
    services().choose (10);
    auto answerBrowser = services().urlOpenings.back().onOpened;

    click ("menuButton");
    auto chooseFromMenu = services().menus.back().onChosen;

    editor.reset();
    answerDelete (true);
    answerOverwrite (true);
    answerBrowser (false);
    chooseFromMenu (205);

    // Neither the late delete nor the late overwrite touched Beta's file, and the late About
    // choice opened nothing modal.
    EXPECT_TRUE (presetFile ("Beta").existsAsFile());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (PluginEditorPresetFolder, OpeningTheEditorCreatesNoFolder)
{
    TemporaryHome home;
    LumoChorusAudioProcessor processor;
    {
        AnsweredEditor editor (&processor);
        // With no presets folder, the box shows this default name, and looking it up creates
        // nothing.
        EXPECT_EQ (controlAs<juce::ComboBox> (editor, "presetComboBox").getText(), "01 Default");
    }

    EXPECT_FALSE (home.getFolder().getChildFile ("Music").exists());
}
