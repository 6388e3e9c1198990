/*
 * Unit tests for FilmStripSlider that call its paint, mouse and menu code directly, with no window
 * on screen. They check which film strip frame is drawn for a value and how degenerate strips and
 * ranges draw, the texts shown in the bubble and in status messages, how keys for steps are hit
 * and picked, and which menus the popup switches open and what their items change or send.
 * Painting goes into an offscreen image, and frameAt reads the frame index back from a pixel's red
 * channel. Action messages arrive asynchronously, so each test dispatches pending messages before
 * it reads them.
 */
#include "editor/FilmStripSlider.h"
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/editor/ControlFixtures.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlFixtures;
using namespace EditorTestSupport;

namespace
{
// The image starts fully transparent, so any pixel the slider leaves unpainted keeps alpha 0 and
// frameAt reports -1 for it.
juce::Image paintSlider (FilmStripSlider& slider)
{
    juce::Image canvas (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (canvas);
    slider.paint (g);
    return canvas;
}

// The frame whose colour fills the pixel, or -1 where nothing was drawn.
int frameAt (const juce::Image& canvas, int x, int y)
{
    const auto pixel = canvas.getPixelAt (x, y);
    return pixel.getAlpha() == 0 ? -1 : (int) pixel.getRed();
}

int frameShown (FilmStripSlider& slider)
{
    // Only the centre pixel is sampled, so a frame counts as shown when it covers the middle of
    // the control.
    return frameAt (paintSlider (slider), slider.getWidth() / 2, slider.getHeight() / 2);
}

// A parameter whose values are all fixed; it only records what getText was asked, so a test can
// see what the slider passes on for its bubble.
class RecordingParameter : public juce::AudioProcessorParameter
{
public:
    float getValue() const override { return 0.0f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Recording"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }

    juce::String getText (float value, int maximumStringLength) const override
    {
        lastValue = value;
        lastMaximumLength = maximumStringLength;
        return "text of " + juce::String (value);
    }

    // Mutable because getText is const; -1 until getText is first called.
    mutable float lastValue = -1.0f;
    mutable int lastMaximumLength = -1;
};

/** What a slider's listeners hear, in order: "begin", "value <v>", "end". */
struct GestureLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { events.add ("value " + juce::String (slider->getValue())); }
    void sliderDragStarted (juce::Slider*) override { events.add ("begin"); }
    void sliderDragEnded (juce::Slider*) override { events.add ("end"); }

    juce::StringArray events;
};

/** A switch of four keys laid out as the editor's voices switch: steps 0 to 3. */
void setUpAsFourKeys (FilmStripSlider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setBounds (49, 173, 150, 46);
    // A range of 0 to 3 in steps of 1 gives exactly four values, one for each of the four keys.
    slider.setRange (0.0, 3.0, 1.0);
    slider.setKeysForSteps ({ 3, 7, 144, 32 });
    // The double-click test below relies on this return value of step 0.
    slider.setDoubleClickReturnValue (true, 0.0);
}

/** Presses at one point and releases at another, through the slider's mouse callbacks. */
void pressAndRelease (juce::Component& target, juce::Point<float> pressAt, juce::Point<float> releaseAt)
{
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    holdModifiers (pressed);
    // The press is both the position and the press position, so the event has not moved yet.
    target.mouseDown (makeMouseEventAt (target, pressAt, pressAt, pressed));
    // A drag is sent only when the points differ, so equal points make a plain click with no drag
    // in between.
    if (releaseAt != pressAt)
        target.mouseDrag (makeMouseEventAt (target, releaseAt, pressAt, pressed, true));
    // The release carries no buttons, and counts as dragged only if the pointer moved.
    target.mouseUp (makeMouseEventAt (target, releaseAt, pressAt, {}, releaseAt != pressAt));
    // Released again, so no later test sees a button still held.
    holdModifiers ({});
}

} // namespace

// The frame is the value's proportion of the range times the number of frames less one, truncated.
// For example 0.03 of 0..1 on 65 frames gives 0.03 × 64 = 1.92, which shows frame 1; 0.999 gives
// 63.936 and so frame 63, and only exactly 1.0 reaches the last frame, 64.
TEST (FilmStripSlider, ShowsTheFrameOfTheValueTruncatedNeverRounded)
{
    struct Case
    {
        int numFrames;
        double minimum, maximum, interval, value;
        int expectedFrame;
    };

    // The last two rows give the same proportion in two ways: 0.5 of 0..1 and 0 of -1..1 both give
    // 0.5 × 13 = 6.5 on 14 frames, and so frame 6.
    const Case cases[] = {
        { 65, 0.0, 1.0, 0.0, 0.0, 0 },
        { 65, 0.0, 1.0, 0.0, 0.5, 32 },
        { 65, 0.0, 1.0, 0.0, 0.999, 63 },
        { 65, 0.0, 1.0, 0.0, 1.0, 64 },
        { 65, 0.0, 1.0, 0.01, 0.03, 1 }, // 1.92 frames
        { 4, 0.0, 3.0, 1.0, 0.0, 0 },
        { 4, 0.0, 3.0, 1.0, 1.0, 1 },
        { 4, 0.0, 3.0, 1.0, 2.0, 2 },
        { 4, 0.0, 3.0, 1.0, 3.0, 3 },
        { 14, 0.0, 1.0, 0.01, 0.5, 6 },
        { 14, -1.0, 1.0, 0.0, 0.0, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.numFrames << " frames, range " << c.minimum << ".." << c.maximum
                                         << ", value " << c.value);
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        // Each frame is the size of the control, and the strip is stacked top to bottom.
        slider.setFilmStrip (makeColourCodedStrip (c.numFrames, 20, 10, false), c.numFrames, false);
        slider.setRange (c.minimum, c.maximum, c.interval);
        slider.setValue (c.value, juce::dontSendNotification);

        EXPECT_EQ (frameShown (slider), c.expectedFrame);
    }
}

// With four 100 by 50 frames laid side by side the strip is 400 wide, and frame size still comes
// out as one frame's. A value of 0.5 gives 0.5 × 3 = 1.5, so frame 1.
TEST (FilmStripSlider, HorizontalStripsAreCutSideBySide)
{
    FilmStripSlider slider ({});
    slider.setSize (100, 50);
    slider.setFilmStrip (makeColourCodedStrip (4, 100, 50, true), 4, true);
    slider.setRange (0.0, 1.0, 0.0);

    EXPECT_EQ (slider.getFrameWidth(), 100);
    EXPECT_EQ (slider.getFrameHeight(), 50);

    slider.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (frameShown (slider), 3); // the part of the strip that starts at x 300

    slider.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (frameShown (slider), 1);
}

// A 10 by 10 frame is drawn over a 40 by 30 control, and 0.5 of three frames gives 0.5 × 2 = frame
// 1. Finding frame 1 one pixel in from every corner shows that the frame is stretched over the
// whole control and not drawn at its own size.
TEST (FilmStripSlider, ScalesTheFrameOverTheWholeControl)
{
    FilmStripSlider slider ({});
    slider.setSize (40, 30);
    slider.setFilmStrip (makeColourCodedStrip (3, 10, 10, false), 3, false);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.5, juce::dontSendNotification);

