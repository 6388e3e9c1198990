#pragma once

#include "editor/RandomLockMenu.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's image button: a juce::ImageButton whose popup clicks (right button or ctrl held)
    never reach the button's own press handling, so they neither click nor toggle it.

    With the random-lock menu switched on (it is off after construction), a popup click opens that
    menu; choosing "Lock All" or "Unlock All" sends "lockAll" or "unLockAll" to the button's action
    listeners. Every other click behaves exactly as in juce::ImageButton. Message thread only. */
class ImageButtonW : public juce::ImageButton,
                     public juce::ActionBroadcaster
{
public:
    ImageButtonW();
    ~ImageButtonW() override;

    void setRandomMenuEnabled (bool shouldOpenMenuOnPopupClick) noexcept { randomMenuEnabled = shouldOpenMenuOnPopupClick; }
    bool isRandomMenuEnabled() const noexcept { return randomMenuEnabled; }
    bool isRandomLocked() const noexcept { return randomLockMenu.isLocked(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

protected:
    /** Shows a menu without blocking and later calls onChosen on the message thread with the chosen
        item id, or 0 when the menu is dismissed. The callbacks this class passes check that the
        button still exists. Tests override this to answer menus themselves. */
    virtual void launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen);

private:
    void showRandomLockMenu();
    void applyRandomLockChoice (int chosenItemId);
    void returnToIdleState();

    bool randomMenuEnabled = false;
    juce::Image unlockRandomIcon, lockRandomIcon;
    RandomLockMenu randomLockMenu;

    // True from a popup press until its release: none of that gesture's events reach juce::Button.
    bool popupGestureActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButtonW)
};
