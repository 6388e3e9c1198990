/*
 * Tests how DialogFont chooses a font family. resolveFamily picks a name from a list of installed
 * families, and create builds a juce::Font from a family, a height and style flags. A table fixes
 * the substitution rules, with JUCE's default sans-serif name as the fallback. The other two tests
 * use the real typefaces on the test machine: an Arial request must land on Liberation Sans, and
 * bold must survive both substitution and fallback.
 */
#include "editor/DialogFont.h"

#include <gtest/gtest.h>

TEST (DialogFont, ResolvesRequestedFamilies)
{
    // Taken from JUCE, so the expected fallback matches whatever name JUCE gives its default
    // sans-serif face.
    const auto defaultSans = juce::Font::getDefaultSansSerifFontName();

    struct Case
    {
        const char* requested;
        juce::StringArray installed;
        juce::String expected;
    };

    // Each row gives the requested family, the families installed and the expected result. The
    // empty request must fall back just as an unknown family does.
    const Case cases[] = {
        { "Arial", { "DejaVu Sans", "Liberation Sans" }, "Liberation Sans" }, // substitute with Arial's metrics
        { "Arial", { "Arial", "Liberation Sans" }, "Arial" },                 // the real one wins when installed
        { "arial", { "Liberation Sans" }, "Liberation Sans" },                // family names ignore case
        { "Arial", { "liberation sans" }, "liberation sans" },                // and keep the installed spelling
        { "Arial", { "DejaVu Sans" }, defaultSans },                          // no substitute: default sans-serif
        { "Arial", {}, defaultSans },
        { "DejaVu Sans", { "DejaVu Sans" }, "DejaVu Sans" },                   // any installed family stays
        { "No Such Face", { "DejaVu Sans", "Liberation Sans" }, defaultSans }, // unknown, no substitute
        { "", { "DejaVu Sans" }, defaultSans },
    };

    // The message names the request and the installed list, so a failing row can be told apart
    // from the others.
    for (const auto& c : cases)
        EXPECT_EQ (DialogFont::resolveFamily (c.requested, c.installed), c.expected)
            << c.requested << " among " << c.installed.joinIntoString (", ");
}

TEST (DialogFont, ArialBecomesInstalledLiberationSansAndStaysBold)
{
    // fonts-liberation2 is one of the packages the project installs.
    ASSERT_TRUE (juce::Font::findAllTypefaceNames().contains ("Liberation Sans"));

    // The typeface's style string shows whether a bold face was actually loaded, which the font's
    // height alone would not reveal.
    const auto font = DialogFont::create ("Arial", 15.0f, juce::Font::bold);
    const auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);

    EXPECT_EQ (typeface->getName(), "Liberation Sans");
    EXPECT_TRUE (typeface->getStyle().containsIgnoreCase ("Bold")) << typeface->getStyle();
    EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);

    // The plain request must not come back bold, which shows that the bold above comes from the
    // flag.
    const auto plain = DialogFont::create ("Arial", 15.0f, juce::Font::plain).getTypefacePtr();
    ASSERT_NE (plain, nullptr);
    EXPECT_FALSE (plain->getStyle().containsIgnoreCase ("Bold")) << plain->getStyle();
}

TEST (DialogFont, FallbackFaceKeepsBold)
{
    // An unknown family falls back to a default face, and both weights must still give a real
    // typeface.
    const auto bold = DialogFont::create ("No Such Face", 15.0f, juce::Font::bold);
    const auto plain = DialogFont::create ("No Such Face", 15.0f, juce::Font::plain);
    ASSERT_NE (bold.getTypefacePtr(), nullptr);
    ASSERT_NE (plain.getTypefacePtr(), nullptr);

    EXPECT_TRUE (bold.getTypefacePtr()->getStyle().containsIgnoreCase ("Bold")) << bold.getTypefacePtr()->getStyle();
    // A wider rendering of the same text shows the bold is drawn with heavier glyphs, not just
    // labelled bold.
    EXPECT_GT (bold.getStringWidthFloat ("Save Preset"), plain.getStringWidthFloat ("Save Preset"));
}
