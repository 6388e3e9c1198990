/*
 * Unit tests of the chorus plugin editor that need no real screen: each test builds an
 * AnsweredEditor over a real processor, and its services record shown menus, URL openings and
 * error messages, then answer them on the test's command. A HostRecorder attached to the processor
 * collects the gesture-begin, value and gesture-end notifications the host would get, so tests can
 * compare exact event sequences. Parameters are changed either silently with setValue or with
 * setValueNotifyingHost, and dispatchPendingMessages or dispatchUntil then lets the editor catch
 * up on the message thread. Later tests cover the level meter, the default look-and-feel swap,
 * repeated opening and closing, and launching a browser for the web site entry.
 */
#include "QuillonResources.h"
#include "tests/editor/EditorFixtures.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/FakeBrowserOpener.h"
#include "tests/processor/ProcessorFixtures.h"
#include "tests/support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <thread>

using namespace EditorFixtures;
using EditorTestSupport::dispatchPendingMessages;
using EditorTestSupport::dispatchUntil;
using EditorTestSupport::watchForDefunctChildren;

namespace
{
// Loads an embedded picture by resource name through the image cache, so that == against a
// button's image holds only when the editor shows that same cached image.
juce::Image cachedImage (const char* resourceName)
{
    // Filled in by getNamedResource with the resource's byte count.
    int size = 0;
    const auto* data = QuillonResources::getNamedResource (resourceName, size);
    return juce::ImageCache::getFromMemory (data, size);
}

// The processor is declared before the editor, so members are destroyed in reverse order and the
// editor always goes before the processor it points at.
class PluginEditor : public testing::Test
{
protected:
    // The new editor is built before the assignment destroys any previous one, so two editors
    // briefly coexist when open is called twice without a reset.
    void open() { editor = std::make_unique<AnsweredEditor> (&processor); }

    // Indices are the processor's parameter indices such as chorusDepthIndex; tests read and set
    // normalised 0 to 1 values through this.
    FloatParameter& parameter (int index) { return *dynamic_cast<FloatParameter*> (processor.getParameters()[index]); }

    template <typename ControlType = juce::Component>
    ControlType& find (const juce::String& componentId)
    {
        // Looks the control up by its component ID and casts it to the requested type.
        return controlAs<ControlType> (*editor, componentId);
    }

    /** Chooses the maker's web site from the header's menu, with a browser started for real. */
    void chooseWebSite()
    {
        // Set before the menu is shown, so the choice below really launches the browser instead of
        // only being recorded.
        editor->services.startsBrowsers = true;
        editor->showMainMenu();
        editor->services.choose (webSiteItemId);
    }

    // Menu item ID of the web site entry, passed to services.choose as if the user had picked it.
    static constexpr int webSiteItemId = 10;

    LumoChorusAudioProcessor processor;
    std::unique_ptr<AnsweredEditor> editor;
};
} // namespace

