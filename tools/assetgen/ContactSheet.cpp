/*
 * Builds one review image from the generated pictures. At the top are two complete editor
 * previews, composed by placing knob frames, switch frames and button pictures onto the background
 * at their PanelLayout positions. Below them, every asset gets a caption with its name, size and
 * frame count, followed by all of its frames laid over a checkerboard. render first computes a
 * block for each asset in rows that wrap at the sheet width, then sizes the sheet to fit and
 * paints everything.
 */
#include "tools/assetgen/ContactSheet.h"

#include "editor/PanelLayout.h"

namespace
{
const int sheetWidthPx = 1460;
const int marginPx = 16;
const int captionHeightPx = 18;
const int framesPerRow = 13;

juce::Point<int> stripGridSize (const GeneratedAsset& asset)
{
    // Wraps frames at 13 per row with a 2 px gap. Example: 65 frames that are 40 px wide give 13
    // columns and (65 + 12) / 13 = 5 rows, so the grid is 546 px wide.
    const auto columns = juce::jmin (asset.frames, framesPerRow);
    const auto rows = (asset.frames + framesPerRow - 1) / framesPerRow;
    // Frame height is found by integer division, so any leftover pixel rows at the bottom of a
    // strip are ignored.
    const auto frameHeight = asset.image.getHeight() / asset.frames;
    return { columns * (asset.image.getWidth() + 2), rows * (frameHeight + 2) };
}

const GeneratedAsset& find (const std::vector<GeneratedAsset>& assets, const juce::String& name)
{
    // A linear search by exact name. A missing name asserts in debug builds and falls back to the
    // first asset so composing can carry on, which requires the list to be non-empty.
    for (const auto& asset : assets)
        if (asset.name == name)
            return asset;

    jassertfalse;
    return assets.front();
}

/** Draws frame k of a strip (or the picture itself) with its top left at position. */
void placeFrame (juce::Graphics& g, const GeneratedAsset& asset, juce::Point<int> position, int k)
{
    // The source is the k-th band of the strip, copied at the same size, so no scaling happens.
    const auto frameHeight = asset.image.getHeight() / asset.frames;
    g.drawImage (asset.image, position.x, position.y, asset.image.getWidth(), frameHeight, 0, k * frameHeight,
                 asset.image.getWidth(), frameHeight);
}

} // namespace

juce::Image ContactSheet::composeEditor (const std::vector<GeneratedAsset>& assets, float proportion, bool alternate)
{
    // JUCE images share their pixels, so the background is copied first; otherwise the previews
    // would paint into the generated background asset itself.
    auto editor = find (assets, "backgroundImage").image.createCopy();
    juce::Graphics g (editor);
    // The proportion picks a knob frame, e.g. 0.2 gives frame 13 and 0.75 gives frame 48.
    const auto knobFrame = juce::roundToInt (proportion * 64.0f);

    const std::pair<const char*, juce::Rectangle<int>> knobs[] = {
        { "frequencyKnobStrip", PanelLayout::frequencySlider },
        { "depthKnobStrip", PanelLayout::depthSlider },
        { "stereoKnobStrip", PanelLayout::stereoSlider },
        { "attackKnobStrip", PanelLayout::attackSlider },
        { "releaseKnobStrip", PanelLayout::releaseSlider },
        { "outputKnobStrip", PanelLayout::outputSlider },
    };
    for (const auto& [name, bounds] : knobs)
        placeFrame (g, find (assets, name), bounds.getPosition(), knobFrame);

    placeFrame (g, find (assets, "voicesSwitchStrip"), PanelLayout::voicesSlider.getPosition(), alternate ? 2 : 0);
    placeFrame (g, find (assets, "meterStrip"), PanelLayout::outputMeter.getPosition(), alternate ? 13 : 8);

    // Builds names such as bypassDownImage or tailNormalImage, so the second preview shows every
    // button in its pressed state.
    const juce::String state = alternate ? "Down" : "Normal";
    const std::pair<juce::String, juce::Rectangle<int>> pictures[] = {
        { "previousPreset" + state + "Image", PanelLayout::previousPresetButton },
        { "nextPreset" + state + "Image", PanelLayout::nextPresetButton },
        { "savePreset" + state + "Image", PanelLayout::savePresetButton },
        { "deletePreset" + state + "Image", PanelLayout::deletePresetButton },
        { "bypass" + state + "Image", PanelLayout::bypassButton },
        { "interpolation" + state + "Image", PanelLayout::interpolationButton },
        { "tail" + state + "Image", PanelLayout::tailButton },
        { "envelope" + state + "Image", PanelLayout::envelopeSwitchButton },
        { alternate ? "waveformSineImage" : "waveformSawImage", PanelLayout::waveformButton },
        { alternate ? "destinationDepthImage" : "destinationFrequencyImage", PanelLayout::envelopeDestinationButton },
    };
    for (const auto& [name, bounds] : pictures)
        placeFrame (g, find (assets, name), bounds.getPosition(), 0);

    // Draws a sample preset name in the well where the running editor shows the current preset.
    g.setColour (juce::Colour (0xffa2baca));
    g.setFont (12.0f);
    g.drawText ("Factory Init", PanelLayout::presetComboBox.reduced (3, 0), juce::Justification::centredLeft, false);
    return editor;
}

