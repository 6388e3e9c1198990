#pragma once

#include "editor/AboutWindow.h"
#include "editor/FilmStripSlider.h"
#include "editor/ImageButtonW.h"
#include "editor/SetPresetNameWindow.h"
#include "editor/UiServices.h"
#include "editor/myLookAndFeel.h"
#include "presets/PresetEditorWindow.h"
#include "processor/PresetLocations.h"

#include <array>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

class FloatParameter;
class LumoChorusAudioProcessor;

/** Quillon's editor: one background picture of 900 by 257 pixels with film-strip knobs, image
    switches, two selector menus, the bypass switch, the preset header and the output meter laid
    over it, each at the place editor/PanelLayout.h gives it (the same table the picture is drawn
    around).

    Controls to parameters: knobs and the voices switch send their values to the host while a
    drag gesture is open; switches and selectors send theirs inside a gesture of their own, so
    hosts record every change. Parameters to controls: updateFromParameters() sets every control
    without notifications, after each change message of the processor and, for changes made off
    the message thread (which send none), at the next tick of the 130 ms timer.

    Presets: the combo box lists the preset files of the preset folder (PresetList) and loads the
    one chosen; previous and next step through the list with wrap-around; Save opens the Save
    Preset dialog and writes the confirmed name, asking before it replaces a file; Delete asks,
    then moves the file to the trash. Refreshing the list never loads a preset by itself. A load,
    save or delete that fails shows why and changes neither the settings nor the current preset
    name. The header's menu opens the About dialog or the maker's web site, and says so when no
    web browser could be started.

    Menus, questions, messages, the trash and the browser are reached through UiServices; every
    answer is ignored once the editor has gone.

    While it exists the editor makes its look-and-feel the process-wide default; it puts back the
    one it replaced when it goes, unless a later editor has replaced it meanwhile. Every control
    has a component ID equal to its member name. Message thread only. */
class LumoChorusAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::Slider::Listener,
                                       public juce::ChangeListener,
                                       public juce::Button::Listener,
                                       public juce::ActionListener,
                                       public juce::ComboBox::Listener,
                                       public juce::Timer
{
public:
    /** processorToEdit must not be null and must outlive the editor. Without services the editor
        uses the desktop's own (UiServices). */
    explicit LumoChorusAudioProcessorEditor (LumoChorusAudioProcessor* processorToEdit,
                                             std::unique_ptr<UiServices> services = nullptr);
    ~LumoChorusAudioProcessorEditor() override;

    static constexpr int timerIntervalMs = 130;

    /** Sets the preset name and every control from the processor's parameters without notifying
        anyone. Does nothing once the editor has started to go. */
    void updateFromParameters();

    /** The meter's value for the two output channels' levels in dB: -97 dB and below read 0,
        2 dB and above 1, linearly between, whole decibels only (truncated toward zero). */
    static float meterValueForLevels (float leftDb, float rightDb);

    /** Fills the combo box anew from the preset folder and shows the current preset name again,
        selecting its item when it is listed. Sends no change notification, so it loads nothing. */
    void refreshPresetList();

    /** Shows the header's menu: the maker's web site and "About". */
    void showMainMenu();

    SetPresetNameWindow& getSavePresetWindow() noexcept { return savePresetWindow; }
    AboutWindow& getAboutWindow() noexcept { return aboutWindow; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    /** "SavePresetButtonClicked" saves the name the Save Preset dialog confirmed (once per showing
        of the dialog); "MustReloadBank" refreshes the preset list; everything else is ignored. */
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback() override;

private:
    enum class ControlKind
    {
        background,
        clickArea, // a button that draws nothing
        pushButton,
        switchOnRelease, // toggles when the mouse button goes up
        presetList,
        knob,
        voicesSwitch,
        switchOnPress, // toggles when the mouse button goes down
        selector,
        meter
    };

    /** One component of the editor: where it goes, what it shows and which parameter it drives.
        The table lists them bottom to top. */
    struct Control
    {
        ControlKind kind;
        juce::Component* component;
        const char* componentId;
        juce::Rectangle<int> bounds;
        const char* image;     // strip, or a button's normal and over image (resource name)
        const char* downImage; // a toggle's on image
        int numFrames;
        int parameterIndex; // -1 for none
    };

    std::vector<Control> makeControlTable();
    void addControl (const Control& control);
    void setUpSlider (FilmStripSlider& slider, const Control& control);
    void setUpButton (ImageButtonW& button, const Control& control);
    void setUpPresetList();
    void fillMenus();

    const Control* findControl (const juce::Component* component) const;
    FloatParameter* parameterAt (int parameterIndex) const;
    FloatParameter* parameterOf (const juce::Slider* slider) const;

    void writeInsideGesture (FloatParameter& parameter, float newValue);
    void chooseWaveform();
    void chooseEnvelopeDestination();
    void setWaveformFace (int waveformIndex);
    void setDestinationFace (bool showsDepth);
    void updateMeter();

    void stepPreset (bool forward);
    void askToDeleteShownPreset();
    void deletePreset (const juce::String& name);
    void saveConfirmedPreset();
    void writePreset (const juce::File& file);
    juce::File findPresetFile (const juce::String& name, juce::String& problem) const;
    // The answers reach onChosen and onAnswer only while the editor exists.
    void launchMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (int)> onChosen);
    std::function<void (bool)> whileOpen (std::function<void (bool)> onAnswer);

    static bool toggleShowsOn (int parameterIndex, float value);
    static float valueForToggle (int parameterIndex, bool isOn);

    //==============================================================================
    // The default look-and-feel before this editor replaced it; taken before any member exists.
    juce::WeakReference<juce::LookAndFeel> previousDefaultLookAndFeel;

    PresetLocations locations;

    // Built hidden. Declared before the look-and-feel, so they go after it: by then the default
    // look-and-feel is no longer this editor's.
    AboutWindow aboutWindow;
    SetPresetNameWindow savePresetWindow;

    // The preset-bank manager: held hidden and listened to, but nothing in the editor shows it.
    PresetEditorWindow presetEditorWindow;

    // Declared before every component and menu that uses it, so that it outlives them.
    myLookAndFeel controlsLookAndFeel;

    juce::ComboBox presetComboBox;
    juce::PopupMenu mainMenu;
    ImageButtonW menuButton, previousPresetButton, nextPresetButton, savePresetButton, deletePresetButton,
        spareHeaderButton, bypassButton;
    juce::ImageComponent backgroundComponent;

    FilmStripSlider frequencySlider { {} }, depthSlider { {} }, voicesSlider { {} }, stereoSlider { {} },
        attackSlider { {} }, releaseSlider { {} }, outputSlider { {} };
    ImageButtonW waveformButton, interpolationButton, tailButton, envelopeSwitchButton, envelopeDestinationButton;
    juce::PopupMenu waveformMenu;
    FilmStripSlider outputMeter { {} };
    juce::PopupMenu destinationMenu;

    // Selector faces, in the order of the waveform codes (sine, triangle, square, saw).
    std::array<juce::Image, 4> waveformImages;
    juce::Image destinationFrequencyImage, destinationDepthImage;

    std::vector<Control> controls;
    LumoChorusAudioProcessor* chorusProcessor = nullptr;

    std::unique_ptr<UiServices> uiServices;
    // From a confirmed name until its file is written or the user declines to replace it.
    bool isSaving = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumoChorusAudioProcessorEditor)
};
