#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace EditorTestSupport
{
/** Delivers every message already queued on the message thread (action messages, async updates,
    X events), and those they queue in turn. */
void dispatchPendingMessages();

/** Keeps dispatching messages until the condition holds or the timeout passes; true if it held. */
bool dispatchUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

/** Keeps dispatching messages for the given time, for behaviour that JUCE times itself. */
void keepDispatchingFor (int milliseconds);

/** Keeps dispatching messages until the modal component in front is of type T (a message box, a
    file chooser), or the timeout passes; that component, or null. */
template <typename T>
T* waitForModalComponent (int timeoutMs = 2000)
{
    const auto modalOfType = [] { return dynamic_cast<T*> (juce::Component::getCurrentlyModalComponent()); };
    dispatchUntil ([&modalOfType] { return modalOfType() != nullptr; }, timeoutMs);
    return modalOfType();
}

/** The processes of which this one is the parent that have ended but were never reaped
    (defunct), as /proc lists them; reaps none of them. */
std::vector<int> findDefunctChildren();

/** Keeps dispatching messages, at most for the given time, until a defunct child of this process
    appears; the defunct children then, or none. For a moment when no child should be left: a
    child that is just ending, unreaped, shows up within the time. */
std::vector<int> watchForDefunctChildren (int milliseconds = 300);

/** Sets the modifier keys and buttons that JUCE reports as held right now while no window exists,
    which is what the controls read when they are pressed. */
void holdModifiers (juce::ModifierKeys modifiers);

/** A mouse event for the component at its centre, as JUCE would deliver it with these modifiers. */
juce::MouseEvent makeMouseEvent (juce::Component& target, juce::ModifierKeys modifiers, bool wasDragged = false);

/** The same at a position in the component's own pixels, for a press that went down at
    pressPosition. */
juce::MouseEvent makeMouseEventAt (juce::Component& target, juce::Point<float> position, juce::Point<float> pressPosition,
                                   juce::ModifierKeys modifiers, bool wasDragged = false);

/** Presses, optionally drags and releases on the component through its mouse callbacks, with the
    modifiers held throughout. */
void click (juce::Component& target, juce::ModifierKeys modifiers, bool dragBeforeRelease = false);

/** The descendants of parent that are of type T, depth first, each child in the order it was added. */
template <typename T>
std::vector<T*> findChildren (juce::Component& parent)
{
    std::vector<T*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<T*> (child))
            found.push_back (match);

        for (auto* grandChild : findChildren<T> (*child))
            found.push_back (grandChild);
    }

    return found;
}

/** The button below parent whose caption is text, or null. */
juce::Button* findButton (juce::Component& parent, const juce::String& text);

/** Records every action message its broadcaster sends, once dispatchPendingMessages() ran. */
class ActionRecorder : public juce::ActionListener
{
public:
    explicit ActionRecorder (juce::ActionBroadcaster& broadcasterToWatch);
    ~ActionRecorder() override;

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    juce::StringArray messages;

private:
    juce::ActionBroadcaster& broadcaster;
};

/** One item of a popup menu, reduced to what the user sees. */
struct MenuLine
{
    int itemId = 0;
    juce::String text;
    bool isEnabled = true;
    bool isSectionHeader = false;
    bool isSeparator = false;
    bool hasImage = false;

    bool operator== (const MenuLine& other) const;
};

/** The menu's top-level items, in order. */
std::vector<MenuLine> describeMenu (const juce::PopupMenu& menu);

std::ostream& operator<< (std::ostream& stream, const MenuLine& line);

/** The item ids and texts a test writes down for a menu; a header or separator has id 0. */
MenuLine item (int itemId, const juce::String& text, bool hasImage = false, bool isEnabled = true);
MenuLine header (const juce::String& text);
MenuLine separator();
} // namespace EditorTestSupport