TEST_F (PluginEditor, PlacesEveryControlAtItsBoundsFromBottomToTop)
{
    // One row per child: its component ID and its bounds in editor coordinates.
    struct Expected
    {
        const char* componentId;
        juce::Rectangle<int> bounds;
    };

    // Bottom to top; the buttons' sizes are their pictures' sizes.
    const Expected expected[] = {
        { "backgroundComponent", { 0, 0, 900, 257 } },
        { "menuButton", { 8, 6, 78, 20 } },
        { "previousPresetButton", { 334, 5, 14, 20 } },
        { "nextPresetButton", { 554, 5, 14, 20 } },
        { "savePresetButton", { 572, 9, 32, 15 } },
        { "deletePresetButton", { 609, 9, 44, 16 } },
        { "spareHeaderButton", { 739, 9, 38, 39 } },
        { "bypassButton", { 867, 4, 28, 26 } },
        { "presetComboBox", { 351, 7, 197, 18 } },
        { "frequencySlider", { 69, 51, 70, 67 } },
        { "depthSlider", { 165, 51, 75, 67 } },
        { "stereoSlider", { 269, 51, 72, 67 } },
        { "voicesSlider", { 49, 173, 150, 46 } },
        { "interpolationButton", { 201, 174, 95, 47 } },
        { "tailButton", { 298, 173, 61, 46 } },
        { "waveformButton", { 396, 88, 110, 76 } },
        { "attackSlider", { 564, 43, 56, 53 } },
        { "releaseSlider", { 563, 133, 56, 52 } },
        { "envelopeSwitchButton", { 633, 219, 57, 34 } },
        { "envelopeDestinationButton", { 553, 229, 77, 17 } },
        { "outputSlider", { 659, 65, 106, 102 } },
        { "outputMeter", { 779, 65, 54, 137 } },
    };

    // Layout is checked straight after construction, with no message dispatch.
    open();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 900, 257));
    // Asserted rather than expected, so the loop's getChildComponent (i) never reads past the last
    // child.
    ASSERT_EQ (editor->getNumChildComponents(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.componentId);
        // Child index is z-order, 0 being the backmost, so the table's order is checked too.
        auto* child = editor->getChildComponent (i);
        EXPECT_EQ (child->getComponentID(), e.componentId);
        EXPECT_EQ (child->getBounds(), e.bounds);
        EXPECT_TRUE (child->isVisible());

        // Knobs and the meter draw one frame of their strips unscaled.
        if (auto* slider = dynamic_cast<FilmStripSlider*> (child))
        {
            // For example the frequency knob at 70 by 67 must have frames exactly 70 by 67 pixels,
            // so nothing is scaled.
            EXPECT_EQ (juce::Rectangle<int> (slider->getFrameWidth(), slider->getFrameHeight()), e.bounds.withZeroOrigin());
        }
    }

    EXPECT_FALSE (find ("outputMeter").isEnabled());
    // The button is 78 by 20, so (0, 0) and (77, 19) are its first and last pixels.
    EXPECT_TRUE (find ("menuButton").hitTest (0, 0)) << "the invisible menu button is clickable all over";
    EXPECT_TRUE (find ("menuButton").hitTest (77, 19));
    EXPECT_FALSE (find<juce::ImageButton> ("spareHeaderButton").getNormalImage().isValid());
    // With default parameters the preset list shows the first preset.
    EXPECT_EQ (find<juce::ComboBox> ("presetComboBox").getText(), "01 Default");
}

TEST_F (PluginEditor, StartsFromTheParametersWithoutTellingTheHost)
{
    const std::pair<int, float> settings[] = {
        { chorusFrequencyIndex, 0.37f },
        { chorusDepthIndex, 0.81f },
        { chorusWaveformIndex, 0.2f },
        { chorusVoicesIndex, 0.75f },
        { chorusStereoIndex, 0.12f },
        { chorusInterpolationIndex, 1.0f },
        { chorusTailIndex, 1.0f },
        { envelopeSwitchIndex, 1.0f },
        { envelopeDestinationIndex, 0.3f },
        { envelopeAttackIndex, 0.05f },
        { envelopeReleaseIndex, 0.93f },
        { outputIndex, 0.66f },
        { dspBypassIndex, 1.0f },
    };
    // setValue changes the parameters without notifying the host, and the dispatch flushes any
    // queued updates before the recorder starts listening.
    for (const auto& [index, value] : settings)
        parameter (index).setValue (value);
    dispatchPendingMessages();

    // Attached before open, so anything the editor sends while it is built would be caught.
    HostRecorder host (processor);
    open();
    dispatchPendingMessages();
    EXPECT_TRUE (host.events.empty()) << host.events.size() << " host events while opening";

    for (const auto& [id, index] : { std::pair { "frequencySlider", chorusFrequencyIndex }, { "depthSlider", chorusDepthIndex }, { "stereoSlider", chorusStereoIndex }, { "attackSlider", envelopeAttackIndex }, { "releaseSlider", envelopeReleaseIndex }, { "outputSlider", outputIndex } })
    {
        SCOPED_TRACE (id);
        // Knobs keep their 0.01 steps.
        EXPECT_NEAR (find<juce::Slider> (id).getValue(), (double) parameter (index).getValue(), 1.0e-6);
        // A double-click puts each knob back to its parameter's default.
        EXPECT_EQ (find<juce::Slider> (id).getDoubleClickReturnValue(), (double) parameter (index).getDefaultValue());
    }

    // 0.75 is three steps of 0.25 above zero, so the voices switch sits at position 3.
    EXPECT_EQ (find<juce::Slider> ("voicesSlider").getValue(), 3.0);
    EXPECT_TRUE (find<juce::Button> ("tailButton").getToggleState());
    EXPECT_TRUE (find<juce::Button> ("envelopeSwitchButton").getToggleState());
    EXPECT_FALSE (find<juce::Button> ("interpolationButton").getToggleState()) << "on means linear";
    EXPECT_FALSE (find<juce::Button> ("bypassButton").getToggleState()) << "on means processing";
    // A waveform value of 0.2 must show the square picture, and a destination of 0.3 the depth
    // picture.
    EXPECT_TRUE (find<juce::ImageButton> ("waveformButton").getNormalImage() == cachedImage ("waveformSquareImage"));
    EXPECT_TRUE (find<juce::ImageButton> ("envelopeDestinationButton").getNormalImage() == cachedImage ("destinationDepthImage"));
}