namespace
{
void paintCheckerboard (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.fillCheckerBoard (area.toFloat(), 8.0f, 8.0f, juce::Colour (0xff3a3a3a), juce::Colour (0xff444444));
}
} // namespace

ContactSheet::ContactSheet (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

juce::Image ContactSheet::render (const std::vector<GeneratedAsset>& assets) const
{
    // First pass places every block in rows that wrap at the sheet width; the second paints them.
    const juce::Image previews[] = { composeEditor (assets, 0.2f, false), composeEditor (assets, 0.75f, true) };

    std::vector<juce::Rectangle<int>> blocks;
    // Asset blocks start below both previews, each of which takes its own height plus one margin.
    int x = marginPx, y = marginPx + 2 * (previews[0].getHeight() + marginPx), rowHeight = 0;
    for (const auto& asset : assets)
    {
        const auto size = stripGridSize (asset);
        // Each block is at least 250 px wide so the caption text has room.
        const auto width = juce::jmax (size.x, 250);
        // A block that would cross the right margin moves to a new row, unless it is the first
        // block in its row; an over-wide block is therefore still placed and simply overhangs the
        // margin.
        if (x + width > sheetWidthPx - marginPx && x > marginPx)
        {
            x = marginPx;
            y += rowHeight + marginPx;
            rowHeight = 0;
        }
        blocks.emplace_back (x, y, width, size.y + captionHeightPx);
        x += width + marginPx;
        rowHeight = juce::jmax (rowHeight, size.y + captionHeightPx);
    }

    // The last row is still open when the loop ends, so its height is added here to size the
    // sheet.
    juce::Image sheet (juce::Image::ARGB, sheetWidthPx, y + rowHeight + marginPx, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2b2b2b));
    g.setFont (juce::Font (typeface).withHeight (12.0f));

    for (int i = 0; i < 2; ++i)
        g.drawImageAt (previews[i], marginPx, marginPx + i * (previews[i].getHeight() + marginPx));

    for (size_t i = 0; i < assets.size(); ++i)
    {
        const auto& asset = assets[i];
        const auto block = blocks[i];
        const auto frameWidth = asset.image.getWidth();
        const auto frameHeight = asset.image.getHeight() / asset.frames;

        g.setColour (juce::Colours::white);
        g.drawText (asset.name + "  " + juce::String (frameWidth) + "x" + juce::String (asset.image.getHeight())
                        + (asset.frames > 1 ? "  (" + juce::String (asset.frames) + " frames)" : juce::String()),
                    block.withHeight (captionHeightPx), juce::Justification::centredLeft, true);

        for (int k = 0; k < asset.frames; ++k)
        {
            // Uses the same 13-per-row wrap and 2 px gap as stripGridSize, so the frames fill
            // exactly the area reserved for the block.
            const juce::Point<int> cell (block.getX() + (k % framesPerRow) * (frameWidth + 2),
                                         block.getY() + captionHeightPx + (k / framesPerRow) * (frameHeight + 2));
            // The checkerboard under each frame makes transparent pixels visible.
            paintCheckerboard (g, { cell.x, cell.y, frameWidth, frameHeight });
            g.drawImage (asset.image, cell.x, cell.y, frameWidth, frameHeight, 0, k * frameHeight, frameWidth, frameHeight);
        }
    }

    return sheet;
}
