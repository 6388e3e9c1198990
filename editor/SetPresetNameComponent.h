#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Save Preset dialog's panel, 270 by 140 pixels: a prompt, a one-line name field, a line
    saying why the name cannot be used (empty while it can), Cancel and Save.

    Save and Return confirm the name: a legal name (PresetNameRule) becomes getPresetName() and
    "SavePresetButtonClicked" is sent to the action listeners; any other name is not confirmed, and
    Save stays disabled while the field holds one. Cancel sends "close_window". The panel closes
    nothing itself; Escape does nothing. Message thread only. */
class SetPresetNameComponent : public juce::Component,
                               public juce::Button::Listener,
                               public juce::TextEditor::Listener,
                               public juce::ActionBroadcaster
{
public:
    SetPresetNameComponent();
    ~SetPresetNameComponent() override;

    void paint (juce::Graphics& g) override;

    /** Does nothing: every child has fixed bounds. */
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    /** The name last confirmed, exactly as it was typed; empty until the first confirmation.
        Typing alone does not change it, nor does closing the dialog. */
    juce::String getPresetName() const { return presetName; }

    /** Puts text in the name field, with Save and the hint updated at once. */
    void setText (const juce::String& text);

    /** Gives the keyboard focus to the name field. */
    void focusNameEditor();

    void setupComponents();

private:
    void applySaveRule();
    void confirmName();

    // Declared first so that it outlives the controls that draw with it.
    juce::LookAndFeel_V3 lookAndFeel;

    juce::TextButton saveButton { "Save" }, cancelButton { "Cancel" };
    juce::Label promptLabel;
    juce::TextEditor nameEditor;
    juce::Label problemLabel;
    juce::String presetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetPresetNameComponent)
};
