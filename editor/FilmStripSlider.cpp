/*
 * Draws a juce::Slider as one frame of a film strip, takes alt and popup presses for itself, and
 * reports status, lock and MIDI-learn changes as action messages. mouseDown decides whether a
 * press belongs to this class (alt returns the value, a popup click opens a menu) and records that
 * in pressHandledHere, which mouseDrag and mouseUp read to keep juce::Slider out of that gesture.
 * Otherwise a short click on a key sets that key's step in mouseUp. Menus go out through
 * launchMenu and come back later to the apply methods, which the lock menus follow with a rebuild
 * so their items match the current lock state.
 */
#include "editor/FilmStripSlider.h"

#include "QuillonResources.h"
#include "processor/FrequencyTaper.h"

#include <cmath>

namespace
{
// The random-lock items keep RandomLockMenu's ids; these follow on either side of them.
enum MenuItemId
{
    // Ids 1 to 3 belong to the MIDI-learn menu and 8 to 11 to the parameter-lock sub-menu;
    // applyLockMenuChoice switches over these and RandomLockMenu's ids together, so a clash would
    // be a duplicate case label and would not compile.
    midiLearnId = 1,
    cancelMidiLearnId = 2,
    removeMidiLearnId = 3,
    lockParameterId = 8,
    unlockParameterId = 9,
    lockAllParametersId = 10,
    unlockAllParametersId = 11
};

// JUCE's own limit for a press that has not moved.
constexpr int maxClickTravelPx = 4;

// Truncates toward zero like a cast, but a value beyond int's range (or NaN) cannot make it undefined.
int truncateToInt (double value)
{
    // jlimit passes NaN through untouched and casting NaN to int is undefined, so NaN is caught
    // first; 3e10 clamps to 2147483647.
    if (std::isnan (value))
        return 0;

    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), value);
}

juce::String noteLengthText (int step)
{
    // Indexed by step, 0 to 10; index 3 gives "1/4", and any step outside that range gives an
    // empty text.
    static const char* const names[] = { "BAR", "1/2", "1/2T", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T" };
    return juce::isPositiveAndBelow (step, (int) std::size (names)) ? juce::String (names[step]) : juce::String();
}

juce::String centsText (double value)
{
    // 0.5 is the centre, zero cents: 0.75 gives "+25" cents, and 0.25 gives a negative number
    // whose minus comes from the number itself, since "+" is added only above the centre.
    const auto valueAsFloat = (float) value;
    const auto cents = ((double) valueAsFloat - 0.5) * 100.0;
    const auto text = (valueAsFloat > 0.5f ? "+" : "") + juce::String (cents) + "c";

    // Float rounding turns one cent either side of the centre into six nines.
    if (text == "+0.999999c")
        return "+1c";

    if (text == "-0.999999c")
        return "-1c";

    return text;
}

juce::String semitonesText (double value)
{
    // Truncates toward zero, so 2.7 shows "+2st" and -2.7 shows "-2st".
    const auto valueAsFloat = (float) value;
    return (valueAsFloat > 0.0f ? "+" : "") + juce::String (truncateToInt (valueAsFloat)) + "st";
}

juce::String frequencyText (double value)
{
    // Below 1000 Hz the whole hertz are shown, e.g. "440Hz"; above that the whole kilohertz by
    // integer division, so 1500 Hz shows "1kHz".
    const auto hz = FrequencyTaper::stepForPercent (value * 100.0);
    const auto wholeHz = truncateToInt ((float) hz);

    if ((float) hz > 999.0f)
        return juce::String (wholeHz / 1000) + "kHz";

    return juce::String (wholeHz) + "Hz";
}
} // namespace

// The header declares both icons before randomLockMenu, so they are loaded before it is
// constructed from them; the body then fills the menus so the first popup already has items.
FilmStripSlider::FilmStripSlider (const juce::String& name)
    : juce::Slider (name),
      unlockRandomIcon (juce::ImageCache::getFromMemory (QuillonResources::unlockRandomIcon, QuillonResources::unlockRandomIconSize)),
      lockRandomIcon (juce::ImageCache::getFromMemory (QuillonResources::lockRandomIcon, QuillonResources::lockRandomIconSize)),
      randomLockMenu (lockRandomIcon, unlockRandomIcon)
{
    resetMidiLearnMenu();
    rebuildLockMenus();
}

