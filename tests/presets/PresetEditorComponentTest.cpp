/*
 * Tests the preset editor panel through a rig that owns a bank folder, scripted UI services, a
 * bank and the panel, plus a view that finds the panel's controls and a recorder of the action
 * messages it broadcasts. Each test loads the three-preset bank, acts as a user would by choosing
 * list items, typing and clicking, then answers whatever questions or file choosers the services
 * recorded and checks the bank, the file on disk, the controls and the messages. Clicks,
 * selections and typing reach the panel only when pending messages are dispatched, so tests place
 * those dispatches to show what happens before and after an edit or an answer arrives.
 */
#include "presets/PresetEditorComponent.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScriptedUiServices.h"
#include "tests/presets/PresetManagerFixtures.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
// The panel's texts, as a user reads them.
juce::StringArray itemTexts (const juce::ComboBox& list)
{
    // Items are read by index from 0 to getNumItems() - 1, so the array follows the list's order
    // and is empty for an empty list.
    juce::StringArray texts;
    for (int i = 0; i < list.getNumItems(); ++i)
        texts.add (list.getItemText (i));
    return texts;
}

juce::StringArray presetNames (const PresetBank& bank)
{
    // Names come in bank order by index, so a removal or a reload shows up as a changed array.
    juce::StringArray names;
    for (int i = 0; i < bank.getNumPresets(); ++i)
        names.add (bank.getPreset (i)->getName());
    return names;
}

// One panel on its bank, with services the test answers and a record of the panel's messages.
struct PanelRig
{
    PanelRig()
    {
        // Attaching the services here means every panel the tests build asks its questions and
        // opens its choosers through the scripted services, before any bank is set.
        panel.setServices (services);
    }

    // Clicks as a user does: the click arrives through the message loop.
    void click (const juce::String& buttonText)
    {
        auto* button = view.button (buttonText);
        // An ASSERT inside a void helper only returns from click, and streaming the caption names
        // the missing button in the failure.
        ASSERT_NE (button, nullptr) << buttonText;
        button->triggerClick();
        // Dispatching here lets the click be handled, and any question or chooser it opens be
        // recorded, before click returns.
        dispatchPendingMessages();
    }

    void select (int itemId)
    {
        // The selection is sent with the ComboBox's default asynchronous notification, so it needs
        // this dispatch before the panel shows the chosen preset.
        view.list().setSelectedId (itemId);
        dispatchPendingMessages();
    }

    // Types into a field: the panel hears of it later, as of a user's typing.
    static void type (juce::TextEditor& field, const juce::String& text)
    {
        // No dispatch follows, so each test decides when the edit arrives and can put a selection
        // change or a save in between.
        field.setText (text, true);
    }

    // The panel on the three presets, loaded from "Live.tnb".
    void setSavedBank()
    {
        // The written file is kept in bankFile so tests can compare the disk with it, break it, or
        // check that the bank still points at it.
        bankFile = writeBankFile (folder.getChildFile ("Live.tnb"), warmBrightDark());
        // As in click, a failure here only ends this helper.
        ASSERT_TRUE (bank.loadFromFile (bankFile).wasOk());
        panel.setPresetBank (&bank);
        dispatchPendingMessages();
    }

    juce::File folder = makeBankFolder();
    juce::File bankFile;
    ScriptedUiServices services;
    PresetBank bank;
    // Members are built in declaration order, so services and bank exist before the panel, and the
    // view and recorder, declared after it, are destroyed before it.
    PresetEditorComponent panel;
    PanelView view { panel };
    ActionRecorder messages { panel };
};
} // namespace

