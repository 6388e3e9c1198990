/*
 * Builds the Save Preset panel from fixed-position children and keeps Save enabled only while the
 * field holds a name that PresetNameRule accepts. Every edit, and setText, reruns that check and
 * refreshes the hint line. Save and Return both go through confirmName, which stores the name and
 * broadcasts to the action listeners; Cancel only broadcasts a close request. The constructor sets
 * the size and look-and-feel, then calls setupComponents.
 */
#include "editor/SetPresetNameComponent.h"

#include "editor/DialogFont.h"
#include "editor/PresetNameRule.h"

namespace
{
const juce::Colour backgroundColour (0xff1d1d1d);
const juce::Colour problemColour (0xffffa552);
} // namespace

SetPresetNameComponent::SetPresetNameComponent()
{
    setSize (270, 140);
    setLookAndFeel (&lookAndFeel);
    setupComponents();
}

SetPresetNameComponent::~SetPresetNameComponent()
{
    // Clears the panel's pointer to lookAndFeel before that member is destroyed.
    setLookAndFeel (nullptr);
}

void SetPresetNameComponent::setupComponents()
{
    addAndMakeVisible (promptLabel);
    promptLabel.setBounds (35, 15, 172, 22);
    promptLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    promptLabel.setFont (DialogFont::create ("Arial", 14.0f, juce::Font::plain));
    promptLabel.setText ("Set a name for this preset", juce::dontSendNotification);

    addAndMakeVisible (nameEditor);
    nameEditor.setBounds (35, 50, 200, 28);
    nameEditor.setFont (DialogFont::create ("Arial", 21.0f, juce::Font::plain));
    nameEditor.addListener (this);

    // In the gap between the field and the buttons, centred under the field.
    addAndMakeVisible (problemLabel);
    // The field ends at y 78 and the buttons start at y 95, so this 17-pixel line fills the gap
    // exactly and spans the full 270-pixel width.
    problemLabel.setBounds (0, 78, 270, 17);
    problemLabel.setJustificationType (juce::Justification::centred);
    problemLabel.setColour (juce::Label::textColourId, problemColour);
    problemLabel.setFont (DialogFont::create ("Arial", 12.0f, juce::Font::plain));

    for (auto* button : { &cancelButton, &saveButton })
    {
        addAndMakeVisible (button);
        button->addListener (this);
        button->setLookAndFeel (&lookAndFeel);
    }

    // Both buttons are 84 wide, at x 35 to 119 and 151 to 235, so their outer edges line up with
    // the 200-pixel field at 35 to 235.
    cancelButton.setBounds (35, 95, 84, 28);
    cancelButton.setButtonText ("Cancel");
    saveButton.setBounds (151, 95, 84, 28);
    saveButton.setButtonText ("Save");

    // Runs once at the end, so the empty starting field already shows its problem and Save begins
    // disabled.
    applySaveRule();
}

void SetPresetNameComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void SetPresetNameComponent::resized()
{
}

void SetPresetNameComponent::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
        sendActionMessage ("close_window");
    else if (button == &saveButton)
        confirmName();
}

void SetPresetNameComponent::textEditorTextChanged (juce::TextEditor&)
{
    applySaveRule();
}

void SetPresetNameComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    confirmName();
}

void SetPresetNameComponent::setText (const juce::String& text)
{
    nameEditor.setText (text, true);

    // The field's own change notification arrives later, as a message.
    applySaveRule();
}

void SetPresetNameComponent::focusNameEditor()
{
    grabKeyboardFocus();
    nameEditor.grabKeyboardFocus();
}

void SetPresetNameComponent::applySaveRule()
{
    const auto problem = PresetNameRule::findProblem (nameEditor.getText());
    saveButton.setEnabled (problem.isEmpty());
    problemLabel.setText (problem, juce::dontSendNotification);
}

void SetPresetNameComponent::confirmName()
{
    const auto typedName = nameEditor.getText();

    // A name that cannot be used is not confirmed: presetName keeps the last usable one, which a
    // "SavePresetButtonClicked" still on its way must find.
    if (PresetNameRule::findProblem (typedName).isNotEmpty())
        return;

    presetName = typedName;
    sendActionMessage ("SavePresetButtonClicked");
}
