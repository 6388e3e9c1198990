#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the editor's popup menus, preset combo box and knob value bubbles.

    Menus and the combo box use the embedded menu typeface at height 12, whatever the item or box
    height; popup-menu items are drawn without limiting the font to the item's height. Value
    bubbles use the default font, bold, height 12. The owner sets the popup-menu colours with
    setColour(). Message thread only. */
class myLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** Builds the menu typeface from the embedded font data once, for the object's lifetime. */
    myLookAndFeel();
    ~myLookAndFeel() override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    juce::Font getPopupMenuFont() override;
    int getDefaultMenuBarHeight() override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getSliderPopupFont (juce::Slider& slider) override;

private:
    juce::Font makeMenuFont() const;
    void drawSeparator (juce::Graphics& g, const juce::Rectangle<int>& area) const;

    // Null when the embedded data is not a font; the menus then use the default typeface.
    juce::Typeface::Ptr menuTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (myLookAndFeel)
};