TEST (PresetEditorComponent, BankIsListedWithNothingChosenAndTheFieldsDisabled)
{
    PanelRig rig;
    rig.setSavedBank();

    EXPECT_EQ (itemTexts (rig.view.list()), juce::StringArray ({ "1: Warm", "2: Bright", "3: Dark" }));
    // Ids are the item index plus one, so index 2, "3: Dark", has id 3; select (2) in later tests
    // therefore picks Bright, which sits at bank index 1.
    EXPECT_EQ (rig.view.list().getItemId (2), 3);
    EXPECT_EQ (rig.view.list().getSelectedId(), 0);
    // An id of 0 means nothing is selected, so the list shows this prompt instead of an item.
    EXPECT_EQ (rig.view.list().getTextWhenNothingSelected(), "Choose a Preset:");
    EXPECT_EQ (rig.view.bankFileField().getText(), "Live.tnb");
    // No preset is chosen, so none of the preset controls are enabled yet.
    EXPECT_EQ (rig.view.enabledPresetControls(), 0);
    EXPECT_EQ (rig.view.nameField().getText(), "");
}

TEST (PresetEditorComponent, ChoosingAPresetShowsItAndChangesNothingInIt)
{
    PanelRig rig;
    rig.setSavedBank();
    rig.select (2);

    EXPECT_EQ (rig.view.nameField().getText(), "Bright");
    EXPECT_EQ (rig.view.descriptionField().getText(), "Sparkle");
    // The tags are joined with ", ", so "rock, pop" and "" give "rock, pop" + ", " + "" = "rock,
    // pop, ".
    EXPECT_EQ (rig.view.tagsField().getText(), "rock, pop, ");
    // All seven preset controls are enabled once a preset is shown, against none before.
    EXPECT_EQ (rig.view.enabledPresetControls(), 7);

    // Its tags ("rock, pop" as one tag, and an empty one) would not survive their text read back.
    const auto* bright = rig.bank.getPreset (1);
    ASSERT_EQ (bright->getNumTags(), 2);
    EXPECT_EQ (bright->getTag (0), "rock, pop");
    EXPECT_EQ (bright->getTag (1), "");
    // Filling the fields to show the preset writes nothing back, so the bank stays unchanged.
    EXPECT_FALSE (rig.bank.hasUnsavedChanges());
}

TEST (PresetEditorComponent, EachEditLandsInThePresetShownAtOnce)
{
    PanelRig rig;
    rig.setSavedBank();
    rig.select (2);

    PanelRig::type (rig.view.nameField(), "Brighter");
    PanelRig::type (rig.view.descriptionField(), "More sparkle\nand air");
    // One dispatch delivers both queued edits, in the order they were typed.
    dispatchPendingMessages();

    const auto* bright = rig.bank.getPreset (1);
    EXPECT_EQ (bright->getName(), "Brighter");
    EXPECT_EQ (bright->getDescription(), "More sparkle\nand air");
    EXPECT_EQ (bright->getTag (0), "rock, pop") << "the tags were not edited, so they stay as they were";
    EXPECT_EQ (rig.view.list().getItemText (1), "2: Bright") << "the list keeps the old name until it is refilled";
    EXPECT_TRUE (rig.bank.hasUnsavedChanges());

    PanelRig::type (rig.view.tagsField(), " soft ,, warm");
    dispatchPendingMessages();
    // The expected string shows the text split at commas, each piece trimmed and the empty middle
    // piece kept: " soft ", "" and " warm" become "soft", "" and "warm".
    EXPECT_EQ (bright->getTagsAsString(), "soft, , warm");
}

TEST (PresetEditorComponent, AnEditStillLandsInItsPresetWhenAnotherIsChosenBeforeItArrives)
{
    PanelRig rig;
    rig.setSavedBank();
    rig.select (1);

    PanelRig::type (rig.view.nameField(), "Warmer");
    // Switching synchronously shows Dark while the name edit typed into Warm is still queued.
    rig.view.list().setSelectedId (3, juce::sendNotificationSync); // before the edit's message arrives
    PanelRig::type (rig.view.descriptionField(), "Darker");
    dispatchPendingMessages();

    // The queued name edit still reached Warm, the preset shown when it was typed, not Dark.
    EXPECT_EQ (presetNames (rig.bank), juce::StringArray ({ "Warmer", "Bright", "Dark" }));
    // The description typed after the switch went to Dark only, so Warm keeps its own.
    EXPECT_EQ (rig.bank.getPreset (0)->getDescription(), "Cosy");
    EXPECT_EQ (rig.bank.getPreset (2)->getDescription(), "Darker");
}

