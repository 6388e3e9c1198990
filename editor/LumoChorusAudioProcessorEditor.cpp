/*
 * Builds the chorus plugin's panel from a table of controls and keeps it in step with the
 * processor's parameters in both directions. The constructor builds the table, then creates,
 * places and wires each control from it. User actions then write parameters inside change
 * gestures. changeListenerCallback and the timer read the parameters back through
 * updateFromParameters without notifications, so reading a value never writes it again. Menus and
 * dialogs answer asynchronously through uiServices, and each answer is checked for an editor that
 * is still alive and still holds its processor. Presets are listed, loaded, saved and trashed as
 * files in the preset folder, and the timer also drives the output meter.
 */
#include "editor/LumoChorusAudioProcessorEditor.h"

#include "QuillonResources.h"
#include "editor/MakerWebSite.h"
#include "editor/PanelLayout.h"
#include "editor/PresetList.h"
#include "editor/PresetNameRule.h"
#include "processor/FloatParameter.h"
#include "processor/LumoChorusAudioProcessor.h"

#include <cmath>

namespace
{
// Frame counts of the film strips: a knob strip holds 65 pictures, the voices switch 4 (two to
// five voices) and the meter 14.
constexpr int knobFrames = 65;
constexpr int voicesFrames = 4;
constexpr int meterFrames = 14;
// Parameter index for controls that drive no parameter; parameterAt returns nullptr for it.
constexpr int noParameter = -1;
// One hour in milliseconds, 3,600,000.
constexpr int pictureCacheTimeoutMs = 60 * 60 * 1000;

// The ends of the meter's decibel scale, which meterValueForLevels maps onto the meter slider's 0
// to 1.
constexpr float meterFloorDb = -97.0f;
constexpr float meterCeilingDb = 2.0f;

const juce::Colour menuTextColour { 0xffa2baca };

// Waveform menu ids and the values they store, in the order of the waveform faces.
constexpr std::array<int, 4> waveformItemIds { 10, 20, 30, 40 };
// Same index as the ids above, so choosing Square (id 30) writes 0.2.
constexpr std::array<float, 4> waveformValues { 0.0f, 0.1f, 0.2f, 0.3f };
constexpr int destinationFrequencyItemId = 15;
constexpr int destinationDepthItemId = 25;
constexpr float destinationFrequencyValue = 0.0f;
constexpr float destinationDepthValue = 0.3f;

// Ids need only be non-zero and unique within one menu: a dismissed menu answers 0, and the main
// menu's 10 never meets the waveform menu's 10.
constexpr int makerSiteItemId = 10;
constexpr int aboutItemId = 205;

/** A picture of the embedded resources by name, decoded once and then shared through JUCE's
    image cache; a null image for an unknown name or undecodable data. */
juce::Image embeddedImage (const char* resourceName)
{
    // A control without a picture, such as the spare header button, passes nullptr and gets a null
    // image.
    if (resourceName == nullptr)
        return {};

    int size = 0;
    const auto* data = QuillonResources::getNamedResource (resourceName, size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

/** Every state shows the same picture; the button takes the picture's size. */
void setFace (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down, float opacity = 1.0f)
{
    // Fully transparent, so the pictures are drawn untinted; the hit-test threshold of 0 makes the
    // whole button area clickable, even where its picture is transparent.
    const juce::Colour noOverlay (0x00000000);
    button.setImages (true, true, true, normal, opacity, noOverlay, normal, opacity, noOverlay, down, opacity, noOverlay, 0.0f);
}

/** The waveform face for a value, in the order of waveformImages; -1 (leave the face) for a
    value that names no waveform. */
int waveformFaceForValue (float value)
{
    // Code 1 gives face 0 and code 4 gives face 3; a code of 0 gives -1.
    return FloatParameter::waveformCodeForValue (value) - 1;
}

/** The voices switch position (two to five voices) for a value; -1 (leave it) for a value that
    names no voice count. */
int voicesStepForValue (float value)
{
    const auto voices = FloatParameter::voiceCountForValue (value);
    // Five voices gives step 3 and two gives step 0; a count below two gives -1.
    return voices >= 2 ? voices - 2 : -1;
}
} // namespace

//==============================================================================
LumoChorusAudioProcessorEditor::LumoChorusAudioProcessorEditor (LumoChorusAudioProcessor* processorToEdit,
                                                                std::unique_ptr<UiServices> services)
    : juce::AudioProcessorEditor (processorToEdit),
      previousDefaultLookAndFeel (&juce::LookAndFeel::getDefaultLookAndFeel()),
      chorusProcessor (processorToEdit),
      uiServices (services != nullptr ? std::move (services) : std::make_unique<UiServices>())
{
    jassert (processorToEdit != nullptr);

    // Editors close and open again, and decoding the strips is the most expensive part of
    // opening one: the cache keeps them for an hour after the last editor has gone. (Much longer
    // would overflow the cache's millisecond arithmetic.)
    juce::ImageCache::setCacheTimeout (pictureCacheTimeoutMs);

    // Processor change messages now reach updateFromParameters while the editor is open; the
    // destructor removes this listener again.
    chorusProcessor->addChangeListener (this);
    setSize (PanelLayout::editor.getWidth(), PanelLayout::editor.getHeight());

    // Same order as waveformItemIds, so face i of waveformImages belongs to menu item i.
    const char* const waveformImageNames[] { "waveformSineImage", "waveformTriangleImage", "waveformSquareImage", "waveformSawImage" };
    for (size_t face = 0; face < waveformImages.size(); ++face)
        waveformImages[face] = embeddedImage (waveformImageNames[face]);
    destinationFrequencyImage = embeddedImage ("destinationFrequencyImage");
    destinationDepthImage = embeddedImage ("destinationDepthImage");

    aboutWindow.setPluginName ("Quillon");
    aboutWindow.getComponent()->setVersion (QUILLON_VERSION_STRING);
    // The dialogs report confirmed saves and bank changes as action messages, which
    // actionListenerCallback handles.
    savePresetWindow.getComponent()->addActionListener (this);
    presetEditorWindow.getComponent()->addActionListener (this);

    // Menu colours for every popup drawn with controlsLookAndFeel: the main, waveform and
    // destination menus and the preset list.
    controlsLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff14272d));
    controlsLookAndFeel.setColour (juce::PopupMenu::textColourId, menuTextColour);
    controlsLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff000000));
    controlsLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, menuTextColour);
    controlsLookAndFeel.setColour (juce::PopupMenu::headerTextColourId, menuTextColour);
    fillMenus();

    // Kept as a member: findControl, updateFromParameters and the destructor look controls up in
    // it later.
    controls = makeControlTable();
    for (const auto& control : controls)
        addControl (control);

    refreshPresetList();
    // Brings every control to the current parameter values without notifying, so opening the
    // editor writes nothing back.
    updateFromParameters();

    // The editor's own look-and-feel too, so its controls keep their look when another editor in
    // the same process changes the default.
    setLookAndFeel (&controlsLookAndFeel);
    // The previous default was saved in the initialiser list; the destructor restores it if this
    // editor's look-and-feel is still the default then.
    juce::LookAndFeel::setDefaultLookAndFeel (&controlsLookAndFeel);
    // From here on the timer polls for changes made off the message thread and moves the meter.
    startTimer (timerIntervalMs);
}

