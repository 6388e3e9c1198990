/*
 * Puts an AboutWindowComponent in a modal dialog; setPluginName() renames both the window and the
 * panel.
 */
#include "editor/AboutWindow.h"

AboutWindow::AboutWindow()
    : ModalDialogWindow ("About", "about_window_closed")
{
    setDialogContent (content);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::setPluginName (const juce::String& name)
{
    setName ("About " + name);
    content.setPluginName (name);
}