TEST (PresetEditorComponent, DeleteAsksAndRemovesOnlyAfterOk)
{
    for (const bool isOk : { true, false })
    {
        // Each loop turn builds a new rig, so the OK and Cancel runs share no state.
        SCOPED_TRACE (isOk ? "OK" : "Cancel");
        PanelRig rig;
        rig.setSavedBank();
        rig.select (2);
        rig.click ("Delete this preset...");

        ASSERT_EQ (rig.services.questions.size(), 1u);
        EXPECT_EQ (rig.services.questions[0].title, "Confirm Preset Removal");
        EXPECT_EQ (rig.services.questions[0].message, "Delete Preset \"Bright\" ?");
        // Clicking Delete only asks; the preset stays until the answer arrives.
        EXPECT_EQ (rig.bank.getNumPresets(), 3) << "nothing goes before the answer";

        // The answer goes back through the services, and the dispatch lets the panel act on it.
        rig.services.answer (isOk);
        dispatchPendingMessages();

        if (isOk)
        {
            // The list is refilled after the removal, so Dark is renumbered to "2: Dark" and no
            // preset is shown.
            EXPECT_EQ (itemTexts (rig.view.list()), juce::StringArray ({ "1: Warm", "2: Dark" }));
            EXPECT_EQ (rig.view.enabledPresetControls(), 0);
            EXPECT_EQ (rig.view.nameField().getText(), "");
            EXPECT_TRUE (rig.bank.hasUnsavedChanges()) << "the removal is not written";
            // The file still holds the original three presets, so the removal lives only in memory
            // until a save.
            EXPECT_EQ (rig.bankFile.loadFileAsString(), PresetBankJson::write (warmBrightDark()));
        }
        else
        {
            EXPECT_EQ (presetNames (rig.bank), juce::StringArray ({ "Warm", "Bright", "Dark" }));
            EXPECT_EQ (rig.view.nameField().getText(), "Bright");
            EXPECT_FALSE (rig.bank.hasUnsavedChanges());
        }

        // Deleting, whether confirmed or not, broadcasts no action message.
        EXPECT_TRUE (rig.messages.messages.isEmpty());
    }
}

TEST (PresetEditorComponent, DeleteConfirmedAfterTheListChangedRemovesNothing)
{
    PresetBank otherBank;
    // The second bank holds a single preset so its array can be checked afterwards to prove it was
    // never touched.
    otherBank.presets.add (new Preset ("Other"));

    const std::pair<const char*, std::function<void (PanelRig&)>> changes[] = {
        // Twice, so that the new "Bright" may well sit where the asked one was.
        { "the same presets loaded anew",
          [] (PanelRig& rig) {
              for (int i = 0; i < 2; ++i)
              {
                  // The load result is not checked; the same file is read again to make fresh
                  // presets.
                  rig.bank.loadFromFile (rig.bankFile);
                  rig.panel.setPresetBank (&rig.bank);
              }
          } },
        { "another bank", [&otherBank] (PanelRig& rig) { rig.panel.setPresetBank (&otherBank); } },
        { "the preset removed by a later question's answer",
          [] (PanelRig& rig) { rig.click ("Delete this preset..."); rig.services.answer (true); } },
    };

    for (const auto& [change, makeChange] : changes)
    {
        SCOPED_TRACE (change);
        PanelRig rig;
        rig.setSavedBank();
        rig.select (2);
        rig.click ("Delete this preset...");

        // The change happens while the first delete question is still open.
        makeChange (rig);
        dispatchPendingMessages();
        // Names are taken after the change, so the check below isolates what the old answer does.
        const auto namesBefore = presetNames (rig.bank);

        ASSERT_FALSE (rig.services.questions.empty());
        rig.services.questions.front().onAnswer (true); // the question asked before the change
        dispatchPendingMessages();

        // Answering the stale question leaves the current presets as they were, whichever change
        // came first.
        EXPECT_EQ (presetNames (rig.bank), namesBefore);
        EXPECT_EQ (presetNames (otherBank), juce::StringArray ({ "Other" }));
    }
}

