/*
 * Helpers for the preset manager tests: a fresh bank folder, a list of three presets, a bank file
 * written from such a list, and a PanelView that finds the panel's controls by caption, type and
 * position. The PanelView methods search the panel's children through EditorTestSupport on every
 * call, so they see the panel as it is at that moment.
 */
#include "tests/presets/PresetManagerFixtures.h"

#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

juce::File makeBankFolder()
{
    // getNonexistentChildFile picks a name that is not yet taken, so each call gets a separate
    // folder.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("banks", "");
    folder.createDirectory();
    return folder;
}

PresetBankJson::PresetList warmBrightDark()
{
    PresetAuthor author;
    author.setName ("Ann");

    PresetBankJson::PresetList presets;
    const std::pair<const char*, const char*> namesAndDescriptions[] = { { "Warm", "Cosy" }, { "Bright", "Sparkle" }, { "Dark", "" } };

    for (const auto& [name, description] : namesAndDescriptions)
    {
        auto* preset = presets.add (new Preset (name));
        preset->setDescription (description);
        // The size is read after add, so Warm gets 0.25, Bright 0.5 and Dark 0.75.
        preset->addParam ("Chorus Depth", 0.25f * (float) presets.size());
        preset->setAuthor (author);
    }

    // These tags are chosen so that Bright's tag text cannot give them back: the first holds a
    // comma and the second is empty.
    presets[1]->addTag ("rock, pop");
    presets[1]->addTag ("");
    return presets;
}

juce::File writeBankFile (const juce::File& file, const PresetBankJson::PresetList& presets)
{
    const auto text = PresetBankJson::write (presets);
    // EXPECT_TRUE records a failed write but lets the test go on, and the file is returned either
    // way.
    EXPECT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    return file;
}

juce::Button* PanelView::button (const juce::String& text) const
{
    return EditorTestSupport::findButton (panel, text);
}

juce::ComboBox& PanelView::list() const
{
    // The first combo box found is taken as the panel's one list.
    return *EditorTestSupport::findChildren<juce::ComboBox> (panel).at (0);
}

juce::TextEditor& PanelView::field (int index) const
{
    // The index counts text editors in the order findChildren returns them, so 0 is the bank file
    // field and 1 to 3 are name, description and tags.
    return *EditorTestSupport::findChildren<juce::TextEditor> (panel).at ((size_t) index);
}

int PanelView::enabledPresetControls() const
{
    // The count reaches 7 at most: the delete button, the three labels with these texts and fields
    // 1 to 3. The bank file field is not counted.
    int enabled = button ("Delete this preset...")->isEnabled() ? 1 : 0;

    for (auto* label : EditorTestSupport::findChildren<juce::Label> (panel))
        if (juce::StringArray { "Name:", "Description:", "Tags:" }.contains (label->getText()) && label->isEnabled())
            ++enabled;

    for (int i = 1; i <= 3; ++i)
        if (field (i).isEnabled())
            ++enabled;

    return enabled;
}
