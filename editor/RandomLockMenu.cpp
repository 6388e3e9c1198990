#include "editor/RandomLockMenu.h"

namespace
{
enum ItemId
{
    lockRandomId = 4,
    unlockRandomId = 5,
    lockAllId = 6,
    unlockAllId = 7
};
}

RandomLockMenu::RandomLockMenu (const juce::Image& lockIconToUse, const juce::Image& unlockIconToUse)
    : lockIcon (lockIconToUse), unlockIcon (unlockIconToUse)
{
    menu.addItem (lockRandomId, "Lock Random", true, false, lockIcon);
}

juce::String RandomLockMenu::applyChoice (int chosenItemId)
{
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
            return "lockAll";
        case unlockAllId:
            return "unLockAll";
        default:
            return {};
    }
}

void RandomLockMenu::rebuildWithAllItems()
{
    menu.clear();
    menu.addSectionHeader ("Randomizer");

    if (locked)
        menu.addItem (unlockRandomId, "Unlock Random", true, false, unlockIcon);
    else
        menu.addItem (lockRandomId, "Lock Random", true, false, lockIcon);

    menu.addSeparator();
    menu.addItem (lockAllId, "Lock All");
    menu.addItem (unlockAllId, "Unlock All");
}
