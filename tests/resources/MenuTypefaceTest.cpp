#include "QuillonResources.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

TEST (MenuTypeface, EmbeddedFontBecomesABoldTypeface)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (QuillonResources::menuTypefaceData,
                                                                   (size_t) QuillonResources::menuTypefaceDataSize);
    ASSERT_NE (typeface, nullptr);

    // Section headers of the menus are drawn boldened; a style without "Bold" would make JUCE
    // look for another face by name.
    EXPECT_TRUE (typeface->getStyle().containsIgnoreCase ("Bold")) << typeface->getStyle();
    EXPECT_TRUE (typeface->getName().isNotEmpty());
}

TEST (MenuTypeface, DrawsTheMenuTextsAtHeightTwelve)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (QuillonResources::menuTypefaceData,
                                                                   (size_t) QuillonResources::menuTypefaceDataSize);
    ASSERT_NE (typeface, nullptr);
    const auto font = juce::Font (typeface).withHeight (12.0f);

    // Every glyph of the texts must come from this face, not from a missing-glyph box.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface->getGlyphPositions ("No presets loaded... About Sine Triangle Square Saw Frequency Depth", glyphs, offsets);
    for (const auto glyph : glyphs)
        EXPECT_GT (glyph, 0);

    EXPECT_GT (font.getStringWidthFloat ("Unlock Parameter"), 40.0f);
    EXPECT_LT (font.getStringWidthFloat ("Unlock Parameter"), 140.0f);
}
