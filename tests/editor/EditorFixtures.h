#pragma once

#include "editor/LumoChorusAudioProcessorEditor.h"
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/editor/ScriptedUiServices.h"

#include <functional>
#include <memory>
#include <vector>

/** The plug-in's editor as the tests drive it: on a processor of its own, with its selector menus
    answered by the test, and a record of what the host hears. */
namespace EditorFixtures
{
/** An editor whose menus and questions wait for the test's answer instead of the user's. */
class AnsweredEditor : public LumoChorusAudioProcessorEditor
{
public:
    explicit AnsweredEditor (LumoChorusAudioProcessor* processorToEdit)
        : AnsweredEditor (processorToEdit, new ScriptedUiServices())
    {
    }

    ScriptedUiServices& services;

private:
    AnsweredEditor (LumoChorusAudioProcessor* processorToEdit, ScriptedUiServices* scripted)
        : LumoChorusAudioProcessorEditor (processorToEdit, std::unique_ptr<UiServices> (scripted)),
          services (*scripted)
    {
    }
};

/** One event a host's parameter listener saw, in the order it came. */
struct HostEvent
{
    enum Kind
    {
        gestureBegin,
        value,
        gestureEnd
    };

    Kind kind;
    int parameterIndex;
    float newValue = 0.0f;

    bool operator== (const HostEvent& other) const;
};

std::ostream& operator<< (std::ostream& stream, const HostEvent& event);

/** Listens to every parameter of a processor as a host wrapper does. */
class HostRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostRecorder (juce::AudioProcessor& processorToWatch);
    ~HostRecorder() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    std::vector<HostEvent> events;

private:
    juce::AudioProcessor& processor;
};

/** The component of the editor with this component ID; fails the test when there is none. */
juce::Component& control (juce::Component& editor, const juce::String& componentId);

template <typename ControlType>
ControlType& controlAs (juce::Component& editor, const juce::String& componentId)
{
    return dynamic_cast<ControlType&> (control (editor, componentId));
}

/** Presses on the component with the left button, drags it by the given offset and releases,
    through its mouse callbacks. */
void drag (juce::Component& target, juce::Point<float> offset);

/** A left click on the component's centre, through its mouse callbacks. */
void click (juce::Component& target);

/** A left click at a point in the component's own pixels, through its mouse callbacks. */
void clickAt (juce::Component& target, juce::Point<float> position);
} // namespace EditorFixtures