LumoChorusAudioProcessorEditor::~LumoChorusAudioProcessorEditor()
{
    // Stopped first, so that no timer callback runs on a half-destroyed editor.
    stopTimer();

    // An open dialog is closed (hidden, no longer modal) before anything it may refer to goes.
    // The preset manager closes without asking about unsaved changes: there is no one left to answer.
    for (auto* dialog : { static_cast<ModalDialogWindow*> (&savePresetWindow), static_cast<ModalDialogWindow*> (&presetEditorWindow),
                          static_cast<ModalDialogWindow*> (&aboutWindow) })
        if (dialog->isVisible())
            dialog->closeWindow();

    // Removing this editor as a listener keeps late messages from the dialogs from reaching it.
    savePresetWindow.getComponent()->removeActionListener (this);
    presetEditorWindow.getComponent()->removeActionListener (this);

    if (chorusProcessor != nullptr)
    {
        chorusProcessor->removeChangeListener (this);
        // The callbacks wrapped by launchMenu and whileOpen test this pointer, so from here on
        // every late answer is dropped.
        chorusProcessor = nullptr;
    }

    // Closes any popup menu still open before the components it belongs to go.
    juce::PopupMenu::dismissAllActiveMenus();

    // The static_cast relies on every knob row in the table holding a FilmStripSlider.
    for (const auto& control : controls)
        if (control.kind == ControlKind::knob)
            static_cast<FilmStripSlider*> (control.component)->setParameter (nullptr);

    // Restored only while the default is still ours: another editor may have made itself the
    // default since then, and its choice stands.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &controlsLookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (previousDefaultLookAndFeel.get());

    // Cleared before controlsLookAndFeel, a member, is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
std::vector<LumoChorusAudioProcessorEditor::Control> LumoChorusAudioProcessorEditor::makeControlTable()
{
    using K = ControlKind;
    namespace L = PanelLayout;

    // Bottom to top. Knob and meter bounds are one frame of their strips; button sizes come from
    // their pictures, which are drawn at the sizes given here.
    return {
        { K::background, &backgroundComponent, "backgroundComponent", L::editor, "backgroundImage", nullptr, 1, noParameter },

        { K::clickArea, &menuButton, "menuButton", L::menuButton, "menuButtonImage", nullptr, 1, noParameter },
        { K::pushButton, &previousPresetButton, "previousPresetButton", L::previousPresetButton,
          "previousPresetNormalImage", "previousPresetDownImage", 1, noParameter },
        { K::pushButton, &nextPresetButton, "nextPresetButton", L::nextPresetButton,
          "nextPresetNormalImage", "nextPresetDownImage", 1, noParameter },
        { K::pushButton, &savePresetButton, "savePresetButton", L::savePresetButton,
          "savePresetNormalImage", "savePresetDownImage", 1, noParameter },
        { K::pushButton, &deletePresetButton, "deletePresetButton", L::deletePresetButton,
          "deletePresetNormalImage", "deletePresetDownImage", 1, noParameter },
        { K::pushButton, &spareHeaderButton, "spareHeaderButton", L::spareHeaderButton, nullptr, nullptr, 1, noParameter },
        { K::switchOnRelease, &bypassButton, "bypassButton", L::bypassButton, "bypassNormalImage", "bypassDownImage", 1, dspBypassIndex },
        { K::presetList, &presetComboBox, "presetComboBox", L::presetComboBox, nullptr, nullptr, 1, noParameter },

        { K::knob, &frequencySlider, "frequencySlider", L::frequencySlider, "frequencyKnobStrip", nullptr, knobFrames, chorusFrequencyIndex },
        { K::knob, &depthSlider, "depthSlider", L::depthSlider, "depthKnobStrip", nullptr, knobFrames, chorusDepthIndex },
        { K::knob, &stereoSlider, "stereoSlider", L::stereoSlider, "stereoKnobStrip", nullptr, knobFrames, chorusStereoIndex },
        { K::voicesSwitch, &voicesSlider, "voicesSlider", L::voicesSlider, "voicesSwitchStrip", nullptr, voicesFrames, chorusVoicesIndex },
        { K::switchOnPress, &interpolationButton, "interpolationButton", L::interpolationButton,
          "interpolationNormalImage", "interpolationDownImage", 1, chorusInterpolationIndex },
        { K::switchOnPress, &tailButton, "tailButton", L::tailButton, "tailNormalImage", "tailDownImage", 1, chorusTailIndex },
        { K::selector, &waveformButton, "waveformButton", L::waveformButton, "waveformSawImage", nullptr, 1, chorusWaveformIndex },
        { K::knob, &attackSlider, "attackSlider", L::attackSlider, "attackKnobStrip", nullptr, knobFrames, envelopeAttackIndex },
        { K::knob, &releaseSlider, "releaseSlider", L::releaseSlider, "releaseKnobStrip", nullptr, knobFrames, envelopeReleaseIndex },
        { K::switchOnPress, &envelopeSwitchButton, "envelopeSwitchButton", L::envelopeSwitchButton,
          "envelopeNormalImage", "envelopeDownImage", 1, envelopeSwitchIndex },
        { K::selector, &envelopeDestinationButton, "envelopeDestinationButton", L::envelopeDestinationButton,
          "destinationFrequencyImage", nullptr, 1, envelopeDestinationIndex },
        { K::knob, &outputSlider, "outputSlider", L::outputSlider, "outputKnobStrip", nullptr, knobFrames, outputIndex },
        { K::meter, &outputMeter, "outputMeter", L::outputMeter, "meterStrip", nullptr, meterFrames, noParameter },
    };
}

// Components are added in table order, so a later row is drawn over an earlier one, and the
// background row must stay first.
void LumoChorusAudioProcessorEditor::addControl (const Control& control)
{
    addAndMakeVisible (control.component);
    control.component->setComponentID (control.componentId);
    control.component->setBounds (control.bounds);

    // The static_casts below rely on each row's kind matching its component's type: a
    // FilmStripSlider for knob, voicesSwitch and meter, and an ImageButtonW for every button kind.
    switch (control.kind)
    {
        case ControlKind::background:
            backgroundComponent.setImage (embeddedImage (control.image));
            break;
        case ControlKind::presetList:
            setUpPresetList();
            break;
        case ControlKind::knob:
        case ControlKind::voicesSwitch:
        case ControlKind::meter:
            setUpSlider (*static_cast<FilmStripSlider*> (control.component), control);
            break;
        case ControlKind::clickArea:
        case ControlKind::pushButton:
        case ControlKind::switchOnRelease:
        case ControlKind::switchOnPress:
        case ControlKind::selector:
            setUpButton (*static_cast<ImageButtonW*> (control.component), control);
            break;
    }
}

void LumoChorusAudioProcessorEditor::setUpSlider (FilmStripSlider& slider, const Control& control)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setFilmStrip (embeddedImage (control.image), control.numFrames, false);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (control.kind == ControlKind::meter)
    {
        // Moved by the timer alone.
        slider.setRange (0.0, 1.0, 0.01);
        // Disabled so the mouse cannot move it; the timer's setValue calls still work.
        slider.setEnabled (false);
        return;
    }

    if (control.kind == ControlKind::voicesSwitch)
    {
        // Four positions, 0 to 3, for two to five voices; the switch has no parameter link of its
        // own, and sliderValueChanged turns a position into the parameter value.
        slider.setRange (0.0, 3.0, 1.0);
        slider.setKeysForSteps (PanelLayout::voicesKeys);
        // A double-click returns the switch to position 0, two voices.
        slider.setDoubleClickReturnValue (true, 0.0);
        slider.addListener (this);
        return;
    }

    // Each knob row must name the index of a FloatParameter, because parameter is dereferenced
    // below.
    auto* parameter = parameterAt (control.parameterIndex);
    slider.setParameter (parameter);
    slider.setPopupDisplayEnabled (true, false, this);
    slider.setRange (0.0, 1.0, 0.01);
    // Set without notification and before the listener is added, so the setup writes nothing to
    // the parameter.
    slider.setValue (parameter->getValue(), juce::dontSendNotification);
    slider.addListener (this);
    // A double-click returns the knob to the parameter's default value.
    slider.setDoubleClickReturnValue (true, parameter->getDefaultValue());
}

