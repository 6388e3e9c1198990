// Checks the pictures that quillon-host took of the built plug-ins' editors (the tests
// quillon-host.screenshot.*): each control shows its setting, and nothing else changes with it.

#include "editor/PanelLayout.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#ifndef QUILLON_SCREENSHOT_FOLDER
    #error "QUILLON_SCREENSHOT_FOLDER must name the folder the screenshots are written to"
#endif

namespace
{
// Reads name plus ".png" from the folder fixed at build time; a missing or unreadable file yields
// an invalid image, which the test checks before comparing anything.
juce::Image load (const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (juce::File (QUILLON_SCREENSHOT_FOLDER).getChildFile (name + ".png"));
}

// Scans the area row by row and returns at the first differing pixel, so an empty area always
// counts as unchanged; it expects both images to cover the area, which the test backs by requiring
// both to have the editor's bounds.
bool areaDiffers (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return true;
    return false;
}

class EditorScreenshots : public testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (EditorScreenshots, EachChangedSettingChangesItsControlAndNothingElse)
{
    const juce::String format (GetParam());
    // Each format needs a pair of pictures, for example VST3-default.png and VST3-changed.png.
    const auto defaults = load (format + "-default");
    const auto changed = load (format + "-changed");
    ASSERT_TRUE (defaults.isValid() && changed.isValid()) << "no screenshots of " << format << " in " << QUILLON_SCREENSHOT_FOLDER;
    // Both pictures must have exactly the editor's bounds from PanelLayout, so each control
    // rectangle from that layout picks out the same pixels in the two images.
    ASSERT_EQ (defaults.getBounds(), PanelLayout::editor);
    ASSERT_EQ (changed.getBounds(), PanelLayout::editor);

    namespace L = PanelLayout;
    const std::pair<const char*, juce::Rectangle<int>> changedControls[] = {
        { "frequency", L::frequencySlider },
        { "voices", L::voicesSlider },
        { "interpolation", L::interpolationButton },
        { "tail", L::tailButton },
        { "waveform", L::waveformButton },
        { "attack", L::attackSlider },
        { "envelope switch", L::envelopeSwitchButton },
        { "destination", L::envelopeDestinationButton },
        { "output", L::outputSlider },
    };
    // The settings behind these controls match in both pictures, so a single differing pixel
    // inside any of these rectangles fails the test.
    const std::pair<const char*, juce::Rectangle<int>> unchangedControls[] = {
        { "menu", L::menuButton },
        { "preset name", L::presetComboBox },
        { "delete", L::deletePresetButton },
        { "bypass", L::bypassButton },
        { "depth", L::depthSlider },
        { "stereo", L::stereoSlider },
        { "release", L::releaseSlider },
    };

    for (const auto& [name, area] : changedControls)
        EXPECT_TRUE (areaDiffers (defaults, changed, area)) << name << " looks the same in both settings";

    for (const auto& [name, area] : unchangedControls)
        EXPECT_FALSE (areaDiffers (defaults, changed, area)) << name << " changed with settings it does not show";
}

// Runs the whole comparison once per format name, each with its own pair of screenshots.
INSTANTIATE_TEST_SUITE_P (BuiltPlugins, EditorScreenshots, testing::Values ("VST3", "LV2", "VST2"));
