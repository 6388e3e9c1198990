#pragma once

#include "editor/AboutWindowComponent.h"
#include "editor/ModalDialogWindow.h"

/** The About dialog: an AboutWindowComponent in a modal dialog window titled "About", later
    "About <plug-in name>". Closing it sends "about_window_closed". Message thread only. */
class AboutWindow : public ModalDialogWindow
{
public:
    AboutWindow();
    ~AboutWindow() override;

    /** Titles the window "About " followed by name and shows name in the panel. */
    void setPluginName (const juce::String& name);

    /** The panel, for setting the version line. */
    AboutWindowComponent* getComponent() noexcept { return &content; }

private:
    AboutWindowComponent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