void LumoChorusAudioProcessorEditor::setUpButton (ImageButtonW& button, const Control& control)
{
    const auto normal = embeddedImage (control.image);
    const auto down = control.downImage != nullptr ? embeddedImage (control.downImage) : normal;
    // A click area is drawn fully transparent: the menu button's picture only sets its size, and
    // the background picture shows through it.
    setFace (button, normal, down, control.kind == ControlKind::clickArea ? 0.0f : 1.0f);
    button.addListener (this);

    // With clickingTogglesState the button flips its own toggle state before buttonClicked runs,
    // and buttonClicked then writes the new state to the parameter.
    if (control.kind == ControlKind::switchOnRelease || control.kind == ControlKind::switchOnPress)
        button.setClickingTogglesState (true);

    // A switch of this kind toggles when the mouse goes down, not when it is released.
    if (control.kind == ControlKind::switchOnPress)
        button.setTriggeredOnMouseDown (true);
}

void LumoChorusAudioProcessorEditor::setUpPresetList()
{
    // Only the text shows, over the field drawn in the background picture.
    presetComboBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x001a1e22));
    presetComboBox.setColour (juce::ComboBox::textColourId, menuTextColour);
    presetComboBox.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    presetComboBox.setColour (juce::ComboBox::buttonColourId, juce::Colours::transparentBlack);
    presetComboBox.setColour (juce::ComboBox::arrowColourId, juce::Colours::transparentBlack);
    presetComboBox.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colours::transparentBlack);
    presetComboBox.setLookAndFeel (&controlsLookAndFeel);
    presetComboBox.setTextWhenNothingSelected ("No presets loaded...");
    presetComboBox.addListener (this);
}