TEST (PresetEditorComponent, SaveAsWritesTheBankUnderTheBankExtensionAndMakesItTheBanksFile)
{
    PanelRig rig;
    rig.setSavedBank();
    rig.select (2);
    PanelRig::type (rig.view.nameField(), "Brighter");
    // The typed name was queued before the click, so the click's dispatch delivers the edit first
    // and the saved bank carries "Brighter".
    rig.click ("Save As ...");

    ASSERT_EQ (rig.services.fileChoosers.size(), 1u);
    const auto& request = rig.services.fileChoosers[0];
    EXPECT_EQ (request.title, "Choose where to save this bank");
    // With the chooser opened this way, it starts at "Untitled.tnb".
    EXPECT_EQ (request.initialFileOrFolder.getFileName(), "Untitled.tnb");
    EXPECT_TRUE (request.browserFlags & juce::FileBrowserComponent::saveMode);
    EXPECT_TRUE (request.browserFlags & juce::FileBrowserComponent::warnAboutOverwriting);

    // The picked name has a ".json" extension, which the panel replaces with the bank extension.
    rig.services.pickFile (rig.folder.getChildFile ("Copy.json"));
    dispatchPendingMessages();

    const auto copy = rig.folder.getChildFile ("Copy.tnb");
    EXPECT_EQ (rig.bank.getFile(), copy);
    EXPECT_EQ (rig.view.bankFileField().getText(), "Copy.tnb");
    EXPECT_EQ (rig.bank.getPreset (1)->getName(), "Brighter");
    // The bank was written to its new file, so it counts as saved.
    EXPECT_FALSE (rig.bank.hasUnsavedChanges());
    // Only the ".tnb" file is written; nothing appears under the picked name.
    EXPECT_FALSE (rig.folder.getChildFile ("Copy.json").exists());
    // A successful save sends exactly one "MustReloadBank" message.
    EXPECT_EQ (rig.messages.messages, juce::StringArray ({ "MustReloadBank" }));
}

TEST (PresetEditorComponent, SaveAsAsksBeforeOverwritingTheFileItsNewExtensionNames)
{
    for (const bool isOk : { true, false })
    {
        SCOPED_TRACE (isOk ? "OK" : "Cancel");
        PanelRig rig;
        rig.setSavedBank();
        // An existing file under the name the picked file will get, holding no presets, to detect
        // any overwrite.
        const auto existing = writeBankFile (rig.folder.getChildFile ("Kept.tnb"), PresetBankJson::PresetList());
        const auto existingText = existing.loadFileAsString();

        rig.click ("Save As ...");
        // The picked name has no extension, so it becomes "Kept.tnb", which already exists; the
        // overwrite question is recorded without any dispatch.
        rig.services.pickFile (rig.folder.getChildFile ("Kept"));

        ASSERT_EQ (rig.services.questions.size(), 1u);
        EXPECT_EQ (rig.services.questions[0].title, "Overwrite");
        EXPECT_EQ (rig.services.questions[0].message, "Are you sure you want to overwrite Kept.tnb?");
        EXPECT_EQ (existing.loadFileAsString(), existingText) << "nothing is written before the answer";

        rig.services.answer (isOk);
        dispatchPendingMessages();

        // The file's text changes only when OK was given.
        EXPECT_EQ (existing.loadFileAsString() == existingText, ! isOk);
        // OK makes "Kept.tnb" the bank's file, while Cancel leaves it on "Live.tnb".
        EXPECT_EQ (rig.bank.getFile(), isOk ? existing : rig.bankFile);
        // Only the confirmed save sends a message.
        EXPECT_EQ (rig.messages.messages.size(), isOk ? 1 : 0);
    }
}