TEST_F (PluginEditor, FacesChangeAtTheSameThresholdsAsTheParameterTexts)
{
    open();

    struct Case
    {
        int index;
        float value;
        const char* componentId;
        double sliderValue; // -1: a button
        bool isOn;
        const char* face; // nullptr: not a selector
    };

    // Rows run in order on one editor, so values set by earlier rows stay in place; 0.5 must leave
    // each switch off, while interpolation at 0.49 counts as on because its sense is reversed.
    const Case cases[] = {
        { chorusTailIndex, 0.5f, "tailButton", -1, false, nullptr },
        { envelopeSwitchIndex, 0.5f, "envelopeSwitchButton", -1, false, nullptr },
        { chorusInterpolationIndex, 0.5f, "interpolationButton", -1, false, nullptr },
        { dspBypassIndex, 0.5f, "bypassButton", -1, false, nullptr },
        { chorusTailIndex, 0.51f, "tailButton", -1, true, nullptr },
        { chorusInterpolationIndex, 0.49f, "interpolationButton", -1, true, nullptr },
        { chorusVoicesIndex, 0.2499f, "voicesSlider", 0.0, false, nullptr },
        { chorusVoicesIndex, 0.25f, "voicesSlider", 1.0, false, nullptr },
        { chorusVoicesIndex, 0.5f, "voicesSlider", 2.0, false, nullptr },
        { chorusWaveformIndex, 0.0999f, "waveformButton", -1, false, "waveformSineImage" },
        { chorusWaveformIndex, 0.1f, "waveformButton", -1, false, "waveformTriangleImage" },
        { chorusWaveformIndex, 0.3f, "waveformButton", -1, false, "waveformSawImage" },
        { envelopeDestinationIndex, 0.0999f, "envelopeDestinationButton", -1, false, "destinationFrequencyImage" },
        { envelopeDestinationIndex, 0.1f, "envelopeDestinationButton", -1, false, "destinationDepthImage" },
    };

    // For the voices switch, 0.2499 still gives position 0 while 0.25 gives 1, so positions change
    // at multiples of 0.25.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.componentId << " at " << c.value);
        // Set silently and then dispatched, so the face is updated from the parameter, not from a
        // click.
        parameter (c.index).setValue (c.value);
        dispatchPendingMessages();

        // The row's sentinel fields choose which check applies: a slider position, a selector
        // picture, or a toggle state.
        if (c.sliderValue >= 0.0)
            EXPECT_EQ (find<juce::Slider> (c.componentId).getValue(), c.sliderValue);
        else if (c.face != nullptr)
            EXPECT_TRUE (find<juce::ImageButton> (c.componentId).getNormalImage() == cachedImage (c.face));
        else
            EXPECT_EQ (find<juce::Button> (c.componentId).getToggleState(), c.isOn);
    }
}

