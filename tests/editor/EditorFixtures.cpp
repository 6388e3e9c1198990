/*
 * Holds helpers the editor tests share. HostRecorder records every parameter value and gesture a
 * host would receive, in arrival order, so a test can compare the exact sequence. control looks up
 * a component by its ID. The mouse helpers send left-button clicks and drags straight to a
 * component's callbacks.
 */
#include "tests/editor/EditorFixtures.h"

#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>

namespace EditorFixtures
{
bool HostEvent::operator== (const HostEvent& other) const
{
    return kind == other.kind && parameterIndex == other.parameterIndex && newValue == other.newValue;
}

std::ostream& operator<< (std::ostream& stream, const HostEvent& event)
{
    // Indexed by kind, so these names must stay in the order of HostEvent::Kind.
    const char* names[] { "begin", "value", "end" };
    stream << names[event.kind] << " #" << event.parameterIndex;
    // Only value events print a value; gesture events carry none.
    if (event.kind == HostEvent::value)
        stream << " = " << event.newValue;
    return stream;
}

HostRecorder::HostRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
    // The recorder listens from construction until the destructor, so the processor must outlive
    // it.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

HostRecorder::~HostRecorder()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void HostRecorder::parameterValueChanged (int parameterIndex, float newValue)
{
    events.push_back ({ HostEvent::value, parameterIndex, newValue });
}

void HostRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    events.push_back ({ gestureIsStarting ? HostEvent::gestureBegin : HostEvent::gestureEnd, parameterIndex });
}

juce::Component& control (juce::Component& editor, const juce::String& componentId)
{
    auto* found = editor.findChildWithID (componentId);
    if (found == nullptr)
    {
        ADD_FAILURE() << "the editor has no control " << componentId;
        // Returning the editor lets the test continue after the failure. controlAs then throws
        // std::bad_cast if the editor is not of the requested type.
        return editor;
    }
    return *found;
}

void drag (juce::Component& target, juce::Point<float> offset)
{
    using EditorTestSupport::makeMouseEventAt;
    const auto centre = target.getLocalBounds().getCentre().toFloat();

    // No key is held: an ordinary left drag.
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (makeMouseEventAt (target, centre, centre, pressed));
    // The drag sends four events a quarter of the offset apart. For an offset of (0, -40) they
    // fall at -10, -20, -30 and -40, before the release at the full offset.
    for (int step = 1; step <= 4; ++step)
        target.mouseDrag (makeMouseEventAt (target, centre + offset * ((float) step / 4.0f), centre, pressed, true));
    target.mouseUp (makeMouseEventAt (target, centre + offset, centre, {}, true));
}

void click (juce::Component& target)
{
    clickAt (target, target.getLocalBounds().getCentre().toFloat());
}

void clickAt (juce::Component& target, juce::Point<float> position)
{
    using EditorTestSupport::makeMouseEventAt;
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (makeMouseEventAt (target, position, position, pressed));
    // The release carries no buttons, as a real mouse-up does.
    target.mouseUp (makeMouseEventAt (target, position, position, {}));
}
} // namespace EditorFixtures
