/*
 * Keeps one control's random-lock state and the popup menu that shows it. The constructor offers
 * only "Lock Random"; the first lock or unlock choice passed to applyChoice rebuilds the menu with
 * a header and the lock-all and unlock-all items.
 */
#include "editor/RandomLockMenu.h"

RandomLockMenu::RandomLockMenu (const juce::Image& lockIconToUse, const juce::Image& unlockIconToUse)
    : lockIcon (lockIconToUse), unlockIcon (unlockIconToUse)
{
    menu.addItem (lockRandomId, "Lock Random", true, false, lockIcon);
}

bool RandomLockMenu::isPopupClick (juce::ModifierKeys modifiers)
{
    return modifiers.testFlags (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier);
}

juce::String RandomLockMenu::applyChoice (int chosenItemId)
{
    // Only the single-control items change the local state. "Lock All" and "Unlock All" leave it
    // alone and just hand back their message, and 0 (dismissed) or an unknown id does nothing.
    switch (chosenItemId)
    {
        case lockRandomId:
            locked = true;
            rebuildWithAllItems();
            return {};
        case unlockRandomId:
            locked = false;
            rebuildWithAllItems();
            return {};
        case lockAllId:
            return lockAllMessage;
        case unlockAllId:
            return unlockAllMessage;
        default:
            return {};
    }
}

void RandomLockMenu::rebuildWithAllItems()
{
    menu.clear();
    menu.addSectionHeader ("Randomizer");
    addLockItemTo (menu);
    menu.addSeparator();
    menu.addItem (lockAllId, "Lock All");
    menu.addItem (unlockAllId, "Unlock All");
}

void RandomLockMenu::addLockItemTo (juce::PopupMenu& targetMenu) const
{
    if (locked)
        targetMenu.addItem (unlockRandomId, "Unlock Random", true, false, unlockIcon);
    else
        targetMenu.addItem (lockRandomId, "Lock Random", true, false, lockIcon);
}