TEST_F (PluginEditor, TellsTheHostOfEveryControlChangeInsideAGesture)
{
    open();
    HostRecorder host (processor);

    // A knob dragged upwards: one gesture around rising values.
    drag (find ("frequencySlider"), { 0.0f, -40.0f });
    // At least a gesture begin, one value and a gesture end.
    ASSERT_GE (host.events.size(), 3u);
    EXPECT_EQ (host.events.front(), (HostEvent { HostEvent::gestureBegin, chorusFrequencyIndex }));
    EXPECT_EQ (host.events.back(), (HostEvent { HostEvent::gestureEnd, chorusFrequencyIndex }));
    // Only the events between begin and end are checked here.
    for (size_t i = 1; i + 1 < host.events.size(); ++i)
    {
        EXPECT_EQ (host.events[i].kind, HostEvent::value);
        EXPECT_EQ (host.events[i].parameterIndex, chorusFrequencyIndex);
        // From the second value on, each value must be strictly above the one before, as the drag
        // only moves upwards.
        if (i > 1)
        {
            EXPECT_GT (host.events[i].newValue, host.events[i - 1].newValue);
        }
    }
    // The knob's value and the parameter's normalised value must be the same number.
    EXPECT_EQ (parameter (chorusFrequencyIndex).getValue(), (float) find<juce::Slider> ("frequencySlider").getValue());

    // Switches, the voices switch and the selectors: one gesture with one value each.
    struct Case
    {
        const char* what;
        std::function<void()> act;
        int index;
        float value;
    };

    // Rows share one editor and run in order, so the second tail click turns off what the first
    // turned on; voice clicks land at x = 21 + 36 * step, so x = 93 means step 2, four voices,
    // value 0.5.
    const Case cases[] = {
        { "tail on", [&] { click (find ("tailButton")); }, chorusTailIndex, 1.0f },
        { "tail off", [&] { click (find ("tailButton")); }, chorusTailIndex, 0.0f },
        { "interpolation off", [&] { click (find ("interpolationButton")); },
          chorusInterpolationIndex, 1.0f },
        { "envelope on", [&] { click (find ("envelopeSwitchButton")); },
          envelopeSwitchIndex, 1.0f },
        { "bypass", [&] { click (find ("bypassButton")); }, dspBypassIndex, 1.0f },
        { "voices up", [&] { drag (find ("voicesSlider"), { 0.0f, -200.0f }); }, chorusVoicesIndex, 0.75f },
        { "voices: a click on 2", [&] { clickAt (find ("voicesSlider"), { 21.0f, 23.0f }); }, chorusVoicesIndex, 0.0f },
        { "voices: a click on 4", [&] { clickAt (find ("voicesSlider"), { 93.0f, 23.0f }); }, chorusVoicesIndex, 0.5f },
        { "voices: a click on 3", [&] { clickAt (find ("voicesSlider"), { 57.0f, 23.0f }); }, chorusVoicesIndex, 0.25f },
        { "voices: a click on 5", [&] { clickAt (find ("voicesSlider"), { 129.0f, 23.0f }); }, chorusVoicesIndex, 0.75f },
        { "triangle", [&] { click (find ("waveformButton")); editor->services.choose (20); },
          chorusWaveformIndex, 0.1f },
        { "depth", [&] { click (find ("envelopeDestinationButton")); editor->services.choose (25); },
          envelopeDestinationIndex, 0.3f },
    };

    // Each row clears the recorder first, so only its own events are checked.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.events.clear();
        c.act();
        ASSERT_FALSE (host.events.empty());
        EXPECT_EQ (host.events.front(), (HostEvent { HostEvent::gestureBegin, c.index }));
        // The last value before gesture end must be the expected one; a drag may send earlier
        // values too.
        EXPECT_EQ (host.events[host.events.size() - 2], (HostEvent { HostEvent::value, c.index, c.value }));
        EXPECT_EQ (host.events.back(), (HostEvent { HostEvent::gestureEnd, c.index }));
        EXPECT_EQ (parameter (c.index).getValue(), c.value);
    }

    // The selector faces must show the last choices made above.
    EXPECT_TRUE (find<juce::ImageButton> ("waveformButton").getNormalImage() == cachedImage ("waveformTriangleImage"));
    EXPECT_TRUE (find<juce::ImageButton> ("envelopeDestinationButton").getNormalImage() == cachedImage ("destinationDepthImage"));
}

