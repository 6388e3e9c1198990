/*
 * Tests myLookAndFeel's fonts and its popup-menu item drawing. Fonts are checked by height,
 * boldness and typeface identity. Items are drawn into transparent images and measured by pixel:
 * drawItem renders an ItemDrawing with a margin, maxAlphaIn and inkHeight measure how much ink
 * landed where, and sameImages compares two drawings. Expected positions are in canvas
 * coordinates, which is the item's coordinates plus 10.
 */
#include "editor/myLookAndFeel.h"

#include "QuillonResources.h"

#include <gtest/gtest.h>

namespace
{
// The defaults describe a plain, active item with no text or icon; each test copies it and changes
// only the fields it is probing.
struct ItemDrawing
{
    bool isSeparator = false;
    bool isActive = true;
    bool isHighlighted = false;
    bool isTicked = false;
    bool hasSubMenu = false;
    juce::String text;
    const juce::Drawable* icon = nullptr;
};

// Draws one popup-menu item into a transparent canvas with a 10-pixel margin around the item.
juce::Image drawItem (myLookAndFeel& lookAndFeel, int itemWidth, int itemHeight, const ItemDrawing& item)
{
    // Cleared to transparent, so any alpha above zero is something the look-and-feel drew.
    juce::Image canvas (juce::Image::ARGB, itemWidth + 20, itemHeight + 20, true);
    juce::Graphics g (canvas);
    // An empty shortcut text and a null text colour, so the colours come from the look-and-feel's
    // menu colour ids.
    lookAndFeel.drawPopupMenuItem (g, { 10, 10, itemWidth, itemHeight }, item.isSeparator, item.isActive, item.isHighlighted,
                                   item.isTicked, item.hasSubMenu, item.text, {}, item.icon, nullptr);
    return canvas;
}

// Returns 0 when nothing was drawn in the area.
int maxAlphaIn (const juce::Image& canvas, juce::Rectangle<int> area)
{
    int maxAlpha = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            maxAlpha = juce::jmax (maxAlpha, (int) canvas.getPixelAt (x, y).getAlpha());

    return maxAlpha;
}

// Rows in which the drawing has solid ink.
int inkHeight (const juce::Image& canvas)
{
    // Counts rows holding at least one pixel above half alpha, whatever their vertical position.
    // An 8-row letter gives 8 in any item height that fits it.
    int rows = 0;

    for (int y = 0; y < canvas.getHeight(); ++y)
        if (maxAlphaIn (canvas, { 0, y, canvas.getWidth(), 1 }) > 128)
            ++rows;

    return rows;
}

// Walks a's size only, so b must be at least as large.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (myLookAndFeel, MenusAndComboBoxUseTheEmbeddedTypefaceAtHeightTwelve)
{
    myLookAndFeel lookAndFeel;
    // Built from the embedded data to learn its name and style; comparing pointers would fail
    // because this is a separate typeface object.
    const auto embedded = juce::Typeface::createSystemTypefaceFor (QuillonResources::menuTypefaceData,
                                                                   (size_t) QuillonResources::menuTypefaceDataSize);
    ASSERT_NE (embedded, nullptr);

    const auto menuFont = lookAndFeel.getPopupMenuFont();
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 12.0f);
    ASSERT_NE (menuFont.getTypefacePtr(), nullptr);
    EXPECT_EQ (menuFont.getTypefacePtr()->getName(), embedded->getName());
    EXPECT_EQ (menuFont.getTypefacePtr()->getStyle(), embedded->getStyle());

    // The box's height must not change the font: 10, 18 and 40 all expect 12.
    for (const auto boxHeight : { 10, 18, 40 })
    {
        juce::ComboBox box;
        box.setSize (197, boxHeight);
        const auto boxFont = lookAndFeel.getComboBoxFont (box);

        EXPECT_FLOAT_EQ (boxFont.getHeight(), 12.0f) << "box height " << boxHeight;
        // One typeface for every font handed out, not a new one per call.
        EXPECT_EQ (boxFont.getTypefacePtr(), menuFont.getTypefacePtr()) << "box height " << boxHeight;
    }

    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefacePtr(), menuFont.getTypefacePtr());

    // Menu section headers draw with the bold form of the menu font; a bold face must stay itself
    // rather than be looked up among the system's fonts.
    EXPECT_EQ (menuFont.boldened().getTypefacePtr(), menuFont.getTypefacePtr());
}

TEST (myLookAndFeel, ValueBubblesAndMenuBarsKeepTheirOwnSizes)
{
    myLookAndFeel lookAndFeel;
    juce::Slider slider;

    // The popup bubble is checked on its own, because its size and boldness are set separately
    // from the menu font.
    const auto bubbleFont = lookAndFeel.getSliderPopupFont (slider);
    EXPECT_FLOAT_EQ (bubbleFont.getHeight(), 12.0f);
    EXPECT_TRUE (bubbleFont.isBold());

    EXPECT_EQ (lookAndFeel.getDefaultMenuBarHeight(), 22);
}