void LumoChorusAudioProcessorEditor::fillMenus()
{
    // The menus share the editor's look-and-feel, so they take its popup colours.
    mainMenu.addItem (makerSiteItemId, MakerWebSite::host);
    mainMenu.addSeparator();
    mainMenu.addItem (aboutItemId, "About");
    mainMenu.setLookAndFeel (&controlsLookAndFeel);

    const char* const waveformNames[] { "Sine", "Triangle", "Square", "Saw" };
    for (size_t i = 0; i < waveformItemIds.size(); ++i)
        waveformMenu.addItem (waveformItemIds[i], waveformNames[i]);
    waveformMenu.setLookAndFeel (&controlsLookAndFeel);

    destinationMenu.addItem (destinationFrequencyItemId, "Frequency");
    destinationMenu.addItem (destinationDepthItemId, "Depth");
    destinationMenu.setLookAndFeel (&controlsLookAndFeel);
}

//==============================================================================
const LumoChorusAudioProcessorEditor::Control* LumoChorusAudioProcessorEditor::findControl (const juce::Component* component) const
{
    // A linear search of the table; nullptr for a component that has no row.
    for (const auto& control : controls)
        if (control.component == component)
            return &control;

    return nullptr;
}

FloatParameter* LumoChorusAudioProcessorEditor::parameterAt (int parameterIndex) const
{
    if (chorusProcessor == nullptr)
        return nullptr;

    const auto& parameters = chorusProcessor->getParameters();
    // noParameter (-1) and any index past the end give nullptr, and so does a parameter that is
    // not a FloatParameter.
    return juce::isPositiveAndBelow (parameterIndex, parameters.size())
               ? dynamic_cast<FloatParameter*> (parameters[parameterIndex])
               : nullptr;
}

FloatParameter* LumoChorusAudioProcessorEditor::parameterOf (const juce::Slider* slider) const
{
    const auto* control = findControl (slider);
    return control != nullptr ? parameterAt (control->parameterIndex) : nullptr;
}