TEST (PresetEditorComponent, SaveAsOfABankWithoutPresetsKeepsItsFile)
{
    PanelRig rig;
    rig.setSavedBank();
    // Emptying the presets directly bypasses the panel.
    rig.bank.presets.clear();
    rig.click ("Save As ...");
    rig.services.pickFile (rig.folder.getChildFile ("Empty.tnb"));
    dispatchPendingMessages();

    // Written, but a bank file without presets does not load back.
    EXPECT_TRUE (rig.folder.getChildFile ("Empty.tnb").existsAsFile());
    // The bank keeps "Live.tnb" as its file, even though the new file was written.
    EXPECT_EQ (rig.bank.getFile(), rig.bankFile);
    EXPECT_EQ (rig.view.bankFileField().getText(), "Live.tnb");
    // The message is still sent after this save.
    EXPECT_EQ (rig.messages.messages, juce::StringArray ({ "MustReloadBank" }));
}

TEST (PresetEditorComponent, EveryFailedSaveOrLoadIsShownWithItsReasonAndSendsNothing)
{
    // A folder in place of the file makes writing to that path fail.
    const auto replaceFileByFolder = [] (const juce::File& file) {
        file.deleteFile();
        file.createDirectory();
    };

    struct Case
    {
        const char* what;
        std::function<void (PanelRig&)> act;
        const char* title;
        const char* reasonStart;
    };
    // Each case pairs an action with the error title and the start of the message it must produce.
    const Case cases[] = {
        { "Save Bank onto a folder", [&] (PanelRig& rig) { replaceFileByFolder (rig.bankFile); rig.click ("Save Bank"); },
          "Problem saving preset bank", "Could not write the bank file" },
        { "Save As onto a folder",
          [&] (PanelRig& rig) {
              replaceFileByFolder (rig.folder.getChildFile ("Folder.tnb"));
              rig.click ("Save As ...");
              rig.services.pickFile (rig.folder.getChildFile ("Folder.tnb"));
          },
          "Problem saving preset bank", "Could not write the bank file" },
        { "Load a bank file without presets",
          [] (PanelRig& rig) {
              rig.click ("Load...");
              // The file written from an empty preset list is a file the load refuses.
              rig.services.pickFile (writeBankFile (rig.folder.getChildFile ("Empty.tnb"), PresetBankJson::PresetList()));
          },
          "Problem loading preset bank", "Json error: presets array couldn't load" },
        { "Load a file that is not JSON",
          [] (PanelRig& rig) {
              const auto notJson = rig.folder.getChildFile ("Notes.tnb");
              // Plain text, so the file fails JSON parsing.
              notJson.replaceWithText ("Warm, Bright");
              rig.click ("Load...");
              rig.services.pickFile (notJson);
          },
          "Problem loading preset bank", "1:1: error" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PanelRig rig;
        rig.setSavedBank();
        rig.select (2);
        c.act (rig);
        dispatchPendingMessages();

        // Each failure is reported exactly once through the services.
        ASSERT_EQ (rig.services.errors.size(), 1u);
        EXPECT_EQ (rig.services.errors[0].title, c.title);
        EXPECT_TRUE (rig.services.errors[0].message.startsWith (c.reasonStart)) << rig.services.errors[0].message;
        EXPECT_TRUE (rig.messages.messages.isEmpty());
        // A failed save or load leaves the presets and the bank's file as they were.
        EXPECT_EQ (presetNames (rig.bank), juce::StringArray ({ "Warm", "Bright", "Dark" }));
        EXPECT_EQ (rig.bank.getFile(), rig.bankFile);
    }
}

TEST (PresetEditorComponent, SaveBankWritesTheBankAndTellsTheListeners)
{
    PanelRig rig;
    rig.setSavedBank();
    rig.select (1);
    PanelRig::type (rig.view.nameField(), "Warmer");
    PanelRig::type (rig.view.tagsField(), "warm");
    // saveBank is called before the queued edits arrive, yet the file read back below holds them,
    // so the save takes up the fields' pending texts.
    EXPECT_TRUE (rig.panel.saveBank().wasOk()) << "saved before the edits' messages arrive";
    dispatchPendingMessages();

    PresetBank saved;
    ASSERT_TRUE (saved.loadFromFile (rig.bankFile).wasOk());
    EXPECT_EQ (presetNames (saved), juce::StringArray ({ "Warmer", "Bright", "Dark" }));
    EXPECT_EQ (saved.getPreset (0)->getTagsAsString(), "warm");
    // Unlike a plain edit, a save refills the list, so the new name shows.
    EXPECT_EQ (itemTexts (rig.view.list()), juce::StringArray ({ "1: Warmer", "2: Bright", "3: Dark" }));
    EXPECT_EQ (rig.messages.messages, juce::StringArray ({ "MustReloadBank" }));
    EXPECT_TRUE (rig.services.errors.empty());
}

TEST (PresetEditorComponent, LoadAsksToSaveUnsavedChangesFirst)
{
    struct Case
    {
        const char* what;
        bool answerOk;
        bool breakTheBankFile;
        bool savedFirst;
        bool chooserOpens;
    };
    // Each case gives the answer, whether the bank file is broken first, whether the file on disk
    // ends up with the edit, and whether the chooser opens.
    const Case cases[] = {
        { "OK saves, then loads", true, false, true, true },
        { "Cancel loads without saving", false, false, false, true },
        { "OK with a failing save stops", true, true, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PanelRig rig;
        rig.setSavedBank();
        rig.select (1);
        PanelRig::type (rig.view.nameField(), "Warmer");
        // Dispatching lets the name edit land, so the bank has unsaved changes before Load is
        // clicked.
        dispatchPendingMessages();

        if (c.breakTheBankFile)
        {
            rig.bankFile.deleteFile();
            rig.bankFile.createDirectory();
        }

        rig.click ("Load...");
        ASSERT_EQ (rig.services.questions.size(), 1u);
        EXPECT_EQ (rig.services.questions[0].title, "Preset Bank has unsaved changes");
        EXPECT_EQ (rig.services.questions[0].message, "Save Preset Bank \"Live.tnb\" ?");
        EXPECT_TRUE (rig.services.fileChoosers.empty()) << "the chooser waits for the answer";

        rig.services.answer (c.answerOk);
        dispatchPendingMessages();

        PresetBank onDisk;
        // True only when the file still loads and its first preset has the edited name, which
        // happens only when OK saved it.
        EXPECT_EQ (onDisk.loadFromFile (rig.bankFile).wasOk() && onDisk.getPreset (0)->getName() == "Warmer", c.savedFirst);
        ASSERT_EQ (rig.services.fileChoosers.size(), c.chooserOpens ? 1u : 0u);
        // A failed save reports its error and keeps the chooser closed.
        EXPECT_EQ (rig.services.errors.size(), c.breakTheBankFile ? 1u : 0u);

        if (! c.chooserOpens)
            continue;

        EXPECT_EQ (rig.services.fileChoosers[0].title, "Choose Bank File");
        EXPECT_EQ (rig.services.fileChoosers[0].filePatterns, "*.tnb");
        EXPECT_TRUE (rig.services.fileChoosers[0].browserFlags & juce::FileBrowserComponent::openMode);

        const auto other = writeBankFile (rig.folder.getChildFile ("Other.tnb"), warmBrightDark());
        rig.services.pickFile (other);
        dispatchPendingMessages();

        EXPECT_EQ (rig.bank.getFile(), other);
        EXPECT_EQ (rig.view.bankFileField().getText(), "Other.tnb");
        // After a load nothing is chosen, so the preset controls are disabled again.
        EXPECT_EQ (rig.view.enabledPresetControls(), 0);
        // A save before the load sends its own message, giving two; either way the load's
        // "MustReloadBank" comes last.
        EXPECT_EQ (rig.messages.messages.size(), c.savedFirst ? 2 : 1);
        EXPECT_EQ (rig.messages.messages[rig.messages.messages.size() - 1], "MustReloadBank");
    }
}

TEST (PresetEditorComponent, LoadAsksNothingForABankWithoutPresetsOrWithoutChanges)
{
    for (const bool hasPresets : { true, false })
    {
        SCOPED_TRACE (hasPresets ? "saved bank" : "bank without presets");
        PanelRig rig;
        rig.setSavedBank();

        // Emptying the presets directly, and in the other run an unedited bank, means Load has
        // nothing to ask about.
        if (! hasPresets)
            rig.bank.presets.clear();

        rig.click ("Load...");
        EXPECT_TRUE (rig.services.questions.empty());
        // The chooser then opens at once.
        EXPECT_EQ (rig.services.fileChoosers.size(), 1u);
    }
}

TEST (PresetEditorComponent, WithoutABankNothingReacts)
{
    PanelRig rig;

    // Each button is clicked with no bank set.
    for (const auto* caption : { "Load...", "Save As ...", "Save Bank", "Delete this preset..." })
        rig.click (caption);

    PanelRig::type (rig.view.nameField(), "Typed");
    dispatchPendingMessages();

    EXPECT_TRUE (rig.services.questions.empty());
    EXPECT_TRUE (rig.services.fileChoosers.empty());
    EXPECT_TRUE (rig.services.errors.empty());
    EXPECT_TRUE (rig.messages.messages.isEmpty());
    EXPECT_EQ (rig.view.list().getTextWhenNothingSelected(), "No presets loaded...");
    // Without a bank the seven preset controls stay enabled, yet the clicks and typing above
    // produce nothing.
    EXPECT_EQ (rig.view.enabledPresetControls(), 7);
}

TEST (PresetEditorComponent, AnswersArrivingAfterThePanelWentDoNothing)
{
    ScriptedUiServices services;
    // The services and the bank live outside the block, so they outlive the panel built inside it.
    PresetBank bank;
    const auto bankFile = writeBankFile (makeBankFolder().getChildFile ("Live.tnb"), warmBrightDark());
    ASSERT_TRUE (bank.loadFromFile (bankFile).wasOk());

    {
        PresetEditorComponent panel;
        PanelView view (panel);
        panel.setServices (services);
        panel.setPresetBank (&bank);
        // A synchronous selection shows Bright without a dispatch.
        view.list().setSelectedId (2, juce::sendNotificationSync);

        view.button ("Delete this preset...")->triggerClick();
        view.button ("Save As ...")->triggerClick();
        view.button ("Load...")->triggerClick();
        // One dispatch handles all three clicks: Delete asks one question, while Save As and Load
        // each open a chooser, Load asking nothing because the bank is unedited.
        dispatchPendingMessages();
        ASSERT_EQ (services.questions.size(), 1u);
        ASSERT_EQ (services.fileChoosers.size(), 2u);
    }

    // Under the address sanitizer, any use of the panel here fails the test.
    services.fileChoosers[0].onChosen (bankFile.getSiblingFile ("Copy.tnb"));
    services.fileChoosers[1].onChosen (bankFile);
    services.answer (true);
    dispatchPendingMessages();

    // None of the late answers reached the bank or the disk: no preset was removed and no copy was
    // written.
    EXPECT_EQ (bank.getNumPresets(), 3);
    EXPECT_FALSE (bankFile.getSiblingFile ("Copy.tnb").exists());
}
