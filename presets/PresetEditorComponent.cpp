/*
 * Shows a PresetBank's presets in a combo box and edits the selected preset's name, description
 * and tags, with buttons to load, save, save as and delete through dialogs that UiServices shows.
 * Every change in the three preset editors is written straight into the shown preset by
 * writeEditsToShownPreset, which also runs before any save, switch or removal so nothing typed is
 * lost. After a load or save succeeds, listeners get the action message "MustReloadBank". Answers
 * from questions and choosers come back through callbacks holding a SafePointer, and do nothing
 * once the panel is gone. setServices must come before any action that shows a dialog, because
 * services is dereferenced without a check.
 */
#include "presets/PresetEditorComponent.h"

#include "editor/DialogFont.h"

namespace
{
// Sent to action listeners only after the bank was written or loaded successfully.
const juce::String mustReloadBankMessage ("MustReloadBank");
const juce::String savingFailedTitle ("Problem saving preset bank");
const juce::String loadingFailedTitle ("Problem loading preset bank");

// Adds double quotes without escaping anything: Live gives "Live".
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

PresetEditorComponent::PresetEditorComponent()
{
    // The size is fixed; resized does nothing, so every child keeps the absolute bounds that
    // setupComponents gives it.
    setSize (640, 440);
    setLookAndFeel (&lookAndFeel);
    setupComponents();
}

PresetEditorComponent::~PresetEditorComponent()
{
    // Done first, so no listener hears from a panel that is being torn down.
    removeAllActionListeners();

    // Closes a chooser that is still open; its answer would come to nobody.
    pendingChooser.reset();

    // The children that use the panel's look-and-feel go before it; the panel itself must let go.
    setLookAndFeel (nullptr);
}

// Uses absolute coordinates: bank controls in the left box (x 40 to 230), preset fields in the
// right box (x 280 to 600), matching the two rectangles that paint draws.
void PresetEditorComponent::setupComponents()
{
    const auto left = juce::Justification::centredLeft;
    const auto right = juce::Justification::centredRight;

    setupLabel (activeBankLabel, "Active Preset Bank", left, { 40, 50, 110, 19 });
    setupLabel (bankFileLabel, "Bank File:", left, { 40, 80, 110, 19 });

    addAndMakeVisible (bankFileEditor);
    bankFileEditor.setBounds (40, 110, 190, 20);
    bankFileEditor.setScrollbarsShown (true);
    // Only setPresetBank fills it, with the bank file's name.
    bankFileEditor.setReadOnly (true);

    setupButton (loadButton, "Load...", { 40, 140, 90, 22 });
    setupButton (saveAsButton, "Save As ...", { 140, 140, 90, 22 });
    setupButton (saveBankButton, "Save Bank", { 40, 170, 190, 22 });
    setupLabel (inspectLabel, "Inspect Preset:", left, { 40, 220, 110, 19 });

    addAndMakeVisible (presetList);
    presetList.setBounds (40, 245, 190, 20);
    // A selection calls comboBoxChanged, which shows the chosen preset.
    presetList.addListener (this);
    presetList.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff202227));
    presetList.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    presetList.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
    presetList.setColour (juce::ComboBox::buttonColourId, juce::Colours::black);
    presetList.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    presetList.setLookAndFeel (&lookAndFeel);
    presetList.setTextWhenNothingSelected ("No presets loaded...");

    setupLabel (nameLabel, "Name:", right, { 280, 100, 66, 19 });
    addAndMakeVisible (nameEditor);
    nameEditor.setBounds (350, 100, 250, 20);
    // Each change to this editor reaches textEditorTextChanged and is written into the shown
    // preset at once.
    nameEditor.addListener (this);
    nameEditor.setTextToShowWhenEmpty ("Select a preset", juce::Colours::lightgrey);

    setupLabel (descriptionLabel, "Description:", right, { 280, 140, 66, 19 });
    addAndMakeVisible (descriptionEditor);
    descriptionEditor.setBounds (350, 140, 250, 80);
    descriptionEditor.setMultiLine (true, true);
    descriptionEditor.setScrollbarsShown (true);
    descriptionEditor.addListener (this);

    setupLabel (tagsLabel, "Tags:", right, { 280, 240, 66, 19 });
    addAndMakeVisible (tagsEditor);
    tagsEditor.setBounds (350, 240, 250, 20);
    tagsEditor.addListener (this);

    // Stays disabled until a preset is shown, through setPresetFieldsEnabled.
    setupButton (deleteButton, "Delete this preset...", { 450, 350, 150, 20 });
}

