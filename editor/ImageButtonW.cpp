/*
 * An image button that keeps popup clicks away from juce::Button's press handling and may use them
 * to open a lock/unlock menu. mouseDown decides from the live modifier keys whether a press starts
 * a popup gesture. popupGestureActive then keeps that press's drag and release away from the base
 * class until mouseUp clears it. A chosen menu item becomes an action message through
 * RandomLockMenu and is broadcast to the action listeners.
 */
#include "editor/ImageButtonW.h"

#include "QuillonResources.h"

// Both icons are members declared before randomLockMenu, so they are loaded before the menu is
// constructed from them.
ImageButtonW::ImageButtonW()
    : juce::ImageButton (juce::String()),
      unlockRandomIcon (juce::ImageCache::getFromMemory (QuillonResources::unlockRandomIcon, QuillonResources::unlockRandomIconSize)),
      lockRandomIcon (juce::ImageCache::getFromMemory (QuillonResources::lockRandomIcon, QuillonResources::lockRandomIconSize)),
      randomLockMenu (lockRandomIcon, unlockRandomIcon)
{
}

ImageButtonW::~ImageButtonW() = default;

void ImageButtonW::mouseDown (const juce::MouseEvent& event)
{
    popupGestureActive = RandomLockMenu::isPopupClick (juce::ModifierKeys::getCurrentModifiersRealtime());

    if (! popupGestureActive)
    {
        juce::ImageButton::mouseDown (event);
        return;
    }

    // Focus arriving with this press has already let juce::Button look at the held mouse button
    // and show itself pressed; undo that, or the release would click it.
    returnToIdleState();

    if (randomMenuEnabled)
        showRandomLockMenu();
}

void ImageButtonW::mouseDrag (const juce::MouseEvent& event)
{
    if (popupGestureActive)
        returnToIdleState();
    else
        juce::ImageButton::mouseDrag (event);
}

void ImageButtonW::mouseUp (const juce::MouseEvent& event)
{
    if (! popupGestureActive)
    {
        juce::ImageButton::mouseUp (event);
        return;
    }

    popupGestureActive = false;
    returnToIdleState();
}

void ImageButtonW::launchMenu (juce::PopupMenu menu, std::function<void (int)> onChosen)
{
    // The deletion check makes JUCE dismiss the menu if this button is deleted while the menu is
    // open.
    menu.showMenuAsync (juce::PopupMenu::Options().withDeletionCheck (*this), std::move (onChosen));
}

void ImageButtonW::showRandomLockMenu()
{
    launchMenu (randomLockMenu.getMenu(),
                [safeThis = juce::Component::SafePointer<ImageButtonW> (this)] (int chosenItemId) {
                    if (safeThis != nullptr)
                        safeThis->applyRandomLockChoice (chosenItemId);
                });
}

void ImageButtonW::applyRandomLockChoice (int chosenItemId)
{
    const auto message = randomLockMenu.applyChoice (chosenItemId);

    if (message.isNotEmpty())
        sendActionMessage (message);
}

void ImageButtonW::returnToIdleState()
{
    setState (isEnabled() && isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
}