FilmStripSlider::~FilmStripSlider()
{
    // A menu left open would otherwise outlive the control it belongs to.
    juce::PopupMenu::dismissAllActiveMenus();
}

// With no valid image numFrames becomes 0, and paint draws nothing because the image is checked
// first.
void FilmStripSlider::setFilmStrip (const juce::Image& strip, int numFramesInStrip, bool framesAreHorizontal)
{
    filmStrip = strip;

    if (! filmStrip.isValid())
    {
        numFrames = 0;
    }
    else
    {
        // A count below 1 would divide by zero below; the whole strip is then one frame.
        numFrames = juce::jmax (1, numFramesInStrip);
        horizontal = framesAreHorizontal;
        // Integer division drops leftover pixels: a 645 px wide strip of 64 horizontal frames
        // gives 10 px frames.
        frameWidth = horizontal ? filmStrip.getWidth() / numFrames : filmStrip.getWidth();
        frameHeight = horizontal ? filmStrip.getHeight() : filmStrip.getHeight() / numFrames;
    }

    repaint();
}

juce::String FilmStripSlider::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return "0.0";

    return parameter->getText ((float) value, 4);
}

// With a range of 0 to 1 and 64 frames, 0.5 gives 63 times 0.5, which is 31.5 and truncates to
// frame 31. The range test also rejects NaN, and the finiteness test catches infinite bounds.
int FilmStripSlider::frameIndexForValue (double value) const
{
    const auto range = getMaximum() - getMinimum();

    if (! (range > 0.0))
        return 0;

    const auto proportion = (value - getMinimum()) / range;

    if (! std::isfinite (proportion))
        return 0;

    // Truncated, not rounded: the last frame shows only at the maximum.
    return juce::jlimit (0, numFrames - 1, (int) ((numFrames - 1) * proportion));
}

void FilmStripSlider::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid() || frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto frame = frameIndexForValue (getValue());
    const auto sourceX = horizontal ? frame * frameWidth : 0;
    const auto sourceY = horizontal ? 0 : frame * frameHeight;

    // The chosen frame is stretched to the whole component, whatever their sizes.
    g.drawImage (filmStrip, 0, 0, getWidth(), getHeight(), sourceX, sourceY, frameWidth, frameHeight, false);
}

void FilmStripSlider::mouseDown (const juce::MouseEvent& event)
{
    // Both tests run before either branch returns, so the flag is set for every press that
    // mouseDrag and mouseUp must keep from juce::Slider.
    const auto modifiers = juce::ModifierKeys::getCurrentModifiersRealtime();
    pressHandledHere = modifiers.isAltDown() || RandomLockMenu::isPopupClick (modifiers);

    if (modifiers.isAltDown())
    {
        juce::Slider::mouseDoubleClick (event);
        return;
    }

    if (RandomLockMenu::isPopupClick (modifiers))
    {
        openMenuForPopupClick();
        return;
    }

    // The position goes first so the receiver knows where to show the value that follows.
    if (statusMode == 1)
    {
        sendStatusPosition();
        sendStatusValue();
    }

    juce::Slider::mouseDown (event);
}

void FilmStripSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (statusMode == 1)
        sendStatusValue();

    if (! pressHandledHere)
        juce::Slider::mouseDrag (event);
}

void FilmStripSlider::mouseUp (const juce::MouseEvent& event)
{
    // Sent on every release, including alt and popup presses, which sent no "statusON".
    if (statusMode == 1)
        sendActionMessage ("statusOFF");

    if (pressHandledHere)
    {
        pressHandledHere = false;
        return;
    }

    // Set before juce::Slider ends the gesture that its press opened, so hosts see the change
    // inside it, as they see a drag's. A pointer back within a few pixels of the press point has
    // not dragged the value anywhere, however long the button was held.
    if (isEnabled() && event.getDistanceFromDragStart() < maxClickTravelPx)
        if (const auto step = stepForKeyAt (event.mouseDownPosition); step >= 0)
            setValue (getMinimum() + step * getInterval(), juce::sendNotificationSync);

    juce::Slider::mouseUp (event);
}

