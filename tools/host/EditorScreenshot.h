#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class HostedVst2Plugin;

/** Pictures of a plug-in's own editor as the X server shows it: opened the way a host opens it,
    left running for a second (so timers and meters have ticked), then read from the screen.
    Needs an X display; call connectToDisplay() before anything else talks to it. Message thread
    only. */
namespace EditorScreenshot
{
/** Connects to $DISPLAY as a host does, or first starts an X server of this process's own (Xvfb)
    and points $DISPLAY at it; false when neither works. */
bool connectToDisplay (bool useOwnServer);

/** The editor of a plug-in hosted through JUCE (VST3, LV2), shown in a window of its own. A null
    image and an error when the plug-in has no editor or it never appears. */
juce::Image capture (juce::AudioProcessor& plugin, juce::String& error);

/** The editor of a VST 2.4 effect, opened inside a plain X11 window of the editor's size. */
juce::Image capture (HostedVst2Plugin& plugin, juce::String& error);
} // namespace EditorScreenshot
