#pragma once

#include "dsp/DspUtils.h"
#include "editor/RandomLockMenu.h"

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's knob and meter: a juce::Slider drawn as one frame of a film strip chosen by its
    value, showing its parameter's text in the slider's value bubble.

    An alt-click returns the knob to its double-click value. Popup clicks (right button or ctrl held)
    start no drag and change nothing. Three optional features, all off after construction, report to
    the slider's action listeners: status output while the knob is pressed and dragged ("statusON",
    "statusX<n>", "statusY<n>", "statusV <text>", "statusOFF"), the lock menus ("lockAll",
    "unLockAll", "updateParamLock", "lockAllParam", "unLockAllParam") and the MIDI-learn menu
    ("midiLearning", "midiLearned", "removeMidiLearned"). Message thread only. */
class FilmStripSlider : public juce::Slider,
                        public juce::ActionBroadcaster
{
public:
    explicit FilmStripSlider (const juce::String& name);
    ~FilmStripSlider() override;

    /** Makes the strip a row of keys, one per step from the minimum, side by side across keysArea
        (in the slider's own pixels): a press on a key released within a few pixels of where it
        went down selects that key's step, and the listeners hear the change inside the drag
        gesture the press opened. Dragging still moves the value, and a double-click still
        returns it. An empty area (the default) leaves clicks to juce::Slider. */
    void setKeysForSteps (juce::Rectangle<int> keysArea) noexcept { keys = keysArea; }

    /** The step (0 for the minimum) of the key at a point in the slider's own pixels, or -1
        where there is no key. */
    int stepForKeyAt (juce::Point<float> position) const;

    /** The parameter whose getText() gives the value bubble's text; borrowed, not owned. nullptr
        detaches the slider (do so before the parameter goes). Changes neither value nor drawing. */
    void setParameter (juce::AudioProcessorParameter* parameterToShow) noexcept { parameter = parameterToShow; }

    /** Frames of equal size side by side (horizontal) or stacked top to bottom; frame k shows the
        k-th step from the minimum. A null image draws nothing; a count below 1 counts as 1. */
    void setFilmStrip (const juce::Image& strip, int numFramesInStrip, bool framesAreHorizontal);

    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    /** The frame drawn for a value: its proportion of the range times the frame count less one,
        truncated, so the last frame shows only at the maximum. */
    int frameIndexForValue (double value) const;

    /** The attached parameter's text for the value (at most 4 characters asked for); "0.0" without one. */
    juce::String getTextFromValue (double value) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void valueChanged() override;

    //==============================================================================
    /** Status output is on only while the mode is 1. */
    void setStatusMode (int newStatusMode) noexcept { statusMode = newStatusMode; }
    /** Format of the status value text, 0 to 6: percent, note length, cents, semitones, hertz,
        bits, multiplier. Other types give an empty text. */
    void setDisplayType (int newDisplayType) noexcept { displayType = newDisplayType; }
    void setRandomMenuEnabled (bool shouldOffer) noexcept { randomMenuEnabled = shouldOffer; }
    void setLockMenusEnabled (bool shouldOffer) noexcept { lockMenusEnabled = shouldOffer; }
    void setMidiLearnEnabled (bool shouldOffer) noexcept { midiLearnEnabled = shouldOffer; }

    bool isRandomLocked() const noexcept { return randomLockMenu.isLocked(); }
    bool isParamLocked() const noexcept { return paramLocked; }
    bool isLearning() const noexcept { return learning; }
    bool wasMidiLearnRemoved() const noexcept { return midiRemoved; }

    /** The text that follows "statusV " for the current value and display type. */
    juce::String getStatusValueText() const;

protected:
    /** Shows a menu without blocking and later calls onChosen on the message thread with the chosen
        item id, or 0 when the menu is dismissed. The callbacks this class passes check that the
        slider still exists. Tests override this to answer menus themselves. */
    virtual void launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen);

private:
    void openMenuForPopupClick();
    void sendStatusPosition();
    void sendStatusValue();

    void showRandomLockMenu();
    void applyRandomLockChoice (int chosenItemId);
    void showLockMenus();
    void applyLockMenuChoice (int chosenItemId);
    void rebuildLockMenus();
    void showMidiLearnMenu();
    void applyMidiLearnChoice (int chosenItemId);
    void resetMidiLearnMenu();

    juce::AudioProcessorParameter* parameter = nullptr;
    int statusMode = 0;
    int displayType = 0;
    bool randomMenuEnabled = false;
    bool lockMenusEnabled = false;
    juce::Image unlockRandomIcon, lockRandomIcon;
    RandomLockMenu randomLockMenu;
    juce::PopupMenu lockMenu, randomLockSubMenu, paramLockSubMenu;
    bool paramLocked = false;
    bool midiLearnEnabled = false;
    juce::PopupMenu midiLearnMenu;
    bool learning = false;
    bool midiRemoved = false;
    juce::Rectangle<int> keys;
    juce::Image filmStrip;
    int numFrames = 0;
    bool horizontal = true;
    int frameWidth = 0;
    int frameHeight = 0;
    TindralDSP::DspUtils dspUtils;

    // True from an alt or popup press until its release: that gesture's drag and release events do
    // not reach juce::Slider, whose drag state may still be left over from an earlier drag.
    bool pressHandledHere = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripSlider)
};