void PresetEditorComponent::setupLabel (juce::Label& label, const juce::String& text, juce::Justification justification,
                                        juce::Rectangle<int> bounds)
{
    addAndMakeVisible (label);
    label.setBounds (bounds);
    // dontSendNotification, so setting up a label triggers no listener.
    label.setText (text, juce::dontSendNotification);
    label.setFont (DialogFont::create ("Arial", 12.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (justification);
}

void PresetEditorComponent::setupButton (juce::TextButton& button, const juce::String& text, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (button);
    button.setBounds (bounds);
    button.setButtonText (text);
    // Clicks reach buttonClicked, which tells the buttons apart by address.
    button.addListener (this);
    button.setLookAndFeel (&lookAndFeel);
}

// A null bank is ignored and the previous bank stays. Also used after a load, save as or removal
// to reset the view: nothing is shown, the list is rebuilt, the fields are emptied and disabled.
void PresetEditorComponent::setPresetBank (PresetBank* newBank)
{
    if (newBank == nullptr)
        return;

    bank = newBank;
    // Cleared before the list is rebuilt, so no later edit goes to a preset of the old view.
    shownPreset = nullptr;
    refreshPresetList();

    // clear() sends no change message, so nothing is written back into a preset.
    nameEditor.clear();
    descriptionEditor.clear();
    tagsEditor.clear();
    // Gives an empty name for a bank that was never loaded.
    bankFileEditor.setText (bank->getFile().getFileName(), true);
    setPresetFieldsEnabled (false);
}

PresetBank* PresetEditorComponent::getPresetBank() const
{
    return bank;
}

// Only the address is kept, so the services object must stay alive as long as the panel uses it.
void PresetEditorComponent::setServices (UiServices& newServices)
{
    services = &newServices;
}

UiServices& PresetEditorComponent::getServices() const
{
    return *services;
}

// Without a bank there is nothing to do, and the result is ok. Pending edits go into the preset
// first, so the file holds what the editors show.
juce::Result PresetEditorComponent::saveBank()
{
    if (bank == nullptr)
        return juce::Result::ok();

    writeEditsToShownPreset();
    const auto saved = bank->save();
    // Rebuilding raises listVersion, so a delete question that is still open does nothing when it
    // is answered.
    refreshPresetList();

    // The editor reloads what it believes was written: only tell it when something was.
    if (saved.wasOk())
        sendActionMessage (mustReloadBankMessage);
    else
        services->showError (savingFailedTitle, saved.getErrorMessage(), nullptr);

    return saved;
}

// Calls thenContinue straight away when there is no bank, the bank has no presets or nothing
// differs from its file. Otherwise it asks first. Cancel continues without saving; OK saves, and a
// failed save stops the continuation.
void PresetEditorComponent::askToSaveUnsavedChanges (std::function<void()> thenContinue)
{
    // Written first, so hasUnsavedChanges compares the file with what the editors show.
    writeEditsToShownPreset();

    if (bank == nullptr || ! bank->hasPresets() || ! bank->hasUnsavedChanges())
    {
        thenContinue();
        return;
    }

    // For a bank without a file, the name between the quotes is empty.
    const auto message = "Save Preset Bank " + quoted (bank->getFile().getFileName()) + " ?";
    services->askOkCancel (juce::MessageBoxIconType::WarningIcon, "Preset Bank has unsaved changes", message, nullptr,
                           [safeThis = SafePointer (this), thenContinue = std::move (thenContinue)] (bool shouldSave) {
                               // The panel may have been destroyed while the question was open.
                               if (safeThis == nullptr)
                                   return;

                               // Going on after a failed save would drop the changes the user
                               // just asked to keep.
                               if (shouldSave && safeThis->saveBank().failed())
                                   return;

                               thenContinue();
                           });
}

// Item ids are bank indices plus one: three presets A, B, C give "1: A" with id 1, "2: B" with id
// 2 and "3: C" with id 3.
void PresetEditorComponent::refreshPresetList()
{
    if (bank == nullptr)
        return;

    // Any change to the list makes delete questions asked before it void (see removeAskedPreset).
    ++listVersion;

    if (presetList.getNumItems() > 0)
        presetList.clear (juce::sendNotificationAsync);

    // Ids follow the bank's indices, so a missing preset leaves its id unused.
    for (int i = 0; i < bank->getNumPresets(); ++i)
        if (const auto* preset = bank->getPreset (i))
            presetList.addItem (juce::String (i + 1) + ": " + preset->getName(), i + 1);

    presetList.setTextWhenNothingSelected ("Choose a Preset:");
}

// A null preset is ignored, and the shown one stays.
void PresetEditorComponent::showPreset (Preset* preset)
{
    if (preset == nullptr)
        return;

    // An edit whose change message has not arrived yet still belongs to the preset shown so far.
    writeEditsToShownPreset();
    shownPreset = preset;
    // Enables the three fields, their labels and the delete button together.
    setPresetFieldsEnabled (true);

    // Without change messages: showing a preset must not write its texts back, since the tag
    // text does not always read back as the same tags (a tag holding a comma would split).
    nameEditor.setText (preset->getName(), false);
    descriptionEditor.setText (preset->getDescription(), false);
    tagsEditor.setText (preset->getTagsAsString(), false);
}

// Touches only the controls for one preset; the bank controls stay enabled.
void PresetEditorComponent::setPresetFieldsEnabled (bool shouldBeEnabled)
{
    for (auto* control : std::initializer_list<juce::Component*> { &nameEditor, &nameLabel, &descriptionEditor,
                                                                   &descriptionLabel, &tagsEditor, &tagsLabel, &deleteButton })
        control->setEnabled (shouldBeEnabled);
}

void PresetEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1d1d1d));
    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (20.0f, 20.0f, 230.0f, 400.0f, 1.0f, 1.0f);
    g.drawRoundedRectangle (270.0f, 20.0f, 350.0f, 400.0f, 1.0f, 1.0f);
}

