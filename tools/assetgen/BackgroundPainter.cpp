/*
 * Paints the editor's background picture at the size of PanelLayout::editor by running seven
 * painting steps, in a fixed order, on one image. Each step draws over the ones before it: the
 * body gradient and grain, then the panel shapes, the header strip, the panel titles and emblem,
 * the knob sockets, the meter ticks and finally the control captions. All text goes through
 * font(), so every caption uses the one typeface given to the constructor. Control positions come
 * from PanelLayout, so the captions and sockets follow any change to the editor layout.
 */
#include "tools/assetgen/BackgroundPainter.h"

#include "editor/PanelLayout.h"
#include "tools/assetgen/Drawing.h"
#include "tools/assetgen/Palette.h"

namespace
{
// The vertical extent shared by all four panels; the title boxes derive from it, e.g. top 40 + 8 =
// 48 and height 252 - 40 - 16 = 196.
const float panelTop = 40.0f;
const float panelBottom = 252.0f;
const float panelCorner = 8.0f;

// Joins the corners in the given order into one closed outline, then rounds every corner by
// panelCorner, including the inner corners of the stepped envelope and master shapes.
juce::Path roundedPolygon (std::initializer_list<juce::Point<float>> corners)
{
    juce::Path outline;
    bool first = true;
    for (const auto& corner : corners)
    {
        if (first)
            outline.startNewSubPath (corner);
        else
            outline.lineTo (corner);
        first = false;
    }
    outline.closeSubPath();
    return outline.createPathWithRoundedCorners (panelCorner);
}

/** The four panels. The envelope panel reaches under its on/off switch at the bottom right, and
    the master panel steps back there, so the switch sits inside the section it belongs to.
*/
std::vector<juce::Path> panelOutlines()
{
    const auto t = panelTop;
    const auto b = panelBottom;
    // Neighbouring panels keep an 8 px gap (368 to 376, 528 to 536), and so do the interlocking
    // steps: the envelope foot ends at x 698 and the master notch starts at x 706, while above y
    // 192 the envelope ends at 651 and the master starts at 659.
    return {
        roundedPolygon ({ { 10, t }, { 368, t }, { 368, b }, { 10, b } }),
        roundedPolygon ({ { 376, t }, { 528, t }, { 528, b }, { 376, b } }),
        roundedPolygon ({ { 536, t }, { 651, t }, { 651, 200 }, { 698, 200 }, { 698, b }, { 536, b } }),
        roundedPolygon ({ { 659, t }, { 890, t }, { 890, b }, { 706, b }, { 706, 192 }, { 659, 192 } }),
    };
}

/** A caption's box: a strip of the given height centred on the control horizontally, either just
    below it (gap > 0) or just above it (gap < 0).
*/
juce::Rectangle<float> besideControl (juce::Rectangle<int> control, float gapPx, float heightPx, float extraWidthPx = 0.0f)
{
    const auto c = control.toFloat();
    // Example: a control at y 100 with height 50 gives y = 152 for gap 2, and y = 100 - 3 - 12 =
    // 85 for gap -3, so the strip's bottom sits 3 px above the control. Extra width is split
    // equally between both sides, which keeps the strip centred.
    const auto y = gapPx >= 0.0f ? c.getBottom() + gapPx : c.getY() + gapPx - heightPx;
    return { c.getX() - extraWidthPx * 0.5f, y, c.getWidth() + extraWidthPx, heightPx };
}
} // namespace