    const auto canvas = paintSlider (slider);

    for (const auto& corner : { juce::Point<int> (1, 1), { 38, 1 }, { 1, 28 }, { 38, 28 } })
        EXPECT_EQ (frameAt (canvas, corner.x, corner.y), 1) << "at " << corner.x << ", " << corner.y;
}

TEST (FilmStripSlider, DegenerateStripsAndRangesDrawSafely)
{
    {
        SCOPED_TRACE ("no strip at all");
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        // A null image leaves zero frames, whatever count is given, and nothing is drawn.
        slider.setFilmStrip (juce::Image(), 65, false);
        EXPECT_EQ (slider.getNumFrames(), 0);
        EXPECT_EQ (frameShown (slider), -1);
    }
    {
        SCOPED_TRACE ("a strip given with zero frames is one frame");
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        // A count of zero is taken as one frame, so the single frame is the whole 10-pixel-high
        // image and any value shows it.
        slider.setFilmStrip (makeColourCodedStrip (1, 20, 10, false), 0, false);
        slider.setValue (1.0, juce::dontSendNotification);
        EXPECT_EQ (slider.getNumFrames(), 1);
        EXPECT_EQ (slider.getFrameHeight(), 10);
        EXPECT_EQ (frameShown (slider), 0);
    }
    {
        SCOPED_TRACE ("a negative frame count");
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        // A negative count falls back to one frame in the same way, here for a horizontal strip.
        slider.setFilmStrip (makeColourCodedStrip (1, 20, 10, true), -3, true);
        EXPECT_EQ (slider.getNumFrames(), 1);
        EXPECT_EQ (frameShown (slider), 0);
    }
    {
        SCOPED_TRACE ("more frames than pixels: frames of no size draw nothing");
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        // A strip 3 pixels wide split into 4 frames gives an integer width of 0 per frame, and a
        // frame of no size draws nothing.
        slider.setFilmStrip (makeColourCodedStrip (1, 3, 10, true), 4, true);
        EXPECT_EQ (slider.getFrameWidth(), 0);
        EXPECT_EQ (frameShown (slider), -1);
    }
    {
        SCOPED_TRACE ("an empty range shows the first frame");
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        slider.setFilmStrip (makeColourCodedStrip (65, 20, 10, false), 65, false);
        // With the minimum equal to the maximum there is no proportion to take, so the first frame
        // is drawn.
        slider.setRange (0.7, 0.7, 0.0);
        EXPECT_EQ (frameShown (slider), 0);
    }
    {
        SCOPED_TRACE ("a strip taken away again");
        FilmStripSlider slider ({});
        slider.setSize (20, 10);
        slider.setFilmStrip (makeColourCodedStrip (4, 20, 10, false), 4, false);
        // Setting a null image again drops the old strip, and the count of 4 is ignored.
        slider.setFilmStrip (juce::Image(), 4, false);
        EXPECT_EQ (slider.getNumFrames(), 0);
        EXPECT_EQ (frameShown (slider), -1);
    }
}

