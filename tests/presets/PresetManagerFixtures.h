#pragma once

#include "presets/PresetBankJson.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A fresh folder below the (temporary) home folder for one test's bank files. */
juce::File makeBankFolder();

/** Three presets, "Warm" ("Cosy"), "Bright" ("Sparkle", with the tags "rock, pop" and an empty
    one, which its tag text would not give back) and "Dark", each with a value and an author. */
PresetBankJson::PresetList warmBrightDark();

/** Writes the presets as a bank file's text and returns the file. */
juce::File writeBankFile (const juce::File& file, const PresetBankJson::PresetList& presets);

/** The preset manager panel's children, found as a user finds them: buttons by their captions, the
    one list, and the text fields in their order on the panel (bank file, name, description, tags). */
class PanelView
{
public:
    explicit PanelView (juce::Component& panelToView) : panel (panelToView) {}

    juce::Button* button (const juce::String& text) const;
    juce::ComboBox& list() const;
    juce::TextEditor& bankFileField() const { return field (0); }
    juce::TextEditor& nameField() const { return field (1); }
    juce::TextEditor& descriptionField() const { return field (2); }
    juce::TextEditor& tagsField() const { return field (3); }

    /** How many of the preset's fields, their labels and the delete button are enabled (of 7). */
    int enabledPresetControls() const;

private:
    juce::TextEditor& field (int index) const;

    juce::Component& panel;
};