BackgroundPainter::BackgroundPainter (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

juce::Font BackgroundPainter::font (float heightPx, float kerning) const
{
    // Kerning is applied as JUCE's extra kerning factor, a proportion of the font height rather
    // than pixels.
    return juce::Font (typeface).withHeight (heightPx).withExtraKerningFactor (kerning);
}

juce::Image BackgroundPainter::paint() const
{
    // The order of these calls is the stacking order; moving a step earlier lets the steps after
    // it paint over it.
    auto image = Drawing::makeImage (PanelLayout::editor.getWidth(), PanelLayout::editor.getHeight());
    juce::Graphics g (image);
    paintBody (g);
    paintPanels (g);
    paintHeader (g);
    paintPanelTitles (g);
    paintControlBeds (g);
    paintMeterScale (g);
    paintCaptions (g);
    return image;
}

void BackgroundPainter::paintBody (juce::Graphics& g) const
{
    const auto bounds = PanelLayout::editor.toFloat();
    g.setGradientFill (juce::ColourGradient (Palette::bodyTop, 0.0f, 0.0f, Palette::bodyBottom, 0.0f, bounds.getBottom(), false));
    g.fillRect (bounds);

    // A faint brushed grain, so large areas do not look flat; fixed seed keeps it reproducible.
    juce::Random grain (0x51u);
    // Every second pixel row gets a white line whose alpha lies between 0.006 and 0.016. The fixed
    // seed yields the same sequence on each run, so the output image is identical every time.
    for (int line = 0; line < (int) bounds.getHeight(); line += 2)
    {
        g.setColour (juce::Colours::white.withAlpha (0.006f + 0.01f * grain.nextFloat()));
        g.drawHorizontalLine (line, 0.0f, bounds.getWidth());
    }
}

void BackgroundPainter::paintHeader (juce::Graphics& g) const
{
    const auto header = PanelLayout::editor.toFloat().withHeight ((float) PanelLayout::headerHeight);
    g.setGradientFill (juce::ColourGradient (Palette::headerTop, 0.0f, 0.0f, Palette::headerBottom, 0.0f, header.getBottom(), false));
    g.fillRect (header);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark line on the row just below the header, with an accent line on the row above it, gives
    // the header a lit lower edge.
    g.drawHorizontalLine ((int) header.getBottom(), 0.0f, header.getWidth());
    g.setColour (Palette::accent.withAlpha (0.35f));
    g.drawHorizontalLine ((int) header.getBottom() - 1, 0.0f, header.getWidth());

    // Product name over the (invisible) menu button, with a small wave and a chevron saying it opens a menu.
    const auto menu = PanelLayout::menuButton.toFloat();
    juce::Path wave;
    // Takes 25 points over one full sine period, 11 px wide with an amplitude of 3.5 px, starting
    // 1 px inside the button. The minus sign is needed because screen y grows downward, so the
    // wave rises first.
    for (int i = 0; i <= 24; ++i)
    {
        const auto t = (float) i / 24.0f;
        const juce::Point<float> p (menu.getX() + 1.0f + 11.0f * t, menu.getCentreY() - 3.5f * std::sin (t * juce::MathConstants<float>::twoPi));
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    g.setColour (Palette::accent);
    g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The text box skips the 16 px on the left used by the wave and 9 px on the right where the 8
    // px wide chevron sits.
    Drawing::text (g, "Quillon", menu.withTrimmedLeft (16.0f).withTrimmedRight (9.0f), font (16.0f), Palette::brightText, juce::Justification::centredLeft);
    Drawing::chevronDown (g, menu.withLeft (menu.getRight() - 8.0f).reduced (0.0f, 6.0f), Palette::caption);

    Drawing::text (g, "STEREO CHORUS", { 96.0f, 6.0f, 110.0f, 20.0f }, font (9.0f, 0.22f), Palette::captionDim, juce::Justification::centredLeft);

    // Preset field: the box itself is transparent, the text is drawn by the editor over this well.
    const auto presetField = PanelLayout::presetComboBox.toFloat().expanded (1.0f, 2.0f);
    Drawing::well (g, presetField, 4.0f);
    Drawing::text (g, "PRESET", { 270.0f, 6.0f, 58.0f, 20.0f }, font (8.5f, 0.2f), Palette::captionDim, juce::Justification::centredRight);

    Drawing::text (g, "LUMOTEK", { 760.0f, 6.0f, 96.0f, 20.0f }, font (10.0f, 0.35f), Palette::captionDim, juce::Justification::centredRight);
}

void BackgroundPainter::paintPanels (juce::Graphics& g) const
{
    for (const auto& outline : panelOutlines())
    {
        const auto area = outline.getBounds();
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // Paints the same outline, shifted 1.5 px down in black, before the fill; only a thin
        // shadow then shows below each panel.
        g.fillPath (outline, juce::AffineTransform::translation (0.0f, 1.5f));
        g.setGradientFill (juce::ColourGradient (Palette::panelTop, 0.0f, area.getY(), Palette::panelBottom, 0.0f, area.getBottom(), false));
        g.fillPath (outline);
        g.setColour (Palette::panelEdge);
        g.strokePath (outline, juce::PathStrokeType (1.0f));

        // The clip limits the highlight line to the outline, so it stops short of the rounded top
        // corners. The saved state restores the clip at the end of each loop pass, so the next
        // panel is not clipped by this one.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        g.setColour (Palette::panelHighlight);
        g.drawHorizontalLine ((int) area.getY() + 1, area.getX(), area.getRight());
    }
}

void BackgroundPainter::paintPanelTitles (juce::Graphics& g) const
{
    const auto titleFont = font (9.5f, 0.3f);
    Drawing::verticalText (g, "CHORUS", { 14.0f, panelTop + 8.0f, 16.0f, panelBottom - panelTop - 16.0f }, titleFont, Palette::title);
    Drawing::verticalText (g, "LFO", { 379.0f, panelTop + 8.0f, 14.0f, panelBottom - panelTop - 16.0f }, titleFont, Palette::title);
    Drawing::verticalText (g, "ENVELOPE", { 538.0f, panelTop + 8.0f, 14.0f, panelBottom - panelTop - 16.0f }, titleFont, Palette::title);
    Drawing::verticalText (g, "MASTER", { 870.0f, panelTop + 8.0f, 16.0f, panelBottom - panelTop - 16.0f }, titleFont, Palette::title);

    // Below the waveform display, the chorus emblem: a wave and its detuned copies, engraved faintly.
    const juce::Rectangle<float> emblem (404.0f, 186.0f, 94.0f, 44.0f);
    for (int voice = 0; voice < 3; ++voice)
    {
        juce::Path wave;
        for (int i = 0; i <= 90; ++i)
        {
            const auto t = (float) i / 90.0f;
            // The three voices run 1.5, 1.72 and 1.94 cycles. The sin(pi t) envelope brings each
            // one to the centre line at both ends, and the peak swing is 0.42 x 44, about 18.5 px.
            // Voice 0 is drawn in accent colour and is stronger than the two copies.
            const auto cycles = 1.5f + 0.22f * (float) voice;
            const auto envelope = std::sin (t * juce::MathConstants<float>::pi);
            const auto y = envelope * std::sin (t * cycles * juce::MathConstants<float>::twoPi);
            const juce::Point<float> p (emblem.getX() + emblem.getWidth() * t, emblem.getCentreY() - y * emblem.getHeight() * 0.42f);
            if (i == 0)
                wave.startNewSubPath (p);
            else
                wave.lineTo (p);
        }
        g.setColour ((voice == 0 ? Palette::accent : Palette::caption).withAlpha (voice == 0 ? 0.22f : 0.1f));
        g.strokePath (wave, juce::PathStrokeType (voice == 0 ? 1.6f : 1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Thin rules between the groups inside the chorus panel: knobs above, switches below.
    g.setColour (Palette::panelEdge.withAlpha (0.7f));
    // A single horizontal line at y 148 across the chorus panel, from x 44 to x 362.
    g.drawHorizontalLine (148, 44.0f, 362.0f);
}

void BackgroundPainter::paintControlBeds (juce::Graphics& g) const
{
    // A soft dark socket under each knob, so the knobs sit in the panel rather than on it.
    for (const auto& knob : { PanelLayout::frequencySlider, PanelLayout::depthSlider, PanelLayout::stereoSlider,
                              PanelLayout::attackSlider, PanelLayout::releaseSlider, PanelLayout::outputSlider })
    {
        const auto area = knob.toFloat();
        // The radius is half the knob's shorter side plus 1 px, e.g. 25 px for a 48 x 48 knob. The
        // radial gradient fades from 35% black at the centre to transparent at that radius.
        const auto radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f + 1.0f;
        const auto centre = area.getCentre();
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), centre.x, centre.y,
                                                 juce::Colours::transparentBlack, centre.x + radius, centre.y, true));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    }
}

void BackgroundPainter::paintMeterScale (juce::Graphics& g) const
{
    // One tick per meter segment, longer every fourth, beside the right column.
    const auto meter = PanelLayout::outputMeter.toFloat().reduced (8.0f, 1.0f).reduced (5.0f, 6.0f);
    const int segments = 13;
    const auto pitch = meter.getHeight() / (float) segments;
    const auto x = PanelLayout::outputMeter.toFloat().getRight() + 2.0f;

    for (int segment = 0; segment < segments; ++segment)
    {
        const auto y = meter.getBottom() - pitch * ((float) segment + 0.5f);
        // With 13 segments the long ticks land on segments 0, 4, 8 and 12; the last segment is 12,
        // which is also a multiple of 4.
        const bool major = segment % 4 == 0 || segment == segments - 1;
        g.setColour (major ? Palette::caption.withAlpha (0.7f) : Palette::captionDim.withAlpha (0.6f));
        g.drawLine (x, y, x + (major ? 9.0f : 5.0f), y, 1.0f);
    }
}

void BackgroundPainter::paintCaptions (juce::Graphics& g) const
{
    const auto caption = font (9.5f, 0.14f);
    const auto colour = Palette::caption;

    // A positive gap places the caption below the control and a negative gap places it above. The
    // extra width lets words longer than the control, such as FREQUENCY, fit without being cut
    // off.
    const std::pair<juce::Rectangle<float>, const char*> captions[] = {
        { besideControl (PanelLayout::frequencySlider, 2.0f, 12.0f, 14.0f), "FREQUENCY" },
        { besideControl (PanelLayout::depthSlider, 2.0f, 12.0f), "DEPTH" },
        { besideControl (PanelLayout::stereoSlider, 2.0f, 12.0f), "STEREO" },
        { besideControl (PanelLayout::voicesSlider, -3.0f, 12.0f), "VOICES" },
        { besideControl (PanelLayout::interpolationButton, -4.0f, 12.0f, 6.0f), "INTERPOLATION" },
        { besideControl (PanelLayout::tailButton, -3.0f, 12.0f), "TAIL" },
        { besideControl (PanelLayout::waveformButton, -6.0f, 12.0f), "WAVEFORM" },
        { besideControl (PanelLayout::attackSlider, 1.0f, 12.0f, 10.0f), "ATTACK" },
        { besideControl (PanelLayout::releaseSlider, 0.0f, 12.0f, 10.0f), "RELEASE" },
        { besideControl (PanelLayout::envelopeDestinationButton, -2.0f, 12.0f, 4.0f), "DESTINATION" },
        { besideControl (PanelLayout::envelopeSwitchButton, -2.0f, 12.0f, 8.0f), "ACTIVE" },
        { besideControl (PanelLayout::outputSlider, 2.0f, 12.0f), "OUTPUT" },
        { besideControl (PanelLayout::outputMeter, 3.0f, 12.0f, 10.0f), "LEVEL" },
    };

    for (const auto& [area, text] : captions)
        Drawing::text (g, text, area, caption, colour);
}