// With no parameter every value reads "0.0". With one, the slider passes the value on to getText
// with a maximum length of 4 and shows its answer unchanged; detaching the parameter brings back
// "0.0".
TEST (FilmStripSlider, BubbleTextComesFromTheAttachedParameter)
{
    FilmStripSlider slider ({});

    for (const auto value : { 0.0, 0.5, 1.0, -3.0 })
        EXPECT_EQ (slider.getTextFromValue (value), "0.0") << "without a parameter, value " << value;

    RecordingParameter parameter;
    slider.setParameter (&parameter);

    EXPECT_EQ (slider.getTextFromValue (0.25), "text of 0.25");
    EXPECT_FLOAT_EQ (parameter.lastValue, 0.25f);
    EXPECT_EQ (parameter.lastMaximumLength, 4);

    slider.setParameter (nullptr);
    EXPECT_EQ (slider.getTextFromValue (0.25), "0.0");
}

TEST (FilmStripSlider, BubbleShowsThePluginParametersTextsInFull)
{
    struct Case
    {
        int parameterIndex;
        double value;
        const char* expected;
    };

    // The indexes refer to the processor's parameter list, and the values are the slider values
    // handed to getText. The row for 1.0 at index 0 shows that an answer longer than the 4
    // characters asked for is kept whole.
    const Case cases[] = {
        { 0, 0.2, "0.32Hz" },
        { 0, 1.0, "100.00Hz" }, // longer than the 4 characters asked for
        { 1, 0.999, "99%" },
        { 4, 0.25, "25%" },
        { 9, 0.5, "250ms" },
        { 11, 0.5, "50%" },
    };

    LumoChorusAudioProcessor processor;

    for (const auto& c : cases)
    {
        FilmStripSlider knob ({});
        knob.setParameter (processor.getParameters()[c.parameterIndex]);

        EXPECT_EQ (knob.getTextFromValue (c.value), c.expected) << "parameter " << c.parameterIndex << ", value " << c.value;
        knob.setParameter (nullptr);
    }
}