TEST_F (PluginEditor, ADismissedSelectorMenuChangesNothing)
{
    open();
    HostRecorder host (processor);

    for (const auto* id : { "waveformButton", "envelopeDestinationButton" })
    {
        SCOPED_TRACE (id);
        auto& button = find<juce::ImageButton> (id);
        const auto face = button.getNormalImage();
        click (button);
        // Clicking a selector must show a menu aimed at that button.
        ASSERT_FALSE (editor->services.menus.empty());
        EXPECT_EQ (editor->services.menus.back().target, &button);

        // Result 0 is how a popup menu reports being dismissed without a choice.
        editor->services.choose (0);
        EXPECT_TRUE (button.getNormalImage() == face);
    }

    // Neither dismissed menu may have reached the host or changed a parameter.
    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (parameter (chorusWaveformIndex).getValue(), 0.0f);
    EXPECT_EQ (parameter (envelopeDestinationIndex).getValue(), 0.0f);
}

TEST_F (PluginEditor, FollowsHostChangesFromAnyThreadWithinOneTimerTick)
{
    open();
    auto& depth = find<juce::Slider> ("depthSlider");
    auto& tail = find<juce::Button> ("tailButton");

    // As a host automates from its audio thread.
    std::thread automation ([&] {
        // Set from a thread other than the message thread, as a host's audio thread might.
        parameter (chorusDepthIndex).setValueNotifyingHost (0.8f);
        parameter (chorusTailIndex).setValueNotifyingHost (1.0f);
    });
    // Joined first, so both values are set before the wait starts.
    automation.join();
    // The wait is bounded by two timer intervals.
    EXPECT_TRUE (dispatchUntil ([&] { return depth.getValue() == 0.8 && tail.getToggleState(); },
                                2 * LumoChorusAudioProcessorEditor::timerIntervalMs));

    // From the message thread.
    parameter (chorusDepthIndex).setValueNotifyingHost (0.25f);
    // The same bound holds for a change made on the message thread itself.
    EXPECT_TRUE (dispatchUntil ([&] { return depth.getValue() == 0.25; }, 2 * LumoChorusAudioProcessorEditor::timerIntervalMs));
}

