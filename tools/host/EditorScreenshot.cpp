#include "tools/host/EditorScreenshot.h"

#include "tools/host/HostedVst2Plugin.h"
#include "tools/x11/X11Screen.h"

#include <set>
#include <thread>

namespace juce
{
// One step of JUCE's message loop; with modal loops switched off it is the only way to run the
// loop from here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int settleTimeMs = 1200;

/** Runs the message loop (and whatever else must be called meanwhile) for the given time. */
template <typename Idle>
void keepRunningFor (int milliseconds, Idle&& idle)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

juce::Image toImage (const X11Screen::Pixels& pixels)
{
    if (pixels.argb.empty())
        return {};

    juce::Image image (juce::Image::ARGB, pixels.width, pixels.height, false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            bitmap.setPixelColour (x, y, juce::Colour (pixels.argb[(size_t) (y * pixels.width + x)]));
    return image;
}

/** A window left empty shows one colour, or a few along its edges; an editor shows many. */
bool showsSomething (const juce::Image& image)
{
    constexpr size_t enoughColours = 64;
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight() && colours.size() < enoughColours; y += 3)
        for (int x = 0; x < image.getWidth(); x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return colours.size() >= enoughColours;
}

juce::Image checked (juce::Image image, juce::String& error)
{
    if (! image.isValid())
        error = "the editor's window could not be read from the screen";
    else if (! showsSomething (image))
        error = "the editor painted nothing";
    return error.isEmpty() ? image : juce::Image();
}
} // namespace

namespace EditorScreenshot
{
bool connectToDisplay (bool useOwnServer)
{
    constexpr int ownScreenWidth = 1024, ownScreenHeight = 768;
    return (! useOwnServer || X11Screen::startPrivateServer (ownScreenWidth, ownScreenHeight)) && X11Screen::connect();
}

juce::Image capture (juce::AudioProcessor& plugin, juce::String& error)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
    {
        error = "the plug-in has no editor";
        return {};
    }

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    keepRunningFor (settleTimeMs / 2, [] {});

    // JUCE's LV2 host sizes the window it embeds the plug-in's view in only when its editor's
    // size changes, which does not happen when the view asks for the size the editor already
    // has; one pixel more and back makes it follow.
    const auto size = editor->getBounds();
    editor->setSize (size.getWidth(), size.getHeight() + 1);
    editor->setSize (size.getWidth(), size.getHeight());
    keepRunningFor (settleTimeMs / 2, [] {});

    auto image = toImage (X11Screen::grab ((unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle()));
    editor.reset();
    keepRunningFor (50, [] {});
    return checked (image, error);
}

juce::Image capture (HostedVst2Plugin& plugin, juce::String& error)
{
    const auto size = plugin.getEditorSize();
    if (size.isEmpty())
    {
        error = "the plug-in has no editor";
        return {};
    }

    const auto window = X11Screen::createWindow (size.getWidth(), size.getHeight());
    if (window == 0 || ! plugin.openEditor (window))
    {
        X11Screen::destroyWindow (window);
        error = "the plug-in did not open its editor";
        return {};
    }

    keepRunningFor (settleTimeMs, [&plugin] { plugin.idleEditor(); });
    auto image = toImage (X11Screen::grab (window));
    plugin.closeEditor();
    X11Screen::destroyWindow (window);
    return checked (image, error);
}
} // namespace EditorScreenshot