void LumoChorusAudioProcessorEditor::updateFromParameters()
{
    // After the destructor has cleared chorusProcessor there is nothing to read.
    if (chorusProcessor == nullptr)
        return;

    const auto& presetName = chorusProcessor->currentPresetName;
    // Compared first, so an unchanged name sets nothing.
    if (presetName != presetComboBox.getText())
        presetComboBox.setText (presetName, juce::dontSendNotification);

    for (const auto& control : controls)
    {
        const auto* parameter = parameterAt (control.parameterIndex);
        // Rows with no parameter, such as the background, the push buttons, the preset list and
        // the meter, are skipped here.
        if (parameter == nullptr)
            continue;

        const auto value = parameter->getValue();

        switch (control.kind)
        {
            case ControlKind::knob:
            {
                auto& slider = *static_cast<FilmStripSlider*> (control.component);
                // Set only when different and never with notification, so reading a value back
                // neither repaints needlessly nor writes to the parameter again.
                if (slider.getValue() != (double) value)
                    slider.setValue (value, juce::dontSendNotification);
                break;
            }
            case ControlKind::voicesSwitch:
                // A value that names no voice count (step -1) leaves the switch where it is.
                if (const auto step = voicesStepForValue (value); step >= 0)
                    voicesSlider.setValue (step, juce::dontSendNotification);
                break;
            case ControlKind::switchOnRelease:
            case ControlKind::switchOnPress:
                // The toggle follows the parameter without a click message, so buttonClicked does
                // not write it back.
                static_cast<juce::Button*> (control.component)->setToggleState (toggleShowsOn (control.parameterIndex, value), juce::dontSendNotification);
                break;
            case ControlKind::selector:
                if (control.parameterIndex == chorusWaveformIndex)
                {
                    if (const auto face = waveformFaceForValue (value); face >= 0)
                        setWaveformFace (face);
                }
                else
                {
                    // Every value that is not the rate destination shows the depth face; the rate
                    // destination shows the frequency face.
                    setDestinationFace (! FloatParameter::isRateDestinationForValue (value));
                }
                break;
            case ControlKind::background:
            case ControlKind::clickArea:
            case ControlKind::pushButton:
            case ControlKind::presetList:
            case ControlKind::meter:
                break;
        }
    }
}

bool LumoChorusAudioProcessorEditor::toggleShowsOn (int parameterIndex, float value)
{
    // On means: processing (bypass), linear interpolation, tail on, envelope modulation on; by
    // the same rules as the parameter's text and the sound.
    switch (parameterIndex)
    {
        // The bypass switch reads as on while the processor is processing, so a bypassed value
        // shows as off.
        case dspBypassIndex: return ! FloatParameter::isBypassedForValue (value);
        case chorusInterpolationIndex: return FloatParameter::isLinearInterpolationForValue (value);
        default: return FloatParameter::isSwitchOnForValue (value);
    }
}

// Undoes toggleShowsOn for the values that the buttons write: bypass and interpolation store on as
// 0.0 and off as 1.0, while the other switches store on as 1.0.
float LumoChorusAudioProcessorEditor::valueForToggle (int parameterIndex, bool isOn)
{
    switch (parameterIndex)
    {
        case dspBypassIndex:
        case chorusInterpolationIndex: return isOn ? 0.0f : 1.0f;
        default: return isOn ? 1.0f : 0.0f;
    }
}

void LumoChorusAudioProcessorEditor::setWaveformFace (int waveformIndex)
{
    // Callers pass a face index in waveformImages' order.
    const auto& image = waveformImages[(size_t) waveformIndex];
    // The images are set again only when the picture changes, so a parameter update does not
    // resize and repaint the button each time.
    if (waveformButton.getNormalImage() != image)
        setFace (waveformButton, image, image);
}

void LumoChorusAudioProcessorEditor::setDestinationFace (bool showsDepth)
{
    const auto& image = showsDepth ? destinationDepthImage : destinationFrequencyImage;
    if (envelopeDestinationButton.getNormalImage() != image)
        setFace (envelopeDestinationButton, image, image);
}

//==============================================================================
void LumoChorusAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // parameterOf finds the slider's row in the table; a slider with no parameter writes nothing.
    auto* parameter = parameterOf (slider);
    if (parameter == nullptr)
        return;

    // For the voices switch, position 3 writes 0.25 × 3 = 0.75; only whole positions match, and
    // any other value writes nothing.
    const auto value = slider->getValue();

    // Knobs map straight through: their 0 to 1 range is the parameter's normalised range.
    if (slider != &voicesSlider)
    {
        parameter->setValueNotifyingHost ((float) value);
        return;
    }

    // Positions 0 to 3 stand for two to five voices.
    for (int step = 0; step < 4; ++step)
        if (value == (double) step)
            parameter->setValueNotifyingHost (0.25f * (float) step);
}

void LumoChorusAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    // A drag is bracketed as one host gesture, so the host can treat the whole drag as a single
    // change.
    if (auto* parameter = parameterOf (slider))
        parameter->beginChangeGesture();
}

void LumoChorusAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = parameterOf (slider))
        parameter->endChangeGesture();
}

void LumoChorusAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Change messages from the processor arrive on the message thread; the timer catches the
    // changes that sent none.
    updateFromParameters();
}

void LumoChorusAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Buttons with their own actions are handled first; only the remaining buttons reach the table
    // lookup below.
    if (button == &menuButton)
    {
        showMainMenu();
        return;
    }

    if (button == &savePresetButton)
    {
        // The dialog opens with the name of the preset in use, ready to be saved under that name
        // or edited.
        savePresetWindow.setPresetName (presetComboBox.getText());
        savePresetWindow.showCentredOver (this);
        return;
    }

    if (button == &deletePresetButton)
    {
        askToDeleteShownPreset();
        return;
    }

    if (button == &previousPresetButton || button == &nextPresetButton)
    {
        stepPreset (button == &nextPresetButton);
        return;
    }

    if (button == &waveformButton)
    {
        chooseWaveform();
        return;
    }

    if (button == &envelopeDestinationButton)
    {
        chooseEnvelopeDestination();
        return;
    }

    const auto* control = findControl (button);
    if (control == nullptr)
        return;

    // getToggleState already holds the state that this click flipped.
    if (control->kind == ControlKind::switchOnPress || control->kind == ControlKind::switchOnRelease)
        if (auto* parameter = parameterAt (control->parameterIndex))
            writeInsideGesture (*parameter, valueForToggle (control->parameterIndex, button->getToggleState()));
}

void LumoChorusAudioProcessorEditor::writeInsideGesture (FloatParameter& parameter, float newValue)
{
    // A button or menu choice is a single step, so its gesture opens and closes around one write.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (newValue);
    parameter.endChangeGesture();
}

void LumoChorusAudioProcessorEditor::chooseWaveform()
{
    // A dismissed menu answers 0, which matches no id, so nothing changes.
    launchMenu (waveformMenu, waveformButton, [this] (int chosenItemId) {
        for (size_t face = 0; face < waveformItemIds.size(); ++face)
        {
            if (chosenItemId != waveformItemIds[face])
                continue;

            // The face is set here directly, not left to the next update from the parameter.
            setWaveformFace ((int) face);
            if (auto* parameter = parameterAt (chorusWaveformIndex))
                writeInsideGesture (*parameter, waveformValues[face]);
        }
    });
}

void LumoChorusAudioProcessorEditor::chooseEnvelopeDestination()
{
    launchMenu (destinationMenu, envelopeDestinationButton, [this] (int chosenItemId) {
        // A dismissed menu (0) or an unknown id leaves the destination as it is.
        if (chosenItemId != destinationFrequencyItemId && chosenItemId != destinationDepthItemId)
            return;

        const auto depth = chosenItemId == destinationDepthItemId;
        setDestinationFace (depth);
        if (auto* parameter = parameterAt (envelopeDestinationIndex))
            writeInsideGesture (*parameter, depth ? destinationDepthValue : destinationFrequencyValue);
    });
}

void LumoChorusAudioProcessorEditor::launchMenu (juce::PopupMenu menu, juce::Component& target,
                                                 std::function<void (int)> onChosen)
{
    // The SafePointer becomes null if the editor is deleted while the menu is open; together with
    // the processor check it drops any answer that arrives once the destructor has begun.
    juce::Component::SafePointer<LumoChorusAudioProcessorEditor> editor (this);
    uiServices->showMenu (std::move (menu), &target, [editor, onChosen = std::move (onChosen)] (int chosenItemId) {
        if (editor != nullptr && editor->chorusProcessor != nullptr)
            onChosen (chosenItemId);
    });
}

std::function<void (bool)> LumoChorusAudioProcessorEditor::whileOpen (std::function<void (bool)> onAnswer)
{
    juce::Component::SafePointer<LumoChorusAudioProcessorEditor> editor (this);
    return [editor, onAnswer = std::move (onAnswer)] (bool isOk) {
        if (editor != nullptr && editor->chorusProcessor != nullptr)
            onAnswer (isOk);
    };
}

void LumoChorusAudioProcessorEditor::showMainMenu()
{
    launchMenu (mainMenu, menuButton, [this] (int chosenItemId) {
        if (chosenItemId == aboutItemId)
        {
            aboutWindow.showCentredOver (this);
        }
        else if (chosenItemId == makerSiteItemId)
        {
            // Captured by value so that the error message can name the address.
            const auto address = MakerWebSite::getAddress();
            uiServices->openUrl (address, whileOpen ([this, address] (bool hasStarted) {
                                     // hasStarted is false when no browser could be started, and
                                     // the user is then told which address failed.
                                     if (! hasStarted)
                                         uiServices->showError ("Problem opening the web site",
                                                                "No web browser could be started for " + address.toString (false) + ".", this);
                                 }));
        }
    });
}