TEST (PluginEditorMeter, MapsMinus97To2DecibelsOnto0To1InWholeDecibels)
{
    struct Case
    {
        float leftDb, rightDb, expected;
    };

    const auto inf = std::numeric_limits<float>::infinity();
    // The cases fit each channel being truncated toward zero to a whole decibel, mapped as (dB +
    // 97) / 99 and the two averaged: -47.9 and -47.1 both become -47, giving 50 / 99, while -97
    // and 2 give 0 and 1, hence 0.5; a NaN channel counts as 0.
    const Case cases[] = {
        { -97.0f, -97.0f, 0.0f },
        { -47.5f, -47.5f, 50.0f / 99.0f }, // truncated to -47
        { -47.9f, -47.1f, 50.0f / 99.0f },
        { -97.0f, 2.0f, 0.5f },
        { 2.0f, 2.0f, 1.0f },
        { std::nanf (""), -97.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (LumoChorusAudioProcessorEditor::meterValueForLevels (c.leftDb, c.rightDb), c.expected, 1.0e-6f)
            << c.leftDb << ", " << c.rightDb;

    // Values beyond the range are only required not to land inside it, so any clamping is left
    // open.
    EXPECT_LE (LumoChorusAudioProcessorEditor::meterValueForLevels (-1000.0f, -inf), 0.0f);
    EXPECT_GE (LumoChorusAudioProcessorEditor::meterValueForLevels (inf, 500.0f), 1.0f);
}

TEST_F (PluginEditor, MeterShowsTheOutputLevelAndZeroBeforeTheFirstBlockAndWhileBypassed)
{
    // Two inputs and two outputs, so the follower has a level for each channel.
    ASSERT_TRUE (ProcessorFixtures::configure (processor, 2, 2));
    open();
    auto& meter = find<FilmStripSlider> ("outputMeter");

    // Before any block has been processed the meter must read 0.
    editor->timerCallback();
    EXPECT_EQ (meter.getValue(), 0.0);

    // One hundred blocks of a 440 Hz sine at amplitude 0.5 in both channels.
    auto sine = AudioFixtures::makeSine (2, ProcessorFixtures::blockSize * 100, ProcessorFixtures::sampleRate, 440.0, 0.5f);
    AudioFixtures::processInSlices (sine, { ProcessorFixtures::blockSize }, [&] (auto& block) { ProcessorFixtures::process (processor, block); });
    editor->timerCallback();

    const auto* follower = processor.getOutputEnvelope();
    ASSERT_NE (follower, nullptr);
    // Expected value comes from the follower's own levels, so the test does not depend on its
    // exact decay.
    const auto expected = LumoChorusAudioProcessorEditor::meterValueForLevels (follower->getLevelDb (0), follower->getLevelDb (1));
    EXPECT_GT (expected, 0.5f);
    // The tolerance allows for the meter slider's stepping.
    EXPECT_NEAR (meter.getValue(), expected, 0.005);

    // Bypass is set silently and no block is processed; the next tick alone must drop the meter to
    // 0.
    parameter (dspBypassIndex).setValue (1.0f);
    editor->timerCallback();
    EXPECT_EQ (meter.getValue(), 0.0);
}

TEST_F (PluginEditor, SetsTheDefaultLookAndFeelAndPutsBackTheOneItReplaced)
{
    // Saved to check that it is back once every editor is closed.
    auto& before = juce::LookAndFeel::getDefaultLookAndFeel();
    LumoChorusAudioProcessor secondProcessor;

    // Both closing orders are tried, first editor first and second editor first.
    for (const bool closeFirstOneFirst : { true, false })
    {
        SCOPED_TRACE (closeFirstOneFirst);
        auto first = std::make_unique<LumoChorusAudioProcessorEditor> (&processor);
        auto* firstLook = &juce::LookAndFeel::getDefaultLookAndFeel();
        EXPECT_NE (dynamic_cast<myLookAndFeel*> (firstLook), nullptr);
        EXPECT_EQ (&first->getLookAndFeel(), firstLook);

        auto second = std::make_unique<LumoChorusAudioProcessorEditor> (&secondProcessor);
        auto* secondLook = &juce::LookAndFeel::getDefaultLookAndFeel();
        // Each editor installs a look-and-feel object of its own as the default.
        EXPECT_NE (secondLook, firstLook);

        if (closeFirstOneFirst)
        {
            // Closing the first editor must leave the second's look and feel as default, not
            // restore the one the first replaced.
            first.reset();
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), secondLook);
            EXPECT_EQ (&second->getLookAndFeel(), secondLook);
        }
        else
        {
            second.reset();
            EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), firstLook);
            EXPECT_EQ (&first->getLookAndFeel(), firstLook);
        }
        first.reset();
        second.reset();
        // With both editors gone the default must be the one from before the test.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &before);
    }
}