void PresetEditorComponent::resized()
{
}

// Each button runs one action; any other button is ignored.
void PresetEditorComponent::buttonClicked (juce::Button* button)
{
    if (button == &saveBankButton)
        saveBank();
    else if (button == &loadButton)
        loadBank();
    else if (button == &saveAsButton)
        saveBankAs();
    else if (button == &deleteButton)
        deleteSelectedPreset();
}

// Offers to save unsaved changes before the chooser opens, since a load replaces every preset.
void PresetEditorComponent::loadBank()
{
    if (bank == nullptr)
        return;

    askToSaveUnsavedChanges ([safeThis = SafePointer (this)] {
        if (safeThis != nullptr)
            safeThis->chooseBankToLoad();
    });
}

void PresetEditorComponent::chooseBankToLoad()
{
    const auto browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // Kept in pendingChooser so the destructor can close it. The callback ignores an empty File.
    pendingChooser = services->chooseFile ("Choose Bank File", locations.getPresetsFolder(),
                                           "*" + PresetLocations::getBankExtension(), browserFlags,
                                           [safeThis = SafePointer (this)] (const juce::File& chosenFile) {
                                               if (safeThis != nullptr && chosenFile != juce::File())
                                                   safeThis->loadBankFrom (chosenFile);
                                           });
}

// A failed load leaves the bank's presets and file as they were, so only the error is shown.
void PresetEditorComponent::loadBankFrom (const juce::File& chosenFile)
{
    if (bank != nullptr)
        showChangedBank (bank->loadFromFile (chosenFile), loadingFailedTitle);
}

// On success the view is rebuilt from the same bank, the shown preset is dropped and listeners are
// told to reload. On failure the error appears under failureTitle and the view stays as it was.
void PresetEditorComponent::showChangedBank (const juce::Result& result, const juce::String& failureTitle)
{
    if (result.failed())
    {
        services->showError (failureTitle, result.getErrorMessage(), nullptr);
        return;
    }

    setPresetBank (bank);
    sendActionMessage (mustReloadBankMessage);
}

// No unsaved-changes question here, because the bank itself is being written. The chooser starts
// at Untitled plus the bank extension in the presets folder.
void PresetEditorComponent::saveBankAs()
{
    if (bank == nullptr)
        return;

    const auto browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting;
    const auto untitled = locations.getPresetsFolder().getChildFile ("Untitled" + PresetLocations::getBankExtension());

    pendingChooser = services->chooseFile ("Choose where to save this bank", untitled, {}, browserFlags,
                                           [safeThis = SafePointer (this)] (const juce::File& chosenFile) {
                                               if (safeThis != nullptr && chosenFile != juce::File())
                                                   safeThis->saveBankAsChosen (chosenFile);
                                           });
}

