#include "editor/LumoChorusAudioProcessorEditor.h"
#include "editor/SetPresetNameWindow.h"
#include "presets/PresetEditorWindow.h"
#include "processor/LumoChorusAudioProcessor.h"
#include "tests/editor/EditorFixtures.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using EditorFixtures::HostEvent;

namespace
{
/** The editor's dialog of this type: not on the desktop until first shown, but a top-level window
    from the start. */
template <typename WindowType>
WindowType* findDialog()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<WindowType*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return window;

    return nullptr;
}

class PluginEditorOnScreen : public OnScreen
{
protected:
    /** Shows the editor as a window of its own, as a host shows it in its frame. */
    void show()
    {
        editor = std::make_unique<LumoChorusAudioProcessorEditor> (&processor);
        editor->setTopLeftPosition (0, 0); // the private display is 640 by 480
        editor->addToDesktop (0);
        editor->setVisible (true);

        // Until the window is mapped, the pointer cannot enter it.
        keepDispatchingFor (200);
    }

    juce::Component& find (const juce::String& componentId) { return *editor->findChildWithID (componentId); }

    LumoChorusAudioProcessor processor;
    std::unique_ptr<LumoChorusAudioProcessorEditor> editor;
};
} // namespace

TEST_F (PluginEditorOnScreen, AClickOnEachNumberOfTheVoicesSwitchSelectsIt)
{
    show();
    EditorFixtures::HostRecorder host (processor);
    auto& voices = dynamic_cast<juce::Slider&> (find ("voicesSlider"));

    // From the default of four voices, every click changes the choice.
    for (const int numVoices : { 2, 5, 3, 4 })
    {
        SCOPED_TRACE (numVoices);
        const auto step = numVoices - 2;
        const juce::Point<int> number (21 + 36 * step, 23);
        pointAt (voices, number);
        host.events.clear();

        realClick (voices, XTestDriver::Button::left, {}, false, number);

        EXPECT_EQ (voices.getValue(), (double) step);
        EXPECT_EQ (processor.chorusVoices->getText (processor.chorusVoices->getValue(), 8), juce::String (numVoices));
        const std::vector<HostEvent> heard { { HostEvent::gestureBegin, chorusVoicesIndex },
                                             { HostEvent::value, chorusVoicesIndex, 0.25f * (float) step },
                                             { HostEvent::gestureEnd, chorusVoicesIndex } };
        EXPECT_EQ (host.events, heard);
        saveScreenshot (voices, "voices-switch-after-a-click-on-" + juce::String (numVoices));
    }

    // A double-click, wherever it lands, still means two voices.
    const juce::Point<int> five (129, 23);
    pointAt (voices, five);
    realClick (voices, XTestDriver::Button::left, {}, false, five);
    realClick (voices, XTestDriver::Button::left, {}, false, five);
    EXPECT_EQ (voices.getValue(), 0.0);
    EXPECT_EQ (processor.chorusVoices->getValue(), 0.0f);
}

TEST_F (PluginEditorOnScreen, ClosingTheEditorWithASelectorMenuOpenClosesTheMenu)
{
    for (const auto* selector : { "envelopeDestinationButton", "waveformButton" })
    {
        SCOPED_TRACE (selector);
        show();
        pointAt (find (selector));
        realClick (find (selector), XTestDriver::Button::left, {}, false);
        ASSERT_NE (waitForMenuWindow (*editor), nullptr) << "no menu appeared";

        editor.reset();
        EXPECT_TRUE (dispatchUntil ([] { return juce::Desktop::getInstance().getNumComponents() == 0; }))
            << "the menu stayed open without its editor";

        // The menu's answer, if it comes late, must find nothing to change.
        keepDispatchingFor (50);
        EXPECT_EQ (processor.chorusWaveform->getValue(), 0.0f);
        EXPECT_EQ (processor.envelopeDestination->getValue(), 0.0f);
    }
}

TEST_F (PluginEditorOnScreen, ClosingTheEditorWithItsSavePresetDialogOpenClosesTheDialogFirst)
{
    show();
    auto* dialog = findDialog<SetPresetNameWindow>();
    ASSERT_NE (dialog, nullptr) << "the editor has no Save Preset dialog";
    EXPECT_FALSE (dialog->isVisible()) << "built hidden";

    dialog->showCentredOver (editor.get());
    ASSERT_TRUE (dispatchUntil ([&] { return dialog->isShowing(); }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), dialog);

    juce::Component::SafePointer<SetPresetNameWindow> watched (dialog);
    editor.reset();
    EXPECT_EQ (watched, nullptr) << "the dialog goes with its editor";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    keepDispatchingFor (50);
}

TEST_F (PluginEditorOnScreen, ClosingTheEditorWithItsPresetManagerOpenClosesItWithoutAsking)
{
    show();
    auto* manager = findDialog<PresetEditorWindow>();
    ASSERT_NE (manager, nullptr) << "the editor has no preset manager";
    EXPECT_FALSE (manager->isVisible()) << "built hidden";

    // A bank with unsaved changes, and a close question already open when the editor goes.
    const auto bankFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("Live", ".tnb");
    PresetBank bank;
    bank.presets.add (new Preset ("Warm"));
    ASSERT_TRUE (bank.saveToFile (bankFile).wasOk());
    ASSERT_TRUE (bank.loadFromFile (bankFile).wasOk());
    const auto savedText = bankFile.loadFileAsString();
    bank.getPreset (0)->setName ("Warmer");
    manager->getComponent()->setPresetBank (&bank);
    // Nothing in the editor shows it; a test puts it on the screen itself.
    manager->addToDesktop();
    manager->setVisible (true);
    ASSERT_TRUE (dispatchUntil ([&] { return manager->isShowing(); }));
    manager->closeButtonPressed();
    ASSERT_TRUE (dispatchUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));

    juce::Component::SafePointer<PresetEditorWindow> watched (manager);
    editor.reset();
    EXPECT_EQ (watched, nullptr) << "the manager goes with its editor";

    // The question's answer, when it comes, finds nothing to save or close.
    auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (question, nullptr);
    findButton (*question, "Yes")->triggerClick();
    EXPECT_TRUE (dispatchUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    keepDispatchingFor (50);
    EXPECT_EQ (bankFile.loadFileAsString(), savedText) << "nothing was saved";
}

TEST_F (PluginEditorOnScreen, ABankSavedInThePresetManagerBringsThePresetListUpToDate)
{
    show();
    auto* manager = findDialog<PresetEditorWindow>();
    ASSERT_NE (manager, nullptr);

    PresetBank bank;
    bank.presets.add (new Preset ("Warm"));
    manager->getComponent()->setPresetBank (&bank);

    // A preset file that arrived after the editor listed the folder.
    auto& presetList = dynamic_cast<juce::ComboBox&> (find ("presetComboBox"));
    const auto listedBefore = presetList.getNumItems();
    const auto presetsFolder = PresetLocations().getPresetsFolder();
    ASSERT_TRUE (presetsFolder.getChildFile ("Fresh" + PresetLocations::getPresetExtension()).replaceWithText ("<Quillon_SETTINGS/>"));

    ASSERT_TRUE (manager->getComponent()->saveBank().wasOk());
    dispatchPendingMessages();

    EXPECT_EQ (presetList.getNumItems(), listedBefore + 1);
    juce::StringArray listed;
    for (int i = 0; i < presetList.getNumItems(); ++i)
        listed.add (presetList.getItemText (i));
    EXPECT_TRUE (listed.contains ("Fresh"));
    editor.reset();
}