TEST_F (PluginEditor, OpensAndClosesManyTimesAndStopsListeningWhenClosed)
{
    ASSERT_TRUE (ProcessorFixtures::configure (processor, 2, 2));
    juce::AudioBuffer<float> block (2, ProcessorFixtures::blockSize);

    // Each round opens an editor, changes a parameter with host notification, runs a block and a
    // timer tick, then closes the editor; depth goes 0, 0.05 up to 0.95.
    for (int round = 0; round < 20; ++round)
    {
        open();
        parameter (chorusDepthIndex).setValueNotifyingHost ((float) round / 20.0f);
        ProcessorFixtures::process (processor, block);
        editor->timerCallback();
        editor.reset();
    }

    // A change after the last close must reach nothing that is gone.
    parameter (chorusDepthIndex).setValueNotifyingHost (0.9f);
    dispatchPendingMessages();
}

TEST_F (PluginEditor, WebSiteTellsTheUserWhenNoBrowserStartsAndLeavesNoProcessBehind)
{
    using Behaviour = FakeBrowserOpener::Behaviour;
    // Each opener behaviour paired with whether the editor must report the browser as started.
    const std::pair<Behaviour, bool> cases[] = {
        { Behaviour::absent, false },
        { Behaviour::fails, false },
        { Behaviour::succeeds, true },
        { Behaviour::keepsRunning, true },
    };

    for (const auto& [behaviour, browserStarts] : cases)
    {
        SCOPED_TRACE (FakeBrowserOpener::describe (behaviour));
        const FakeBrowserOpener opener (behaviour);
        open();
        chooseWebSite();

        auto& services = editor->services;
        ASSERT_EQ (services.urlOpenings.size(), 1u);
        // The answer must come only after the opener has had its chance to fail.
        EXPECT_FALSE (services.urlOpenings[0].hasBrowserStarted.has_value()) << "answered before the opener could fail";

        // An opener that keeps running is answered once the failure window has passed.
        ASSERT_TRUE (dispatchUntil ([&services] { return services.urlOpenings[0].hasBrowserStarted.has_value(); },
                                    BrowserLauncher::failureWindowMs + 2000));
        EXPECT_EQ (*services.urlOpenings[0].hasBrowserStarted, browserStarts);

        juce::StringArray errors;
        for (const auto& error : services.errors)
            errors.add (error.title + ": " + error.message);
        // Failing cases expect exactly one error with this title and text; starting cases expect
        // none.
        const juce::String expectedError = browserStarts ? "" : "Problem opening the web site: No web browser could be started for https://www.lumotek.example/.";
        EXPECT_EQ (errors.joinIntoString ("\n"), expectedError);

        // An absent opener runs no process, so there is nothing to wait for or inspect.
        if (behaviour != Behaviour::absent)
        {
            // Each process must end on its own and must have received the web site address as its
            // only argument.
            ASSERT_TRUE (dispatchUntil ([&opener] { return opener.hasEnded(); }, FakeBrowserOpener::runningMs + 2000));
            EXPECT_EQ (opener.getArguments(), juce::StringArray ("https://www.lumotek.example/"))
                << opener.getArguments().joinIntoString (" | ");
        }

        // No child process may be left unreaped.
        EXPECT_EQ (watchForDefunctChildren(), std::vector<int>());
        // Closed at the end of each case so the next case opens a fresh editor.
        editor.reset();
    }
}

TEST_F (PluginEditor, ClosesWhileABrowserIsStartingWithoutStoppingItOrLeavingAProcessBehind)
{
    const FakeBrowserOpener opener (FakeBrowserOpener::Behaviour::keepsRunning);
    open();
    chooseWebSite();
    // Waits until the opener process is running before the editor goes away.
    ASSERT_TRUE (dispatchUntil ([&opener] { return opener.hasStarted(); }));

    // Pending until the failure window has passed: the answer must find no editor to call.
    editor.reset();

    // Closing the editor must not stop the opener, which ends on its own within its running time.
    ASSERT_TRUE (dispatchUntil ([&opener] { return opener.hasEnded(); }, FakeBrowserOpener::runningMs + 2000));
    // No child process may be left unreaped after the opener ends.
    EXPECT_EQ (watchForDefunctChildren(), std::vector<int>());
}