//==============================================================================
void LumoChorusAudioProcessorEditor::refreshPresetList()
{
    if (chorusProcessor == nullptr)
        return;

    // Cleared without notification, so comboBoxChanged loads nothing while the list is rebuilt.
    presetComboBox.clear (juce::dontSendNotification);

    // Only looks: merely opening the editor (a host's scan may do it) creates no folders.
    const auto names = PresetList::findPresetNames (locations.findPresetsFolder());
    // ComboBox item ids must be non-zero, so name i gets id i + 1.
    for (int i = 0; i < names.size(); ++i)
        presetComboBox.addItem (names[i], i + 1);

    // setText shows the name in use even when it is not in the list, for example after its file
    // was removed.
    presetComboBox.setText (chorusProcessor->currentPresetName, juce::dontSendNotification);
}

void LumoChorusAudioProcessorEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox != &presetComboBox || chorusProcessor == nullptr)
        return;

    // Nothing chosen: nothing to load, and the preset in use keeps its name.
    const auto name = presetComboBox.getText();
    if (name.isEmpty())
        return;

    juce::String problem;
    // findPresetFile puts a missing preset folder, or a name that leads outside it, into problem;
    // loading is tried only when there is no problem.
    const auto file = findPresetFile (name, problem);
    const auto result = problem.isEmpty() ? chorusProcessor->loadSettingsFile (file.getFullPathName())
                                          : juce::Result::fail (problem);

    if (result.failed())
    {
        // The list may be stale (a file removed meanwhile); it shows the preset in use again.
        refreshPresetList();
        uiServices->showError ("Problem loading preset", result.getErrorMessage(), this);
        return;
    }

    // The name is recorded only after a load that succeeded.
    chorusProcessor->currentPresetName = name;
}

void LumoChorusAudioProcessorEditor::stepPreset (bool forward)
{
    // getSelectedItemIndex gives -1 when no item is selected, for example when the shown name is
    // not in the list; PresetList decides where stepping goes from there, and a negative result
    // means no move.
    const auto selected = presetComboBox.getSelectedItemIndex();
    const auto numItems = presetComboBox.getNumItems();
    const auto index = forward ? PresetList::getNextIndex (selected, numItems) : PresetList::getPreviousIndex (selected, numItems);

    // The asynchronous notification makes comboBoxChanged load the preset later, on the message
    // thread.
    if (index >= 0)
        presetComboBox.setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void LumoChorusAudioProcessorEditor::askToDeleteShownPreset()
{
    const auto name = presetComboBox.getText();
    // With no preset shown there is nothing to delete, and no question is asked.
    if (name.isEmpty())
        return;

    uiServices->askOkCancel (juce::MessageBoxIconType::QuestionIcon, "Delete Preset",
                             "Are you sure you want to delete " + name + "?", this,
                             whileOpen ([this, name] (bool isOk) {
                                 if (isOk)
                                     deletePreset (name);
                             }));
}

void LumoChorusAudioProcessorEditor::deletePreset (const juce::String& name)
{
    juce::String problem;
    const auto file = findPresetFile (name, problem);
    // The file goes to the trash through uiServices instead of being erased.
    const auto result = problem.isEmpty() ? uiServices->moveToTrash (file) : juce::Result::fail (problem);

    if (result.failed())
    {
        uiServices->showError ("Problem deleting preset", result.getErrorMessage(), this);
        return;
    }

    // The list is rebuilt from the folder, so the trashed preset disappears from it.
    refreshPresetList();

    if (presetComboBox.getNumItems() > 0)
    {
        // Selecting the first preset with notification makes comboBoxChanged load it, so the
        // settings in use match the name shown.
        presetComboBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
        return;
    }

    // The last preset went: no preset is in use by name any more.
    chorusProcessor->currentPresetName = {};
    presetComboBox.setText ({}, juce::dontSendNotification);
}

void LumoChorusAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    // These strings come from the save dialog and the preset manager dialog.
    if (message == "SavePresetButtonClicked")
        saveConfirmedPreset();
    else if (message == "MustReloadBank")
        refreshPresetList();
}

void LumoChorusAudioProcessorEditor::saveConfirmedPreset()
{
    // A confirmation delivered after the dialog closed, or while a save waits for its answer,
    // belongs to no save.
    if (! savePresetWindow.isVisible() || isSaving || chorusProcessor == nullptr)
        return;

    const auto name = savePresetWindow.getPresetName();
    auto problem = PresetNameRule::findProblem (name);
    // The name must pass PresetNameRule first; only then is the path built, and that step can
    // still fail when the folder is missing.
    const auto file = problem.isEmpty() ? findPresetFile (name, problem) : juce::File();

    if (problem.isNotEmpty())
    {
        uiServices->showError ("Problem saving preset", problem, this);
        return;
    }

    // Set before the overwrite question is asked, so a second confirmation while the question is
    // open is ignored; writePreset or a declined answer clears it.
    isSaving = true;

    // A new file is written at once; an existing file needs the user's consent first.
    if (! file.existsAsFile())
    {
        writePreset (file);
        return;
    }

    uiServices->askOkCancel (juce::MessageBoxIconType::NoIcon, "Overwrite",
                             "Are you sure you want to overwrite " + name + "?", this,
                             whileOpen ([this, file] (bool isOk) {
                                 // Declined: the dialog stays open with the typed name.
                                 if (isOk)
                                     writePreset (file);
                                 else
                                     isSaving = false;
                             }));
}

