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
    const char* names[] { "begin", "value", "end" };
    stream << names[event.kind] << " #" << event.parameterIndex;
    if (event.kind == HostEvent::value)
        stream << " = " << event.newValue;
    return stream;
}

HostRecorder::HostRecorder (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch)
{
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
        return editor;
    }
    return *found;
}

void drag (juce::Component& target, juce::Point<float> offset)
{
    const auto centre = target.getLocalBounds().getCentre().toFloat();
    const auto eventAt = [&] (juce::Point<float> position, juce::ModifierKeys modifiers, bool wasDragged) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, centre, now, 1, wasDragged);
    };

    // No key is held: an ordinary left drag.
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (eventAt (centre, pressed, false));
    for (int step = 1; step <= 4; ++step)
        target.mouseDrag (eventAt (centre + offset * ((float) step / 4.0f), pressed, true));
    target.mouseUp (eventAt (centre + offset, {}, true));
}

void click (juce::Component& target)
{
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    target.mouseDown (EditorTestSupport::makeMouseEvent (target, pressed));
    target.mouseUp (EditorTestSupport::makeMouseEvent (target, {}));
}
} // namespace EditorFixtures