TEST (myLookAndFeel, SeparatorIsADarkAndALightLineInsetFivePixels)
{
    struct Case
    {
        int itemHeight;
        int darkRowBelowTop;
    };

    // The dark row sits at height / 2 - 1 below the item's top: 10 gives 4, 16 gives 7, and both 3
    // and 2 give 0.
    const Case cases[] = { { 10, 4 }, { 16, 7 }, { 3, 0 }, { 2, 0 } };
    myLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "item height " << c.itemHeight);
        ItemDrawing separator;
        separator.isSeparator = true;
        const auto canvas = drawItem (lookAndFeel, 100, c.itemHeight, separator);
        // Adds the 10-pixel margin to reach canvas rows.
        const auto darkRow = 10 + c.darkRowBelowTop;

        for (int y = 0; y < canvas.getHeight(); ++y)
        {
            for (int x = 0; x < canvas.getWidth(); ++x)
            {
                // The item spans x 10 to 109. A 5-pixel inset on each side leaves the line from 15
                // to 104.
                const auto insideLine = x >= 15 && x < 105;
                auto expected = juce::Colour (0x00000000);

                if (insideLine && y == darkRow)
                    expected = juce::Colour (0x33000000);
                else if (insideLine && y == darkRow + 1)
                    expected = juce::Colour (0x66ffffff);

                const auto actual = canvas.getPixelAt (x, y);

                // Transparent pixels are compared only by alpha, since their colour channels carry
                // no meaning.
                if (expected.getAlpha() == 0)
                    ASSERT_EQ (actual.getAlpha(), 0) << "at " << x << ", " << y;
                else
                    ASSERT_EQ (actual.getARGB(), expected.getARGB()) << "at " << x << ", " << y;
            }
        }
    }
}

TEST (myLookAndFeel, InactiveItemsAreFadedButTheirHighlightIsNot)
{
    myLookAndFeel lookAndFeel;
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff204060));

    ItemDrawing active;
    active.text = "HHHH";
    // Copies of the active item differ in one field each, so any change in alpha comes from that
    // field alone.
    auto inactive = active;
    inactive.isActive = false;
    auto highlightedInactive = inactive;
    highlightedInactive.isHighlighted = true;

    // Covers the whole 120 by 16 item, so maxAlphaIn finds the strongest ink anywhere in it.
    const auto textArea = juce::Rectangle<int> (10, 10, 120, 16);
    const auto activeAlpha = maxAlphaIn (drawItem (lookAndFeel, 120, 16, active), textArea);
    const auto inactiveAlpha = maxAlphaIn (drawItem (lookAndFeel, 120, 16, inactive), textArea);

    EXPECT_GT (activeAlpha, 240);
    EXPECT_GT (inactiveAlpha, 0);
    EXPECT_LE (inactiveAlpha, 78); // 0.3 of full

    const auto highlighted = drawItem (lookAndFeel, 120, 16, highlightedInactive);
    // Full opacity here shows the highlight fill is not faded along with the inactive text.
    EXPECT_EQ (highlighted.getPixelAt (12, 12).getARGB(), 0xff204060u); // inside the fill, left of the text
    EXPECT_EQ (highlighted.getPixelAt (10, 10).getAlpha(), 0);          // the fill leaves a one-pixel border
}

TEST (myLookAndFeel, ItemTextKeepsItsSizeInShortItems)
{
    myLookAndFeel lookAndFeel;
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    ItemDrawing item;
    item.text = "H";

    // A 30-pixel and a 10-pixel item must give the same ink height, so the text is not shrunk to
    // fit the short one.
    const auto inTallItem = inkHeight (drawItem (lookAndFeel, 100, 30, item));
    const auto inShortItem = inkHeight (drawItem (lookAndFeel, 100, 10, item));

    EXPECT_GT (inTallItem, 5);
    EXPECT_EQ (inShortItem, inTallItem);
}

TEST (myLookAndFeel, IconWinsOverTickAndSubMenusGetAnArrow)
{
    myLookAndFeel lookAndFeel;
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::white);

    // A solid red icon makes its pixels easy to tell apart from the tick and the text.
    juce::Image iconImage (juce::Image::ARGB, 12, 12, true);
    juce::Graphics (iconImage).fillAll (juce::Colours::red);
    juce::DrawableImage icon (iconImage);

    ItemDrawing withIcon;
    withIcon.icon = &icon;
    auto tickedWithIcon = withIcon;
    tickedWithIcon.isTicked = true;
    ItemDrawing tickedOnly;
    tickedOnly.isTicked = true;

    const auto iconDrawing = drawItem (lookAndFeel, 100, 16, withIcon);
    // Identical drawings show that a ticked item with an icon draws only the icon.
    EXPECT_TRUE (sameImages (drawItem (lookAndFeel, 100, 16, tickedWithIcon), iconDrawing));
    EXPECT_FALSE (sameImages (drawItem (lookAndFeel, 100, 16, tickedOnly), iconDrawing));
    // Canvas (19, 18) is item point (9, 8), inside the icon's column.
    EXPECT_EQ (iconDrawing.getPixelAt (19, 18).getARGB(), juce::Colours::red.getARGB()); // in the icon column

    ItemDrawing plain;
    auto withSubMenu = plain;
    withSubMenu.hasSubMenu = true;
    // The last 15 pixels of the 100-pixel item, x 95 to 109, where the arrow goes.
    const auto rightEnd = juce::Rectangle<int> (95, 10, 15, 16);

    EXPECT_EQ (maxAlphaIn (drawItem (lookAndFeel, 100, 16, plain), rightEnd), 0);
    // A plain item leaves this strip empty, so any solid ink here is the submenu arrow.
    EXPECT_GT (maxAlphaIn (drawItem (lookAndFeel, 100, 16, withSubMenu), rightEnd), 128);
}
