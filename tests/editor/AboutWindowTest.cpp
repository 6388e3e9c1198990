/*
 * Checks the about window's title and a real screenshot of it. The title gains the plug-in name
 * once one is set. The screenshot must show the dark panel edge to edge, the product image
 * unscaled at 115, 2, and each text line in the text colour. The screenshot test opens the window
 * centred over an editor inside a control window and closes it right after the capture.
 */
#include "editor/AboutWindow.h"
#include "QuillonResources.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/ScreenTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace
{
// These are the panel's fill colour and its labels' text colour, which the screenshot is checked
// against.
const juce::Colour panelBackground (0xff1e1e1e);
const juce::Colour textColour (0xffb5bac0);

/** The brightest pixel in area, by the sum of its colour channels. */
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // juce::Colour's default has all channels at zero, so any brighter pixel replaces it. Over an
    // all-black area the result stays that default.
    juce::Colour brightest;

    // Rows are scanned top to bottom, and on a tie the first pixel found is kept.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getRed() + pixel.getGreen() + pixel.getBlue() > brightest.getRed() + brightest.getGreen() + brightest.getBlue())
                brightest = pixel;

    return brightest;
}
} // namespace

TEST (AboutWindow, TitleAndNameLineNameThePlugIn)
{
    AboutWindow window;
    // Before a name is set, the title is just About.
    EXPECT_EQ (window.getName(), "About");

    window.setPluginName ("Quillon");

    EXPECT_EQ (window.getName(), "About Quillon");
    const auto labels = findChildren<juce::Label> (*window.getComponent());
    ASSERT_FALSE (labels.empty());
    EXPECT_EQ (labels.front()->getText(), "Quillon");
}

TEST (AboutWindow, ScreenshotShowsTheImageUnscaledAndTheTextsOnTheDarkPanel)
{
    juce::Component editor;
    // The control window puts an editor on screen for the about window to centre over.
    ControlWindow owner (editor, { 0, 0, 900, 257 });
    AboutWindow window;
    window.setPluginName ("Quillon");
    window.getComponent()->setVersion (QUILLON_VERSION_STRING);
    window.showCentredOver (&editor);

    const auto shot = saveScreenshot (window, "AboutWindow");
    window.closeWindow();
    // The screenshot is exactly the window's 336 by 325, so the coordinates below are window
    // coordinates.
    ASSERT_EQ (shot.getBounds(), juce::Rectangle<int> (336, 325));

    // The panel covers the whole window, corners included.
    for (const auto corner : { juce::Point<int> (0, 0), { 335, 0 }, { 0, 324 }, { 335, 324 }, { 5, 150 } })
        EXPECT_EQ (shot.getPixelAt (corner.x, corner.y), panelBackground) << corner.toString();

    // The product image at 115, 2, pixel for pixel, drawn over the panel's colour.
    const auto productImage = juce::ImageFileFormat::loadFrom (QuillonResources::aboutProductImage,
                                                               (size_t) QuillonResources::aboutProductImageSize);
    // The expected image is the 109 by 77 product image composited onto the panel colour, so
    // translucent pixels must blend exactly as the window blends them.
    juce::Image expected (juce::Image::ARGB, 109, 77, true);
    {
        juce::Graphics g (expected);
        g.fillAll (panelBackground);
        g.drawImageAt (productImage, 0, 0);
    }

    int differentPixels = 0;
    for (int y = 0; y < 77; ++y)
        for (int x = 0; x < 109; ++x)
            differentPixels += shot.getPixelAt (115 + x, 2 + y) != expected.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differentPixels, 0);
    // The pixels just outside the image's 109-pixel width, at x 114 and x 224, must still be
    // panel, so the image is neither shifted nor stretched.
    EXPECT_EQ (shot.getPixelAt (114, 40), panelBackground) << "the image reaches left of x 115";
    EXPECT_EQ (shot.getPixelAt (224, 40), panelBackground) << "the image reaches right of x 223";

    // Each line's text is drawn in the text colour: its brightest pixels come close to it.
    for (const auto row : { juce::Rectangle<int> (0, 89, 336, 21), { 0, 105, 336, 21 }, { 0, 130, 336, 30 }, { 6, 155, 330, 90 }, { 0, 240, 336, 60 }, { 0, 295, 336, 21 } })
    {
        // Only red and blue are compared, each within 12 of the text colour, to allow for
        // antialiasing.
        const auto brightest = brightestIn (shot, row);
        EXPECT_LE (std::abs (brightest.getRed() - textColour.getRed()), 12) << row.toString();
        EXPECT_LE (std::abs (brightest.getBlue() - textColour.getBlue()), 12) << row.toString();
    }
}