void LumoChorusAudioProcessorEditor::writePreset (const juce::File& file)
{
    const auto result = chorusProcessor->saveSettingsFile (file);
    isSaving = false;

    if (result.failed())
    {
        uiServices->showError ("Problem saving preset", result.getErrorMessage(), this);
    }
    else
    {
        // The settings are those just written, so the saved preset is the one in use.
        chorusProcessor->currentPresetName = file.getFileNameWithoutExtension();
        // Refreshed so that a newly created preset appears in the list.
        refreshPresetList();
    }

    // The dialog closes after every write attempt, whether it failed or not.
    savePresetWindow.closeWindow();
}

juce::File LumoChorusAudioProcessorEditor::findPresetFile (const juce::String& name, juce::String& problem) const
{
    // Only a new name must follow the Save Preset dialog's rule: a listed file is a preset
    // whatever it is called, and the check below keeps every name inside the preset folder.
    problem = {};
    const auto folder = locations.getPresetsFolder();
    // An empty File here means the preset folder could not be had.
    if (folder == juce::File())
    {
        problem = "The preset folder cannot be created.";
        return {};
    }

    // The path is built by plain concatenation, so a name containing a separator lands in another
    // folder: "a/b" has the parent folder/a, which the check below refuses.
    const juce::File file (folder.getFullPathName() + "/" + name + PresetLocations::getPresetExtension());
    if (file.getParentDirectory() != folder)
    {
        problem = "\"" + name + "\" does not name a file in the preset folder.";
        return {};
    }

    return file;
}

//==============================================================================
void LumoChorusAudioProcessorEditor::timerCallback()
{
    // Changes made off the message thread send no change message; they are picked up here.
    if (chorusProcessor != nullptr && chorusProcessor->takeChangeMadeOffMessageThread())
        updateFromParameters();

    updateMeter();
}

// Each channel is limited to one decibel past either end of the scale (-98 to 3 dB), cut to whole
// decibels and mapped from the -97 to 2 dB scale onto 0 to 1, and the two results are averaged. A
// NaN level counts as -97 dB; -10.7 dB becomes -10, and -120 dB becomes -98, which updateMeter
// later clamps into 0 to 1.
float LumoChorusAudioProcessorEditor::meterValueForLevels (float leftDb, float rightDb)
{
    const TindralDSP::DspUtils utils;
    const auto mapped = [&utils] (float levelDb) {
        // Whole decibels, truncated toward zero; anything outside the scale reads as its end.
        const auto limitedDb = std::isnan (levelDb) ? meterFloorDb : juce::jlimit (meterFloorDb - 1.0f, meterCeilingDb + 1.0f, levelDb);
        const auto wholeDb = (float) (int) limitedDb;
        return utils.map (meterFloorDb, meterCeilingDb, 0.0f, 1.0f, wholeDb);
    };
    return (mapped (leftDb) + mapped (rightDb)) / 2.0f;
}

void LumoChorusAudioProcessorEditor::updateMeter()
{
    if (chorusProcessor == nullptr)
        return;

    // Without a level follower the meter keeps its current frame.
    const auto* follower = chorusProcessor->getOutputEnvelope();
    if (follower == nullptr)
        return;

    // A bypassed processor shows the empty meter.
    const auto value = chorusProcessor->isBypassed() ? 0.0f : meterValueForLevels (follower->getLevelDb (0), follower->getLevelDb (1));
    const juce::NormalisableRange<double> meterRange (outputMeter.getMinimum(), outputMeter.getMaximum(), outputMeter.getInterval());
    // Clamped to 0 to 1 and snapped to the meter's 0.01 steps, so a value of 0.8791 shows as 0.88.
    const auto shown = meterRange.snapToLegalValue (juce::jlimit (0.0, 1.0, (double) value));

    // Only a new frame is worth a repaint.
    if (outputMeter.frameIndexForValue (shown) != outputMeter.frameIndexForValue (outputMeter.getValue()))
        outputMeter.setValue (shown, juce::dontSendNotification);
}

void LumoChorusAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A vertical gradient from white at the top to grey at the bottom, filling the whole editor
    // beneath its child components.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colours::grey, 0.0f, (float) getHeight(), false));
    g.fillAll();
}