// Alt with the left or right button, or with control as well, returns the slider to its
// double-click value of 0.5, away from the 0.3 that untouched knobs keep in these tests. It opens
// no menu, even though MIDI learn would give a right-click one.
TEST (FilmStripSlider, AltClickReturnsToTheDoubleClickValueWithoutAMenu)
{
    const juce::ModifierKeys altClicks[] = {
        juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier,
        juce::ModifierKeys::altModifier | juce::ModifierKeys::rightButtonModifier,
        juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier,
    };

    for (const auto modifiers : altClicks)
    {
        SCOPED_TRACE (modifiers.getRawFlags());
        AnsweredFilmStripSlider slider;
        setUpLikeAKnob (slider);
        slider.setMidiLearnEnabled (true);

        // Dragged as well, so the alt-click must also keep a drag from moving the value.
        click (slider, modifiers, true);

        EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
        EXPECT_TRUE (slider.launchedMenus.empty());
    }
}

// A right-click, or control with the left button, must neither start a drag nor change the value,
// even after an earlier ordinary drag.
TEST (FilmStripSlider, PopupClicksStartNoDragAndChangeNothing)
{
    const juce::ModifierKeys popupClicks[] = {
        juce::ModifierKeys::rightButtonModifier,
        juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier,
    };

    for (const auto modifiers : popupClicks)
    {
        SCOPED_TRACE (modifiers.getRawFlags());
        AnsweredFilmStripSlider slider;
        setUpLikeAKnob (slider);
        DragCounter counter;

        // An earlier ordinary drag leaves the slider's own drag state behind.
        click (slider, juce::ModifierKeys::leftButtonModifier, true);
        // Attached only after the ordinary drag, so it counts only what the popup click does.
        slider.addListener (&counter);

        click (slider, modifiers, true);

        EXPECT_DOUBLE_EQ (slider.getValue(), 0.3);
        EXPECT_EQ (counter.dragStarts, 0);
        EXPECT_EQ (counter.valueChanges, 0);
        EXPECT_TRUE (slider.launchedMenus.empty());
        slider.removeListener (&counter);
    }
}