// Live.json becomes Live.tnb. When Live.tnb already exists, the user is asked about it, since the
// chooser asked only about Live.json.
void PresetEditorComponent::saveBankAsChosen (const juce::File& chosenFile)
{
    const auto bankFile = PresetBank::withBankExtension (chosenFile);

    // The chooser warned about the file the user picked, not about the one its new extension
    // names; that one gets its own question.
    if (bankFile == chosenFile || ! bankFile.exists())
    {
        writeBankTo (bankFile);
        return;
    }

    services->askOkCancel (juce::MessageBoxIconType::WarningIcon, "Overwrite",
                           "Are you sure you want to overwrite " + bankFile.getFileName() + "?", nullptr,
                           [safeThis = SafePointer (this), bankFile] (bool shouldOverwrite) {
                               if (safeThis != nullptr && shouldOverwrite)
                                   safeThis->writeBankTo (bankFile);
                           });
}

// saveAs loads the written file back, so on success the view is rebuilt and the bank file editor
// shows the new name.
void PresetEditorComponent::writeBankTo (const juce::File& bankFile)
{
    if (bank != nullptr)
        showChangedBank (bank->saveAs (bankFile), savingFailedTitle);
}

// The selected id minus one is the bank index. With nothing selected the id is 0, so getPreset(-1)
// returns nullptr and no question is asked.
void PresetEditorComponent::deleteSelectedPreset()
{
    if (bank == nullptr)
        return;

    auto* preset = bank->getPreset (presetList.getSelectedId() - 1);

    if (preset == nullptr)
        return;

    services->askOkCancel (juce::MessageBoxIconType::WarningIcon, "Confirm Preset Removal",
                           "Delete Preset " + quoted (preset->getName()) + " ?", nullptr,
                           [safeThis = SafePointer (this), askedBank = bank, preset, askedListVersion = listVersion] (bool shouldDelete) {
                               if (safeThis != nullptr && shouldDelete)
                                   safeThis->removeAskedPreset (askedBank, preset, askedListVersion);
                           });
}

void PresetEditorComponent::removeAskedPreset (PresetBank* askedBank, Preset* askedPreset, int askedListVersion)
{
    // The list may have changed while the question was open (another bank, a load, a delete):
    // only the very preset that was asked about may go. A preset loaded since may sit at the
    // asked one's address, hence the list's version as well.
    if (bank != askedBank || listVersion != askedListVersion || ! bank->presets.contains (askedPreset))
        return;

    // The shown preset may differ from the one being removed, so its pending edits are kept first.
    writeEditsToShownPreset();
    bank->removePreset (askedPreset);
    // Rebuilds the list and empties the fields, since the removed preset may have been the shown
    // one.
    setPresetBank (bank);
}

// Reacts only to the preset list, and only while there is a bank.
void PresetEditorComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetList || bank == nullptr)
        return;

    // Ids are the bank's indices plus one, so they stay right where a missing preset left a gap.
    if (auto* preset = bank->getPreset (presetList.getSelectedId() - 1))
        showPreset (preset);
}

// Only the name, description and tags editors have this panel as a listener, so every keystroke in
// them is written through.
void PresetEditorComponent::textEditorTextChanged (juce::TextEditor&)
{
    writeEditsToShownPreset();
}

// Returns the shown preset only while the bank still holds that address, so nothing is written to
// a preset that was removed or replaced by a load.
Preset* PresetEditorComponent::getShownPreset() const
{
    if (bank == nullptr || shownPreset == nullptr || ! bank->presets.contains (shownPreset))
        return nullptr;

    return shownPreset;
}

// Does nothing when no preset is shown. Otherwise it copies each field that differs from the
// preset into it.
void PresetEditorComponent::writeEditsToShownPreset()
{
    auto* preset = getShownPreset();

    if (preset == nullptr)
        return;

    // Only what differs is written: the tag text of unchanged tags is not read back into tags.
    if (nameEditor.getText() != preset->getName())
        preset->setName (nameEditor.getText());

    if (descriptionEditor.getText() != preset->getDescription())
        preset->setDescription (descriptionEditor.getText());

    // Tags are parsed from the text only when the text changed, so shown tags that would not read
    // back the same are left alone.
    if (tagsEditor.getText() != preset->getTagsAsString())
        preset->setTagsFromString (tagsEditor.getText());
}
