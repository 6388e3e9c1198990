/*
 * Supplies the low-level test helpers: a stepwise message loop, a zombie-child finder, held
 * modifier keys, hand-made mouse events and clicks, an action recorder and popup-menu
 * descriptions. dispatchUntil underlies every wait. It drains pending messages, checks a condition
 * and sleeps briefly until a deadline passes. The click helpers set modifiers through
 * holdModifiers, which works only while no window has existed in the process.
 */
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace juce
{
// JUCE's own single step of the message loop; with modal loops switched off it is the only way
// to run the loop from a test.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace EditorTestSupport
{
void dispatchPendingMessages()
{
    // Keeps dispatching while messages are handled and returns once the queue is empty.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (;;)
    {
        // Pending messages are drained before each check, so a condition that a queued message
        // would make true passes even with a zero timeout.
        dispatchPendingMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Sleeping 2 ms between rounds lets other threads and child processes make progress
        // without a busy spin.
        juce::Thread::sleep (2);
    }
}

void keepDispatchingFor (int milliseconds)
{
    // A condition that is never true turns dispatchUntil into a timed run of the message loop.
    dispatchUntil ([] { return false; }, milliseconds);
}

std::vector<int> findDefunctChildren()
{
    std::vector<int> defunct;
    // Zombies of this process are found by matching their parent pid against this process's own
    // pid.
    const auto self = (int) ::getpid();

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto processId = entry.getFile().getFileName();
        // Only directories with all-digit names are processes.
        if (! processId.containsOnly ("0123456789"))
            continue;

        // "<pid> (<command>) <state> <parent pid> ...": the command may hold spaces and brackets.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // Splitting after the last ')' skips the command whatever it contains. For a line like "42
        // (a b) Z 7 ...", fields[0] is Z and fields[1] is 7.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");

        // State Z marks a child that has ended but has not yet been waited for.
        if (fields.size() >= 2 && fields[0] == "Z" && fields[1].getIntValue() == self)
            defunct.push_back (processId.getIntValue());
    }

    return defunct;
}

std::vector<int> watchForDefunctChildren (int milliseconds)
{
    std::vector<int> defunct;
    // Returns as soon as any zombie appears. An empty result means none appeared within the time
    // given.
    dispatchUntil ([&defunct] {
        defunct = findDefunctChildren();
        return ! defunct.empty();
    },
                   milliseconds);
    return defunct;
}

void holdModifiers (juce::ModifierKeys modifiers)
{
    juce::ModifierKeys::currentModifiers = modifiers;

    // Once a window has existed in this process, JUCE asks the X server instead, and the test
    // would no longer say what is held.
    if (juce::ModifierKeys::getCurrentModifiersRealtime() != modifiers)
        ADD_FAILURE() << "held modifiers are not what the controls will read; a window was made earlier in this process";
}

juce::MouseEvent makeMouseEvent (juce::Component& target, juce::ModifierKeys modifiers, bool wasDragged)
{
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    return makeMouseEventAt (target, centre, centre, modifiers, wasDragged);
}

juce::MouseEvent makeMouseEventAt (juce::Component& target, juce::Point<float> position, juce::Point<float> pressPosition,
                                   juce::ModifierKeys modifiers, bool wasDragged)
{
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, pressPosition, now, 1, wasDragged);
}

void click (juce::Component& target, juce::ModifierKeys modifiers, bool dragBeforeRelease)
{
    // The modifiers are held through the press and cleared afterwards. The mouse-up carries no
    // buttons and counts as dragged only when a drag event was sent first.
    holdModifiers (modifiers);
    target.mouseDown (makeMouseEvent (target, modifiers));

    if (dragBeforeRelease)
        target.mouseDrag (makeMouseEvent (target, modifiers, true));

    target.mouseUp (makeMouseEvent (target, modifiers.withoutMouseButtons(), dragBeforeRelease));
    holdModifiers ({});
}

juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    // Returns the first button with exactly this text, or nullptr if there is none.
    for (auto* button : findChildren<juce::Button> (parent))
        if (button->getButtonText() == text)
            return button;

    return nullptr;
}

ActionRecorder::ActionRecorder (juce::ActionBroadcaster& broadcasterToWatch)
    : broadcaster (broadcasterToWatch)
{
    // The recorder listens from construction until destruction, so the broadcaster must outlive
    // it.
    broadcaster.addActionListener (this);
}

ActionRecorder::~ActionRecorder()
{
    broadcaster.removeActionListener (this);
}

bool MenuLine::operator== (const MenuLine& other) const
{
    return itemId == other.itemId && text == other.text && isEnabled == other.isEnabled && isSectionHeader == other.isSectionHeader && isSeparator == other.isSeparator && hasImage == other.hasImage;
}

std::vector<MenuLine> describeMenu (const juce::PopupMenu& menu)
{
    std::vector<MenuLine> lines;

    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& menuItem = iterator.getItem();
        // Only the fields that MenuLine compares are copied. hasImage says whether an item has an
        // image, not which one.
        lines.push_back ({ menuItem.itemID, menuItem.text, menuItem.isEnabled, menuItem.isSectionHeader,
                           menuItem.isSeparator, menuItem.image != nullptr });
    }

    return lines;
}

std::ostream& operator<< (std::ostream& stream, const MenuLine& line)
{
    if (line.isSeparator)
        return stream << "----";

    stream << (line.isSectionHeader ? "header " : "item ") << line.itemId << " \"" << line.text << "\"";

    if (line.hasImage)
        stream << " +image";

    if (! line.isEnabled)
        stream << " (disabled)";

    return stream;
}

// item, header and separator build expected lines in describeMenu's field order: id, text,
// enabled, header, separator, image.
MenuLine item (int itemId, const juce::String& text, bool hasImage, bool isEnabled)
{
    return { itemId, text, isEnabled, false, false, hasImage };
}

MenuLine header (const juce::String& text)
{
    // Headers and separators are built with item ID 0 and marked enabled, so they compare equal to
    // the lines describeMenu makes for such entries.
    return { 0, text, true, true, false, false };
}

MenuLine separator()
{
    return { 0, {}, true, false, true, false };
}
} // namespace EditorTestSupport
