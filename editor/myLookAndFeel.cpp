/*
 * Draws popup menus, combo boxes and slider value bubbles. The constructor creates one typeface
 * from the embedded font data and keeps it. makeMenuFont gives menus and the combo box that
 * typeface at height 12, or the default typeface when creation failed. drawPopupMenuItem lays out
 * each item as a highlight, an icon or tick column, an optional submenu arrow, then the text and
 * shortcut.
 */
#include "editor/myLookAndFeel.h"

#include "QuillonResources.h"

namespace
{
constexpr float menuFontHeight = 12.0f;
}

myLookAndFeel::myLookAndFeel()
    // Made once: each creation copies the whole font file into a new face, and menus ask for the
    // font once per item drawn.
    : menuTypeface (juce::Typeface::createSystemTypefaceFor (QuillonResources::menuTypefaceData,
                                                             (size_t) QuillonResources::menuTypefaceDataSize))
{
}

myLookAndFeel::~myLookAndFeel() = default;

juce::Font myLookAndFeel::makeMenuFont() const
{
    juce::Font font = menuTypeface != nullptr ? juce::Font (menuTypeface) : juce::Font();
    font.setHeight (menuFontHeight);
    return font;
}

juce::Font myLookAndFeel::getPopupMenuFont()
{
    return makeMenuFont();
}

juce::Font myLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeMenuFont();
}

juce::Font myLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (menuFontHeight, juce::Font::bold);
}

int myLookAndFeel::getDefaultMenuBarHeight()
{
    return 22;
}

void myLookAndFeel::drawSeparator (juce::Graphics& g, const juce::Rectangle<int>& area) const
{
    auto r = area.reduced (5, 0);
    // For an area 10 pixels high this removes 4 rows, so the dark line lands on row 4 and the
    // light line on row 5, straddling the middle; the sides are inset 5 pixels.
    r.removeFromTop (r.getHeight() / 2 - 1);

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (r.removeFromTop (1));

    g.setColour (juce::Colour (0x66ffffff));
    g.fillRect (r.removeFromTop (1));
}

void myLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                       bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                       const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    }

    // After the highlight fill, which stays at full opacity.
    if (! isActive)
        g.setOpacity (0.3f);

    // Unlike the inherited drawing, the font is not shrunk to fit short items.
    const auto font = getPopupMenuFont();
    g.setFont (font);

    // The icon column is five quarters of the row height. For a 22-pixel item, r is 20 high, the
    // column is 25 wide, and the icon or tick is fitted into its 19 by 14 centre.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto arrowHeight = 0.6f * getPopupMenuFont().getAscent();
        // The arrow takes a strip as wide as its height at the right edge; the triangle starts at
        // that strip's left edge and points right, 0.6 of its height deep.
        const auto x = (float) r.removeFromRight ((int) arrowHeight).getX();
        const auto middleY = (float) r.getCentreY();

        juce::Path arrow;
        arrow.addTriangle (x, middleY - arrowHeight * 0.5f, x, middleY + arrowHeight * 0.5f, x + arrowHeight * 0.6f, middleY);
        g.fillPath (arrow);
    }

    // The 3-pixel margin is cut after the arrow's strip, so the text stops short of the arrow.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        // Right-justified in the same rectangle as the label, at three quarters of the menu font's
        // height and slightly narrowed.
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