int FilmStripSlider::stepForKeyAt (juce::Point<float> position) const
{
    // With a range of 0 to 10 and an interval of 1 there are 11 steps; a 110 px keys area pressed
    // at its middle gives 0.5 times 11, which is 5.5, so step 5, and mouseUp then sets 0 + 5 * 1 =
    // 5.
    const auto numSteps = getInterval() > 0.0 ? juce::roundToInt ((getMaximum() - getMinimum()) / getInterval()) + 1 : 0;

    if (keys.isEmpty() || numSteps < 1 || ! keys.toFloat().contains (position))
        return -1;

    const auto proportion = (position.x - (float) keys.getX()) / (float) keys.getWidth();
    // The clamp keeps float rounding near the right edge from giving numSteps.
    return juce::jlimit (0, numSteps - 1, (int) (proportion * (float) numSteps));
}

void FilmStripSlider::valueChanged()
{
    // Any value change during a MIDI learn means the learn is over.
    if (learning)
        resetMidiLearnMenu();
}

// Lock menus take precedence. When both the random and MIDI-learn menus are enabled without lock
// menus, a popup click opens nothing.
void FilmStripSlider::openMenuForPopupClick()
{
    if (lockMenusEnabled)
        showLockMenus();
    else if (randomMenuEnabled && ! midiLearnEnabled)
        showRandomLockMenu();
    else if (midiLearnEnabled && ! randomMenuEnabled)
        showMidiLearnMenu();
}

//==============================================================================
void FilmStripSlider::sendStatusPosition()
{
    sendActionMessage ("statusON");
    // Offsets are in the parent's pixels: 5 px left of the slider and 14 px below its bottom edge.
    sendActionMessage ("statusX" + juce::String (getX() - 5));
    sendActionMessage ("statusY" + juce::String (getY() + getHeight() + 14));
}

void FilmStripSlider::sendStatusValue()
{
    sendActionMessage ("statusV " + getStatusValueText());
}

juce::String FilmStripSlider::getStatusValueText() const
{
    const auto value = getValue();

    switch (displayType)
    {
        case 0:
            // The value times 100, so a value in 0 to 1 reads as a percentage.
            return juce::String (value * 100.0) + "%";
        case 1:
            return noteLengthText (truncateToInt (dspUtils.map (0.0f, 1.0f, 0.0f, 10.0f, (float) value)));
        case 2:
            return centsText (value);
        case 3:
            return semitonesText (value);
        case 4:
            return frequencyText (value);
        case 5:
            // The raw value, truncated, taken as a bit count.
            return juce::String (truncateToInt ((float) value)) + "b";
        case 6:
            return juce::String (truncateToInt (dspUtils.map (0.0f, 1.0f, 1.0f, 50.0f, (float) value))) + "x";
        default:
            return {};
    }
}

//==============================================================================
void FilmStripSlider::launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen)
{
    // withDeletionCheck dismisses the menu if the slider is deleted first; the callbacks still
    // check their SafePointer because they run later.
    menu.showMenuAsync (juce::PopupMenu::Options().withDeletionCheck (*this), std::move (onChosen));
}

void FilmStripSlider::showRandomLockMenu()
{
    launchMenu (randomLockMenu.getMenu(),
                [safeThis = juce::Component::SafePointer<FilmStripSlider> (this)] (int chosenItemId) {
                    if (safeThis != nullptr)
                        safeThis->applyRandomLockChoice (chosenItemId);
                });
}

void FilmStripSlider::applyRandomLockChoice (int chosenItemId)
{
    const auto message = randomLockMenu.applyChoice (chosenItemId);

    // Only a non-empty message is broadcast.
    if (message.isNotEmpty())
        sendActionMessage (message);
}

void FilmStripSlider::showLockMenus()
{
    launchMenu (lockMenu,
                [safeThis = juce::Component::SafePointer<FilmStripSlider> (this)] (int chosenItemId) {
                    if (safeThis != nullptr)
                        safeThis->applyLockMenuChoice (chosenItemId);
                });
}

