#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The random-lock popup menu that a knob or a button can offer, with the lock state it switches.
    Its item ids, action messages and popup-click test are shared by every control's menus.

    The menu first holds "Lock Random" alone; the first lock or unlock rebuilds it with the header
    "Randomizer" and the two items that address every control. Message thread only. */
class RandomLockMenu
{
public:
    /** The random-lock items' ids, the same in every menu that offers them. */
    enum ItemId
    {
        lockRandomId = 4,
        unlockRandomId = 5,
        lockAllId = 6,
        unlockAllId = 7
    };

    /** The action messages a control sends for "lock all" and "unlock all". */
    static constexpr const char* lockAllMessage = "lockAll";
    static constexpr const char* unlockAllMessage = "unLockAll";

    /** True for a press that asks for a popup menu: the right button, or ctrl with any button, on
        every platform (JUCE's own isPopupMenu() ignores ctrl outside macOS). */
    static bool isPopupClick (juce::ModifierKeys modifiers);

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

    /** Adds "Unlock Random" while locked, else "Lock Random", each with its icon. */
    void addLockItemTo (juce::PopupMenu& targetMenu) const;

private:
    void rebuildWithAllItems();

    juce::Image lockIcon, unlockIcon;
    juce::PopupMenu menu;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomLockMenu)
};
