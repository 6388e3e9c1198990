#pragma once

#include "editor/ModalDialogWindow.h"
#include "editor/SetPresetNameComponent.h"

/** The Save Preset dialog: a SetPresetNameComponent in a modal dialog window titled "Save Preset".
    The panel's "close_window" (Cancel) closes it; closing sends "save_preset_window_closed" and
    keeps the typed text. A confirmed name does not close it: its owner calls closeWindow() once the
    name has been dealt with.

    Constructing it makes its own LookAndFeel_V3 JUCE's default look-and-feel. Message thread only. */
class SetPresetNameWindow : public ModalDialogWindow,
                            public juce::ActionListener
{
public:
    SetPresetNameWindow();
    ~SetPresetNameWindow() override;

    /** Closes the window on "close_window"; ignores every other message. */
    void actionListenerCallback (const juce::String& message) override;

    /** The panel, whose action messages the owner listens to. */
    SetPresetNameComponent* getComponent() noexcept { return &content; }

    /** The name last confirmed in the panel. */
    juce::String getPresetName() const { return content.getPresetName(); }

    /** Puts name in the name field (the owner's current preset name, before showing the dialog). */
    void setPresetName (const juce::String& name);

private:
    void dialogShown() override;

    juce::LookAndFeel_V3 lookAndFeel;
    SetPresetNameComponent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetPresetNameWindow)
};
