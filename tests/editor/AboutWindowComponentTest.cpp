/*
 * Checks the six labels of the about panel: where each sits, its text, font height, boldness,
 * colour and centring. It checks them once as built and again after setPluginName and setVersion
 * are called. The panel is 336 by 325 pixels.
 */
#include "editor/AboutWindowComponent.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
struct ExpectedLine
{
    juce::Rectangle<int> bounds;
    juce::String text;
    float fontHeightPx;
    bool isBold;
};

// Labels are compared in the order findChildren returns them. A count that differs fails before
// any line is checked.
void expectLines (AboutWindowComponent& panel, const std::vector<ExpectedLine>& expectedLines)
{
    const auto labels = findChildren<juce::Label> (panel);
    ASSERT_EQ (labels.size(), expectedLines.size());

    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& label = *labels[i];
        const auto& expected = expectedLines[i];
        SCOPED_TRACE (testing::Message() << "line " << i << ": " << expected.text);

        EXPECT_EQ (label.getBounds(), expected.bounds);
        EXPECT_EQ (label.getText(), expected.text);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), expected.fontHeightPx);
        EXPECT_EQ (label.getFont().isBold(), expected.isBold);
        // Every line shares one text colour and is centred, so only bounds, text and font differ
        // from line to line.
        EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffb5bac0));
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centred));
    }
}
} // namespace

TEST (AboutWindowComponent, ShowsItsLinesBeforeAndAfterTheNameAndVersionAreSet)
{
    AboutWindowComponent panel;
    const juce::String credits = "Programming: Lumotek Audio Lab\nGUI Design: Lumotek Design Studio\nProduction: Lumotek\n\n\n";
    const juce::String website = "Visit www.lumotek.example for more information";
    const juce::String rights = "Copyright (c) Lumotek. All rights reserved.";

    EXPECT_EQ (panel.getWidth(), 336);
    EXPECT_EQ (panel.getHeight(), 325);

    {
        SCOPED_TRACE ("as built");
        // As built, the name line is empty and the version line holds only its prefix.
        expectLines (panel, { { { 0, 89, 336, 21 }, "", 12.0f, true },
                              { { 0, 105, 336, 21 }, "Version: ", 11.0f, false },
                              { { 0, 130, 336, 30 }, "- Credits -", 16.0f, true },
                              { { 6, 155, 330, 90 }, credits, 14.0f, true },
                              { { 0, 240, 336, 60 }, website, 13.0f, false },
                              { { 0, 295, 336, 21 }, rights, 11.0f, false } });
    }

    panel.setPluginName ("Quillon");
    panel.setVersion (QUILLON_VERSION_STRING);

    {
        SCOPED_TRACE ("with name and version");
        const auto labels = findChildren<juce::Label> (panel);
        ASSERT_EQ (labels.size(), 6u);
        EXPECT_EQ (labels[0]->getText(), "Quillon");
        // setVersion puts the version string between the prefix and a fixed platform suffix.
        EXPECT_EQ (labels[1]->getText(), "Version: 1.0.0 (Linux 64 Bits)");

        // An empty version leaves the prefix and suffix in place with two spaces between them, so
        // the suffix does not depend on there being a version.
        panel.setVersion ({});
        EXPECT_EQ (labels[1]->getText(), "Version:  (Linux 64 Bits)");
    }
}
