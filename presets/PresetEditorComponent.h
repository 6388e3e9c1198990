#pragma once

#include "editor/UiServices.h"
#include "presets/PresetBank.h"
#include "processor/PresetLocations.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset manager panel, 640 by 440 pixels: on the left the bank file's name with "Load...",
    "Save As ..." and "Save Bank", and the bank's presets; on the right the name, description and
    tags of the preset chosen in the list, edited in place, and "Delete this preset...".

    Works on a bank it is handed and does not own; the bank must outlive the panel or be replaced
    before it goes. Without a bank the buttons and the text fields do nothing. After the bank has
    been saved or loaded it sends "MustReloadBank" to its action listeners.

    Questions, error messages and file choosers go through UiServices and answer later;
    every answer first checks that the panel still exists, and a chooser still open when the panel
    goes is closed with it. Message thread only. */
class PresetEditorComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::TextEditor::Listener,
                              public juce::ActionBroadcaster,
                              public juce::ComboBox::Listener
{
public:
    PresetEditorComponent();
    ~PresetEditorComponent() override;

    /** Makes newBank the bank worked on and shows it: its presets listed with none chosen, its
        file's name, the preset fields empty and disabled. Null changes nothing. */
    void setPresetBank (PresetBank* newBank);

    /** The bank worked on, or null when none was set. */
    PresetBank* getPresetBank() const;

    /** Replaces JUCE's boxes and choosers, for tests and for an owner with services of its own;
        the services must outlive the panel. */
    void setServices (UiServices& newServices);
    UiServices& getServices() const;

    /** Saves the bank to its file (a bank that never had one to the default bank file) and
        refreshes the list. On success sends "MustReloadBank"; on failure shows the reason. Without
        a bank nothing happens and the result is ok. */
    juce::Result saveBank();

    /** When the bank has presets and unsaved changes, asks whether to save it first, and then
        calls thenContinue: after OK once the bank has been saved, after Cancel without saving.
        When OK's save fails, the failure is shown and thenContinue is not called. Without
        anything to save, calls thenContinue at once. */
    void askToSaveUnsavedChanges (std::function<void()> thenContinue);

    /** Fills the list anew from the bank, one item per preset ("3: Warm Pad" for the third),
        none chosen. */
    void refreshPresetList();

    /** Shows the preset in the fields and enables them; showing changes nothing in the preset.
        From now on, edits in the fields land in this preset. Null changes nothing. */
    void showPreset (Preset* preset);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void setupComponents();
    void setupLabel (juce::Label& label, const juce::String& text, juce::Justification justification,
                     juce::Rectangle<int> bounds);
    void setupButton (juce::TextButton& button, const juce::String& text, juce::Rectangle<int> bounds);
    void setPresetFieldsEnabled (bool shouldBeEnabled);

    void loadBank();
    void chooseBankToLoad();
    void loadBankFrom (const juce::File& chosenFile);

    /** After a load or a save-as: shows the failure, or shows the bank anew and tells the listeners. */
    void showChangedBank (const juce::Result& result, const juce::String& failureTitle);
    void saveBankAs();
    void saveBankAsChosen (const juce::File& chosenFile);
    void writeBankTo (const juce::File& bankFile);
    void deleteSelectedPreset();
    void removeAskedPreset (PresetBank* askedBank, Preset* askedPreset, int askedListVersion);

    /** Writes into the preset shown each field whose text the user has changed. */
    void writeEditsToShownPreset();
    Preset* getShownPreset() const;

    juce::LookAndFeel_V3 lookAndFeel;
    PresetBank* bank = nullptr;
    PresetLocations locations;

    UiServices defaultServices;
    UiServices* services = &defaultServices;
    std::unique_ptr<juce::FileChooser> pendingChooser;

    // The preset whose texts the fields hold; edits land only here, never in whatever the list
    // happens to show when an edit is delivered.
    Preset* shownPreset = nullptr;

    // Counts the refills of the list, so that an answer can tell whether the list it was asked
    // about is still the one shown.
    int listVersion = 0;

    juce::ComboBox presetList;
    juce::Label activeBankLabel;
    juce::Label bankFileLabel;
    juce::Label inspectLabel;
    juce::TextEditor bankFileEditor;
    juce::TextButton loadButton;
    juce::TextButton saveBankButton;
    juce::TextButton saveAsButton;
    juce::TextButton deleteButton;
    juce::Label nameLabel;
    juce::Label descriptionLabel;
    juce::Label tagsLabel;
    juce::TextEditor nameEditor;
    juce::TextEditor descriptionEditor;
    juce::TextEditor tagsEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetEditorComponent)
};
