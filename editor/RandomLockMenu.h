#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The random-lock popup menu that a knob or a button can offer, with the lock state it switches.

    Item ids: 4 "Lock Random", 5 "Unlock Random", 6 "Lock All", 7 "Unlock All". The menu first holds
    "Lock Random" alone; the first lock or unlock rebuilds it with the header "Randomizer" and the two
    items that address every control. Message thread only. */
class RandomLockMenu
{
public:
    /** The icons are shown beside "Lock Random" (lockIcon) and "Unlock Random" (unlockIcon). */
    RandomLockMenu (const juce::Image& lockIcon, const juce::Image& unlockIcon);

    /** The menu as it should be shown now. */
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

    bool isLocked() const noexcept { return locked; }

    /** Sets the lock state from elsewhere (a control's combined lock menu); the items shown stay as
        they are until the next choice made in this menu. */
    void setLocked (bool shouldBeLocked) noexcept { locked = shouldBeLocked; }

    /** Applies the item the user chose (0 when the menu was dismissed) and returns the action message
        the control must send: "lockAll", "unLockAll", or an empty string for none. */
    juce::String applyChoice (int chosenItemId);

private:
    void rebuildWithAllItems();

    juce::Image lockIcon, unlockIcon;
    juce::PopupMenu menu;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomLockMenu)
};