// A plain left press starts a drag as soon as the button goes down, before any movement.
TEST (FilmStripSlider, PlainPressStartsADrag)
{
    FilmStripSlider slider ({});
    setUpLikeAKnob (slider);
    DragCounter counter;
    slider.addListener (&counter);

    // Held first because the slider reads the modifiers held at the moment it is pressed.
    holdModifiers (juce::ModifierKeys::leftButtonModifier);
    slider.mouseDown (makeMouseEvent (slider, juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (counter.dragStarts, 1);

    slider.mouseUp (makeMouseEvent (slider, {}));
    holdModifiers ({});
    slider.removeListener (&counter);
}

// On a 150 by 46 slider the keys cover x from 3 to below 147 and y from 7 to below 39, four keys
// of 36 pixels each. For example x 75 lies 72 pixels in, so step 72 / 36 = 2, and x 38.9 is still
// step 0. Points outside that area, such as x 2.9 or y 39, hit no key and give -1.
TEST (FilmStripSlider, KeysShareTheirAreaEquallyFromTheMinimumUp)
{
    FilmStripSlider slider ({});
    setUpAsFourKeys (slider);

    const std::pair<juce::Point<float>, int> cases[] = {
        { { 3.0f, 20.0f }, 0 },
        { { 38.9f, 20.0f }, 0 },
        { { 39.0f, 7.0f }, 1 },
        { { 74.9f, 38.9f }, 1 },
        { { 75.0f, 20.0f }, 2 },
        { { 111.0f, 20.0f }, 3 },
        { { 146.9f, 20.0f }, 3 },
        { { 2.9f, 20.0f }, -1 },
        { { 147.0f, 20.0f }, -1 },
        { { 75.0f, 6.9f }, -1 },
        { { 75.0f, 39.0f }, -1 },
    };
    for (const auto& [point, step] : cases)
        EXPECT_EQ (slider.stepForKeyAt (point), step) << point.toString();

    FilmStripSlider knob ({});
    setUpLikeAKnob (knob);
    // A slider with no keys set finds no key at any point.
    EXPECT_EQ (knob.stepForKeyAt ({ 35.0f, 33.0f }), -1) << "no keys unless asked for";
}

// A click on a key sets its step inside a begin and end pair of drag notifications, with a value
// notification only when the step changes.
TEST (FilmStripSlider, AClickOnAKeySelectsItsStepInsideTheDragGesture)
{
    FilmStripSlider slider ({});
    setUpAsFourKeys (slider);
    slider.setValue (2.0, juce::dontSendNotification);
    GestureLog log;
    slider.addListener (&log);

    for (const int step : { 0, 3, 1, 2, 2 })
    {
        SCOPED_TRACE (step);
        log.events.clear();
        // The centre of key n is at x 3 + 36n + 18, so 21 for step 0 and 129 for step 3; releasing
        // 2 pixels away still counts as a click on that key.
        const juce::Point<float> keyCentre (21.0f + 36.0f * (float) step, 23.0f);
        pressAndRelease (slider, keyCentre, keyCentre + juce::Point<float> (2.0f, 2.0f));

        EXPECT_EQ (slider.getValue(), (double) step);
        // Whether a value notification was heard decides which sequence is expected; the last step
        // repeats 2, so it must be the short one.
        const auto changed = log.events.size() == 3;
        EXPECT_EQ (log.events, changed ? juce::StringArray ("begin", "value " + juce::String (step), "end")
                                       : juce::StringArray ("begin", "end"));
    }
    EXPECT_EQ (log.events.size(), 2) << "the key already chosen changes nothing";

    // A double-click still returns to the first step: its first click picks the key.
    pressAndRelease (slider, { 130.0f, 23.0f }, { 130.0f, 23.0f });
    EXPECT_EQ (slider.getValue(), 3.0);
    // The double click comes after its first click has already picked step 3, and it must still
    // return to step 0.
    slider.mouseDoubleClick (makeMouseEventAt (slider, { 130.0f, 23.0f }, { 130.0f, 23.0f }, {}));
    EXPECT_EQ (slider.getValue(), 0.0);
    slider.removeListener (&log);
}

TEST (FilmStripSlider, ADragMovesTheValueWhereverItStartsAndAPressBesideTheKeysPicksNothing)
{
    FilmStripSlider slider ({});
    setUpAsFourKeys (slider);

    // Pressed on the key of step 3, dragged upwards: the drag decides, not the key.
    slider.setValue (0.0, juce::dontSendNotification);
    // An 83-pixel drag upwards from step 0 ends on step 1, not on step 3, the key under the press.
    pressAndRelease (slider, { 130.0f, 23.0f }, { 130.0f, -60.0f });
    EXPECT_EQ (slider.getValue(), 1.0);

    // A drag too short to reach the next step is still a drag: no key is picked.
    pressAndRelease (slider, { 130.0f, 23.0f }, { 130.0f, 13.0f });
    EXPECT_EQ (slider.getValue(), 1.0);

    // x 1 lies left of the keys, which start at 3, so the click picks nothing.
    pressAndRelease (slider, { 1.0f, 23.0f }, { 1.0f, 23.0f });
    EXPECT_EQ (slider.getValue(), 1.0);

    // Without keys a click leaves the value to juce::Slider, which does not move it.
    FilmStripSlider knob ({});
    setUpLikeAKnob (knob);
    pressAndRelease (knob, { 5.0f, 5.0f }, { 5.0f, 5.0f });
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);
}

// Lock menus win over the other switches; the random menu alone gives its own lock item; MIDI
// learn alone gives its learn menu. With the random menu and MIDI learn both on but lock menus
// off, no menu opens. No case changes the value.
TEST (FilmStripSlider, PopupClickOpensTheMenuItsSwitchesChoose)
{
    struct Case
    {
        bool lockMenus, randomMenu, midiLearn;
        juce::String expectedFirstItem; // empty: no menu
    };

    const Case cases[] = {
        { false, false, false, {} },
        { true, false, false, "Random Lock" },
        { true, true, true, "Random Lock" },
        { false, true, false, "Lock Random" },
        { false, true, true, {} },
        { false, false, true, "Midi Learn" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "lock " << c.lockMenus << ", random " << c.randomMenu << ", midi " << c.midiLearn);
        AnsweredFilmStripSlider slider;
        setUpLikeAKnob (slider);
        slider.setLockMenusEnabled (c.lockMenus);
        slider.setRandomMenuEnabled (c.randomMenu);
        slider.setMidiLearnEnabled (c.midiLearn);

        const auto shown = slider.openMenu();

        // An empty answer from openMenu means no menu was launched, written here as an empty first
        // item.
        const auto firstItem = shown.empty() ? juce::String() : shown.front().text;
        EXPECT_EQ (firstItem, c.expectedFirstItem);

        EXPECT_DOUBLE_EQ (slider.getValue(), 0.3);
    }
}

// In status mode 1 a press, drag and release send the six messages below in order, and a
// right-click sends only statusOFF.
TEST (FilmStripSlider, StatusOutputReportsPressDragAndRelease)
{
    FilmStripSlider slider ({});
    setUpLikeAKnob (slider);
    slider.setStatusMode (1);
    ActionRecorder recorder (slider);

    click (slider, juce::ModifierKeys::leftButtonModifier, true);
    // The messages are queued, so they reach the recorder only once pending messages are
    // dispatched.
    dispatchPendingMessages();

    const juce::StringArray expected { "statusON", "statusX64", "statusY132", "statusV 30%", "statusV 30%", "statusOFF" };
    EXPECT_EQ (recorder.messages, expected);

    recorder.messages.clear();
    click (slider, juce::ModifierKeys::rightButtonModifier);
    dispatchPendingMessages();
    EXPECT_EQ (recorder.messages, juce::StringArray ("statusOFF"));
}

// Any mode other than 1, including negative ones, sends no status messages at all.
TEST (FilmStripSlider, StatusOutputStaysQuietUnlessModeIsOne)
{
    for (const auto mode : { 0, 2, -1 })
    {
        FilmStripSlider slider ({});
        setUpLikeAKnob (slider);
        slider.setStatusMode (mode);
        ActionRecorder recorder (slider);

        click (slider, juce::ModifierKeys::leftButtonModifier, true);
        dispatchPendingMessages();

        EXPECT_TRUE (recorder.messages.isEmpty()) << "mode " << mode;
    }
}

// The text depends on the display type, for values on a 0 to 1 range. Type 2 gives cents around
// the middle: 0 is -50c, 0.5 is 0c and 1 is +50c, so 0.51 already shows +1c. Type 4 runs from 20Hz
// to 20kHz. Types outside the table, here 7 and -1, give an empty text.
TEST (FilmStripSlider, StatusValueTextByDisplayType)
{
    struct Case
    {
        int displayType;
        double value;
        const char* expected;
    };

    const Case cases[] = {
        { 0, 0.25, "25%" },
        { 0, 1.0, "100%" },
        { 1, 0.0, "BAR" },
        { 1, 0.15, "1/2" },
        { 1, 0.98, "1/32" },
        { 1, 1.0, "1/32T" },
        { 2, 0.0, "-50c" },
        { 2, 0.5, "0c" },
        { 2, 0.51, "+1c" },
        { 2, 0.49, "-1c" },
        { 2, 1.0, "+50c" },
        { 3, 0.0, "0st" },
        { 3, 0.4, "+0st" },
        { 4, 0.0, "20Hz" },
        { 4, 0.5, "639Hz" },
        { 4, 0.75, "3kHz" },
        { 4, 1.0, "20kHz" },
        { 6, 0.0, "1x" },
        { 6, 1.0, "50x" },
        { 7, 0.5, "" },
        { -1, 0.5, "" },
    };

    for (const auto& c : cases)
    {
        FilmStripSlider slider ({});
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setDisplayType (c.displayType);

        EXPECT_EQ (slider.getStatusValueText(), c.expected) << "type " << c.displayType << ", value " << c.value;
    }

    FilmStripSlider bits ({});
    bits.setRange (0.0, 24.0, 1.0);
    bits.setValue (16.0, juce::dontSendNotification);
    // Type 5 reads the value itself, here 16 on a 0 to 24 range, and shows it as bits.
    bits.setDisplayType (5);
    EXPECT_EQ (bits.getStatusValueText(), "16b");

    FilmStripSlider semitones ({});
    semitones.setRange (-12.0, 12.0, 0.0);
    // Type 3 on a -12 to 12 range shows -7.5 as -7st, so the fractional part is dropped.
    semitones.setValue (-7.5, juce::dontSendNotification);
    semitones.setDisplayType (3);
    EXPECT_EQ (semitones.getStatusValueText(), "-7st");
}

// The random menu switches its lock item between Lock Random (4) and Unlock Random (5). Once the
// slider has been locked, the longer menu with a header and the All items is shown, even after it
// is unlocked again. Only Lock All and Unlock All send messages, and they leave this slider's own
// lock as it is.
TEST (FilmStripSlider, RandomLockMenuSwitchesItsItemsAndSendsOnlyTheAllItems)
{
    AnsweredFilmStripSlider slider;
    setUpLikeAKnob (slider);
    slider.setRandomMenuEnabled (true);
    ActionRecorder recorder (slider);

    EXPECT_EQ (slider.openMenu(), std::vector<MenuLine> ({ item (4, "Lock Random", true) }));

    slider.choose (4);
    EXPECT_TRUE (slider.isRandomLocked());

    const std::vector<MenuLine> whileLocked { header ("Randomizer"), item (5, "Unlock Random", true), separator(),
                                              item (6, "Lock All"), item (7, "Unlock All") };
    EXPECT_EQ (slider.openMenu(), whileLocked);

    slider.choose (6);
    EXPECT_EQ (slider.openMenu(), whileLocked);
    slider.choose (7);
    // A choice of 0 stands for a dismissed menu and changes nothing.
    slider.choose (0);
    EXPECT_TRUE (slider.isRandomLocked());

    slider.openMenu();
    slider.choose (5);
    EXPECT_FALSE (slider.isRandomLocked());
    EXPECT_EQ (slider.openMenu(), std::vector<MenuLine> ({ header ("Randomizer"), item (4, "Lock Random", true), separator(),
                                                           item (6, "Lock All"), item (7, "Unlock All") }));

    dispatchPendingMessages();
    EXPECT_EQ (recorder.messages, juce::StringArray ({ "lockAll", "unLockAll" }));
}

// With lock menus on, the top menu holds two submenus, for the random lock and the parameter lock,
// at indexes 0 and 2 with a separator between them. Each submenu's first item follows its own lock
// state.
TEST (FilmStripSlider, LockMenusFollowTheLockStates)
{
    AnsweredFilmStripSlider slider;
    setUpLikeAKnob (slider);
    slider.setLockMenusEnabled (true);
    ActionRecorder recorder (slider);

    const auto subMenuOf = [&] (int index) {
        // The iterator points before the first item, so it has to be advanced index + 1 times to
        // reach the item at index.
        juce::PopupMenu::MenuItemIterator iterator (slider.launchedMenus.back().menu);
        for (int i = 0; i <= index; ++i)
            iterator.next();
        return describeMenu (*iterator.getItem().subMenu);
    };

    EXPECT_EQ (slider.openMenu(), std::vector<MenuLine> ({ item (0, "Random Lock"), separator(), item (0, "Parameter Lock") }));
    EXPECT_EQ (subMenuOf (0), std::vector<MenuLine> ({ item (4, "Lock Random", true), separator(),
                                                       item (6, "Lock All Random"), item (7, "Unlock All Random") }));
    EXPECT_EQ (subMenuOf (2), std::vector<MenuLine> ({ item (8, "Lock Parameter", true), separator(),
                                                       item (10, "Lock All Parameters"), item (11, "Unlock All Parameters") }));

    slider.choose (4);
    slider.openMenu();
    slider.choose (8);
    slider.openMenu();
    EXPECT_TRUE (slider.isRandomLocked());
    EXPECT_TRUE (slider.isParamLocked());
    EXPECT_EQ (subMenuOf (0).front(), item (5, "Unlock Random", true));
    EXPECT_EQ (subMenuOf (2).front(), item (9, "Unlock Parameter", true));

    // The All items only send messages, 0 is dismissed, and 9 and 5 unlock the parameter and then
    // the random lock, so both locks end up off.
    for (const auto choice : { 6, 7, 10, 11, 0, 9, 5 })
    {
        slider.openMenu();
        slider.choose (choice);
    }

    EXPECT_FALSE (slider.isRandomLocked());
    EXPECT_FALSE (slider.isParamLocked());
    slider.openMenu();
    EXPECT_EQ (subMenuOf (0).front(), item (4, "Lock Random", true));
    EXPECT_EQ (subMenuOf (2).front(), item (8, "Lock Parameter", true));

    dispatchPendingMessages();
    // updateParamLock is heard only when the parameter lock itself changes, once for 8 and once
    // for 9; changes to the random lock send nothing.
    EXPECT_EQ (recorder.messages, juce::StringArray ({ "updateParamLock", "lockAll", "unLockAll", "lockAllParam",
                                                       "unLockAllParam", "updateParamLock" }));
}

// Choosing Midi Learn (1) starts learning, and only a value change that notifies listeners ends
// it; cancelling (2) ends it too. Remove Midi Learn (3) marks the learn removed, and the recorder
// hears the four messages below over the whole test.
TEST (FilmStripSlider, MidiLearnMenuRunsALearnAndAValueChangeEndsIt)
{
    AnsweredFilmStripSlider slider;
    setUpLikeAKnob (slider);
    slider.setMidiLearnEnabled (true);
    ActionRecorder recorder (slider);

    const std::vector<MenuLine> idle { item (1, "Midi Learn"), item (3, "Remove Midi Learn") };
    // While learning, item 1 is renamed and disabled, a cancel item 2 appears, and removing is
    // disabled.
    const std::vector<MenuLine> learning { item (1, "Learning...", false, false), item (2, "Cancel Midi Learn"),
                                           item (3, "Remove Midi Learn", false, false) };

    EXPECT_EQ (slider.openMenu(), idle);
    slider.choose (1);
    EXPECT_TRUE (slider.isLearning());
    EXPECT_EQ (slider.openMenu(), learning);

    // A dismissed menu, given as 0, leaves learning on.
    slider.choose (0);
    EXPECT_TRUE (slider.isLearning());

    slider.setValue (0.6, juce::dontSendNotification);
    EXPECT_TRUE (slider.isLearning()) << "a quiet value update is not a learned controller";

    slider.setValue (0.7, juce::sendNotificationSync);
    EXPECT_FALSE (slider.isLearning());
    EXPECT_EQ (slider.openMenu(), idle);

    slider.choose (1);
    slider.openMenu();
    slider.choose (2);
    EXPECT_FALSE (slider.isLearning());
    EXPECT_EQ (slider.openMenu(), idle);

    slider.choose (3);
    EXPECT_TRUE (slider.wasMidiLearnRemoved());
    EXPECT_EQ (slider.openMenu(), idle);

    dispatchPendingMessages();
    EXPECT_EQ (recorder.messages, juce::StringArray ({ "midiLearning", "midiLearning", "midiLearned", "removeMidiLearned" }));
}

// The answer callback of a launched menu is copied out of the slider and kept beyond its lifetime.
// Called while the slider lives, it starts a learn; called after the slider is destroyed, it must
// do nothing. The test passes if that second call touches nothing.
TEST (FilmStripSlider, MenuAnsweredAfterTheSliderIsGoneDoesNothing)
{
    std::function<void (int)> onChosen;
    juce::StringArray heard;
    bool wasLearning = false;

    {
        AnsweredFilmStripSlider slider;
        setUpLikeAKnob (slider);
        slider.setMidiLearnEnabled (true);
        ActionRecorder recorder (slider);
        slider.openMenu();
        ASSERT_EQ (slider.launchedMenus.size(), 1u);
        // A copy, so the callback outlives both the slider and its record of launched menus.
        onChosen = slider.launchedMenus.back().onChosen;
        onChosen (1);
        dispatchPendingMessages();
        wasLearning = slider.isLearning();
        heard = recorder.messages;
    }

    EXPECT_TRUE (wasLearning); // the callback reaches a living slider
    EXPECT_EQ (heard, juce::StringArray ("midiLearning"));
    onChosen (1); // and must not reach a destroyed one
    dispatchPendingMessages();
}