void FilmStripSlider::applyLockMenuChoice (int chosenItemId)
{
    // 0 means the menu was dismissed, so nothing changes and the rebuild is skipped.
    if (chosenItemId == 0)
        return;

    switch (chosenItemId)
    {
        case RandomLockMenu::lockRandomId:
            randomLockMenu.setLocked (true);
            break;
        case RandomLockMenu::unlockRandomId:
            randomLockMenu.setLocked (false);
            break;
        case RandomLockMenu::lockAllId:
            sendActionMessage (RandomLockMenu::lockAllMessage);
            break;
        case RandomLockMenu::unlockAllId:
            sendActionMessage (RandomLockMenu::unlockAllMessage);
            break;
        case lockParameterId:
            paramLocked = true;
            sendActionMessage ("updateParamLock");
            break;
        case unlockParameterId:
            paramLocked = false;
            sendActionMessage ("updateParamLock");
            break;
        case lockAllParametersId:
            sendActionMessage ("lockAllParam");
            break;
        case unlockAllParametersId:
            sendActionMessage ("unLockAllParam");
            break;
        default:
            break;
    }

    // The rebuild flips the parameter lock item's text and icon after a toggle, and addLockItemTo
    // reads randomLockMenu's new state.
    rebuildLockMenus();
}

void FilmStripSlider::rebuildLockMenus()
{
    // Each sub-menu is cleared before it is refilled, or items would pile up on every rebuild.
    lockMenu.clear();
    randomLockSubMenu.clear();

    randomLockMenu.addLockItemTo (randomLockSubMenu);
    randomLockSubMenu.addSeparator();
    randomLockSubMenu.addItem (RandomLockMenu::lockAllId, "Lock All Random");
    randomLockSubMenu.addItem (RandomLockMenu::unlockAllId, "Unlock All Random");

    paramLockSubMenu.clear();

    if (paramLocked)
        paramLockSubMenu.addItem (unlockParameterId, "Unlock Parameter", true, false, unlockRandomIcon);
    else
        paramLockSubMenu.addItem (lockParameterId, "Lock Parameter", true, false, lockRandomIcon);

    paramLockSubMenu.addSeparator();
    paramLockSubMenu.addItem (lockAllParametersId, "Lock All Parameters");
    paramLockSubMenu.addItem (unlockAllParametersId, "Unlock All Parameters");

    // addSubMenu copies, so both sub-menus are complete before they go in.
    lockMenu.addSubMenu ("Random Lock", randomLockSubMenu, true);
    lockMenu.addSeparator();
    lockMenu.addSubMenu ("Parameter Lock", paramLockSubMenu, true);
}

void FilmStripSlider::showMidiLearnMenu()
{
    launchMenu (midiLearnMenu,
                [safeThis = juce::Component::SafePointer<FilmStripSlider> (this)] (int chosenItemId) {
                    if (safeThis != nullptr)
                        safeThis->applyMidiLearnChoice (chosenItemId);
                });
}

void FilmStripSlider::applyMidiLearnChoice (int chosenItemId)
{
    switch (chosenItemId)
    {
        case midiLearnId:
            // While learning, only "Cancel Midi Learn" is enabled. The menu returns to normal on
            // cancel or on the next value change, through valueChanged.
            learning = true;
            midiLearnMenu.clear();
            midiLearnMenu.addItem (midiLearnId, "Learning...", false);
            midiLearnMenu.addItem (cancelMidiLearnId, "Cancel Midi Learn", true);
            midiLearnMenu.addItem (removeMidiLearnId, "Remove Midi Learn", false);
            sendActionMessage ("midiLearning");
            break;
        case cancelMidiLearnId:
            sendActionMessage ("midiLearned");
            resetMidiLearnMenu();
            break;
        case removeMidiLearnId:
            // midiRemoved stays true from here on: no code in this class sets it back to false.
            midiRemoved = true;
            midiLearnMenu.clear();
            midiLearnMenu.addItem (midiLearnId, "Midi Learn");
            midiLearnMenu.addItem (removeMidiLearnId, "Remove Midi Learn");
            sendActionMessage ("removeMidiLearned");
            break;
        default:
            break;
    }
}

// Called at construction, on cancel and from valueChanged, so it must leave the menu in its idle
// two-item form.
void FilmStripSlider::resetMidiLearnMenu()
{
    learning = false;
    midiLearnMenu.clear();
    midiLearnMenu.addItem (midiLearnId, "Midi Learn");
    midiLearnMenu.addItem (removeMidiLearnId, "Remove Midi Learn");
}
