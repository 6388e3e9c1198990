/*
 * Paints in code every bitmap the editor uses and returns them from drawAll as named
 * GeneratedAsset entries, each with the number of frames its image holds. Single pictures come
 * from drawPicture. Controls with several states come from drawStrip, which stacks equal frames
 * vertically, so the stored frame count is what lets a reader cut a strip back into frames.
 * Two-state buttons come as pairs whose names end in Normal and Down. All text goes through font,
 * which applies size and kerning to the typeface given at construction.
 */
#include "tools/assetgen/AssetGenerator.h"

#include "editor/PanelLayout.h"
#include "tools/assetgen/BackgroundPainter.h"
#include "tools/assetgen/Drawing.h"
#include "tools/assetgen/Palette.h"

#include <functional>

namespace
{
using FramePainter = std::function<void (juce::Graphics&, juce::Rectangle<float> frame, int frameIndex)>;

/** Stacks frames top to bottom: frame k is painted with its origin moved to y = k * frameHeight
    and clipped to its own rectangle, so no frame can bleed into its neighbour.
*/
juce::Image drawStrip (int widthPx, int frameHeightPx, int frames, const FramePainter& paintFrame)
{
    // The strip is frameHeightPx times frames tall: 65 knob frames of 67 px give a 4355 px image.
    auto strip = Drawing::makeImage (widthPx, frameHeightPx * frames);
    juce::Graphics g (strip);

    for (int k = 0; k < frames; ++k)
    {
        // The saved state is restored after each frame. setOrigin moves relative to the current
        // origin and reduceClipRegion can only shrink the clip. Without the restore, frame k would
        // start at the sum of the earlier offsets and later frames would be clipped away.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, k * frameHeightPx);
        g.reduceClipRegion (0, 0, widthPx, frameHeightPx);
        // The painter always sees its frame at 0,0, whatever the frame's place in the strip.
        paintFrame (g, { 0.0f, 0.0f, (float) widthPx, (float) frameHeightPx }, k);
    }

    return strip;
}

// Paints once over the whole image; callers may capture by reference, since paint runs before this
// returns.
juce::Image drawPicture (int widthPx, int heightPx, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& paint)
{
    auto image = Drawing::makeImage (widthPx, heightPx);
    juce::Graphics g (image);
    paint (g, image.getBounds().toFloat());
    return image;
}

//==============================================================================
struct KnobStyle
{
    // arcThicknessPx also sets the glow and tip sizes. arcToBodyGapPx separates the arc's inner
    // edge from the body, and the scale dots, when on, sit in the middle of that gap.
    float arcThicknessPx;
    float arcToBodyGapPx;
    bool withScaleDots;
};

void paintKnob (juce::Graphics& g, juce::Rectangle<float> frame, float proportion, const KnobStyle& style)
{
    const auto centre = frame.getCentre();
    // With thickness 3.5 the glow stroke is 6.5 px wide and reaches 3.25 px from the arc line,
    // which is 1.5 px past the outer radius and still inside the 2.5 px margin.
    const auto outerRadius = juce::jmin (frame.getWidth(), frame.getHeight()) * 0.5f - 2.5f; // room for the arc's glow
    const auto arcRadius = outerRadius - style.arcThicknessPx * 0.5f;
    const auto bodyRadius = arcRadius - style.arcThicknessPx * 0.5f - style.arcToBodyGapPx;
    const auto startAngle = Drawing::rotaryAngle (0.0f);
    const auto valueAngle = Drawing::rotaryAngle (proportion);
    const juce::PathStrokeType arcStroke (style.arcThicknessPx, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, Drawing::rotaryAngle (1.0f), true);
    g.setColour (Palette::knobTrack);
    g.strokePath (track, arcStroke);

    // At proportion 0 no value arc or glow is drawn, leaving only the track.
    if (proportion > 0.0f)
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, valueAngle, true);
        g.setColour (Palette::accent.withAlpha (0.25f));
        g.strokePath (value, juce::PathStrokeType (style.arcThicknessPx + 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (Palette::accent);
        g.strokePath (value, arcStroke);
    }

    if (style.withScaleDots)
    {
        g.setColour (Palette::caption.withAlpha (0.45f));
        // Eleven dots, at proportions 0, 0.1 and so on up to 1.
        for (int dot = 0; dot <= 10; ++dot)
        {
            const auto position = Drawing::polar (centre, bodyRadius + style.arcToBodyGapPx * 0.5f, Drawing::rotaryAngle ((float) dot / 10.0f));
            g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre (position));
        }
    }

    const auto body = juce::Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    // A dark copy shifted 1.5 px down and grown 0.5 px goes under the body as a shadow; the body's
    // gradient runs from light at the top to dark at the bottom.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (body.translated (0.0f, 1.5f).expanded (0.5f));
    g.setGradientFill (juce::ColourGradient (Palette::knobBodyLight, centre.x, body.getY(), Palette::knobBodyDark, centre.x, body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (Palette::knobRim);
    g.drawEllipse (body.reduced (0.5f), 1.0f);

    // The cap's radius is 78% of the body's, and its gradient runs the opposite way to the body's.
    const auto cap = body.reduced (bodyRadius * 0.22f);
    g.setGradientFill (juce::ColourGradient (Palette::knobBodyDark.brighter (0.1f), centre.x, cap.getY(), Palette::knobBodyLight.darker (0.1f), centre.x, cap.getBottom(), false));
    g.fillEllipse (cap);

    // The pointer runs from 38% of the body radius to 2.5 px inside the body's edge and is at
    // least 2 px wide; at body radius 23.5 the width is 2.35.
    const auto pointerWidth = juce::jmax (2.0f, bodyRadius * 0.1f);
    g.setColour (Palette::pointer);
    g.drawLine (juce::Line<float> (Drawing::polar (centre, bodyRadius * 0.38f, valueAngle),
                                   Drawing::polar (centre, bodyRadius - 2.5f, valueAngle)),
                pointerWidth);

    // A bright dot on the arc line marks the value's end, one pixel wider than the arc.
    const auto tip = Drawing::polar (centre, arcRadius, valueAngle);
    g.setColour (Palette::brightText);
    g.fillEllipse (juce::Rectangle<float> (style.arcThicknessPx + 1.0f, style.arcThicknessPx + 1.0f).withCentre (tip));
}

// Frame k shows proportion k / 64, so frame 0 is the minimum, 32 the middle and 64 the maximum.
// addKnobStrips records 65 as the count, which must match frames here.
juce::Image drawKnobStrip (int widthPx, int frameHeightPx, const KnobStyle& style)
{
    const int frames = 65;
    return drawStrip (widthPx, frameHeightPx, frames, [&] (juce::Graphics& g, juce::Rectangle<float> frame, int k) {
        paintKnob (g, frame, (float) k / (float) (frames - 1), style);
    });
}

//==============================================================================
juce::Path waveformPath (const juce::String& shape, juce::Rectangle<float> area)
{
    // Two cycles across the area in 200 steps, 201 points, so each cycle takes 100 points; at i =
    // 200 fmod brings the phase back to 0. Each shape maps phase 0..1 to y in -1..1, and y = 1
    // touches the top of the area.
    const int points = 200;
    const float cycles = 2.0f;
    juce::Path path;

    for (int i = 0; i <= points; ++i)
    {
        // The triangle rises from 0 to 1 by phase 0.25, falls to -1 at 0.75 and returns to 0,
        // meeting at each joint (phase 0.5 gives 2 - 2 = 0). Any other shape name, SAW included,
        // gets a ramp from 0 to 1 over the first half that drops to -1 at phase 0.5 and climbs
        // back to 0. Square edges show as a one-step slope, because the points are joined by
        // lines.
        const auto phase = std::fmod (cycles * (float) i / (float) points, 1.0f);
        float y = 0.0f;

        if (shape == "SINE")
            y = std::sin (phase * juce::MathConstants<float>::twoPi);
        else if (shape == "TRIANGLE")
            y = phase < 0.25f ? phase * 4.0f : (phase < 0.75f ? 2.0f - phase * 4.0f : phase * 4.0f - 4.0f);
        else if (shape == "SQUARE")
            y = phase < 0.5f ? 1.0f : -1.0f;
        else
            y = phase < 0.5f ? phase * 2.0f : phase * 2.0f - 2.0f;

        const auto x = area.getX() + area.getWidth() * (float) i / (float) points;
        // Screen y grows downward, so y is subtracted from the centre.
        const auto point = juce::Point<float> (x, area.getCentreY() - y * area.getHeight() * 0.5f);

        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }

    return path;
}

/** The padlock of the lock menus: body and shackle, the shackle lifted and swung open when open. */
void paintPadlock (juce::Graphics& g, juce::Rectangle<float> area, bool open)
{
    // For a 12 px icon the body spans x 1.5 to 10.5 and y 5.5 to 11.5. The shackle legs stand 1.8
    // px inside the body's sides, at x 3.3 and 8.7, and rise to y 1.
    const auto body = juce::Rectangle<float> (area.getX() + 1.5f, area.getY() + 5.5f, area.getWidth() - 3.0f, area.getHeight() - 6.0f);
    const auto shackleLeft = body.getX() + 1.8f;
    const auto shackleRight = body.getRight() - 1.8f;
    const auto shackleTop = area.getY() + 1.0f;

    // The shackle is one open path: left leg up, two quadratic curves over the top, right leg
    // down. When open, the right leg stops 3 px below the top instead of reaching the body.
    juce::Path shackle;
    shackle.startNewSubPath (shackleLeft, body.getY());
    shackle.lineTo (shackleLeft, shackleTop + 2.2f);
    shackle.quadraticTo (shackleLeft, shackleTop, (shackleLeft + shackleRight) * 0.5f, shackleTop);
    shackle.quadraticTo (shackleRight, shackleTop, shackleRight, shackleTop + 2.2f);
    shackle.lineTo (shackleRight, open ? shackleTop + 3.0f : body.getY());

    // The whole shackle then moves 2.5 px right and 0.5 px up, which puts the right leg at x 11.2,
    // outside the body's right edge.
    if (open)
        shackle.applyTransform (juce::AffineTransform::translation (2.5f, -0.5f));

    g.setColour (Palette::icon);
    g.strokePath (shackle, juce::PathStrokeType (1.4f));
    g.fillRoundedRectangle (body, 1.0f);
    g.setColour (Palette::well);
    // A 1.2 x 2.2 keyhole in the well colour at the body's centre.
    g.fillRect (juce::Rectangle<float> (1.2f, 2.2f).withCentre (body.getCentre()));
}
} // namespace

//==============================================================================
AssetGenerator::AssetGenerator (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

// heightPx sets the font height and kerning is passed as the extra kerning factor; every text in
// this file's assets is set through here.
juce::Font AssetGenerator::font (float heightPx, float kerning) const
{
    return juce::Font (typeface).withHeight (heightPx).withExtraKerningFactor (kerning);
}

// The order of these calls is the order of the returned entries. The background comes from
// BackgroundPainter with the same typeface, and every entry that is not a strip records 1 frame.
std::vector<GeneratedAsset> AssetGenerator::drawAll() const
{
    std::vector<GeneratedAsset> assets;
    assets.push_back ({ "backgroundImage", BackgroundPainter (typeface).paint(), 1 });
    addHeaderPictures (assets);
    addKnobStrips (assets);
    addVoicesStrip (assets);
    addMeterStrip (assets);
    addWaveformFaces (assets);
    addToggles (assets);
    addDestinationFaces (assets);
    addAboutProduct (assets);
    addLockIcons (assets);
    return assets;
}

void AssetGenerator::addHeaderPictures (std::vector<GeneratedAsset>& assets) const
{
    // The menu button is drawn fully transparent by the editor; its picture only gives the
    // click area its size, so it shows the same logotype the background carries beneath it.
    const auto logo = [this] (juce::Graphics& g, juce::Rectangle<float> area) {
        Drawing::text (g, "Quillon", area.withTrimmedLeft (16.0f), font (16.0f), Palette::brightText, juce::Justification::centredLeft);
    };
    assets.push_back ({ "menuButtonImage", drawPicture (78, 20, logo), 1 });

    // Shown by no control; a blank key in the header's style.
    assets.push_back ({ "headerSpareImage", drawPicture (78, 20, [] (juce::Graphics& g, juce::Rectangle<float> a) { Drawing::key (g, a.reduced (0.5f), 4.0f, false); }), 1 });

    // Four arrows result: previousPresetNormalImage, previousPresetDownImage,
    // nextPresetNormalImage and nextPresetDownImage, with the Down ones lit in the accent colour.
    for (const auto* direction : { "previous", "next" })
    {
        const bool previous = juce::String (direction) == "previous";

        for (const bool down : { false, true })
        {
            auto image = drawPicture (14, 20, [&] (juce::Graphics& g, juce::Rectangle<float> area) {
                const auto c = area.getCentre();
                const auto dx = previous ? -2.5f : 2.5f; // tip towards the side the button steps to
                juce::Path arrow;
                // The base stands at c.x - dx and the tip at c.x + dx, so with dx = -2.5 for
                // previous the base is at c.x + 2.5 and the tip points left.
                arrow.addTriangle (c.x - dx, c.y - 5.0f, c.x - dx, c.y + 5.0f, c.x + dx, c.y);
                g.setColour (down ? Palette::accent : Palette::caption.withAlpha (0.75f));
                g.fillPath (arrow);
            });
            assets.push_back ({ juce::String (direction) + "Preset" + (down ? "Down" : "Normal") + "Image", image, 1 });
        }
    }

    // Builds a painter for a small key with a word on it, the text lit when down; SAVE uses 32 x
    // 15 and DELETE 44 x 16.
    const auto wordKey = [this] (const juce::String& word, bool down) {
        return [this, word, down] (juce::Graphics& g, juce::Rectangle<float> area) {
            Drawing::key (g, area.reduced (0.5f), 3.0f, down);
            Drawing::text (g, word, area.translated (0.0f, 0.5f), font (8.5f, 0.08f), down ? Palette::brightText : Palette::caption);
        };
    };
    for (const bool down : { false, true })
        assets.push_back ({ juce::String ("savePreset") + (down ? "Down" : "Normal") + "Image", drawPicture (32, 15, wordKey ("SAVE", down)), 1 });
    for (const bool down : { false, true })
        assets.push_back ({ juce::String ("deletePreset") + (down ? "Down" : "Normal") + "Image", drawPicture (44, 16, wordKey ("DELETE", down)), 1 });

    // Normal: effect bypassed (dark). Down: effect processing (lit power symbol).
    for (const bool on : { false, true })
    {
        auto image = drawPicture (28, 26, [on] (juce::Graphics& g, juce::Rectangle<float> area) {
            const auto c = area.getCentre();
            const auto disc = juce::Rectangle<float> (23.0f, 23.0f).withCentre (c);
            g.setGradientFill (juce::ColourGradient (Palette::knobBodyLight, c.x, disc.getY(), Palette::knobBodyDark, c.x, disc.getBottom(), false));
            g.fillEllipse (disc);
            g.setColour (on ? Palette::accent.withAlpha (0.8f) : Palette::knobRim);
            g.drawEllipse (disc.reduced (0.5f), 1.0f);

            const auto symbol = on ? Palette::accent : Palette::captionDim;
            juce::Path ring;
            // JUCE measures arc angles clockwise from 12 o'clock, so the ring from 0.7 to twoPi -
            // 0.7 leaves a 1.4 rad gap at the top, where the vertical stroke stands.
            ring.addCentredArc (c.x, c.y, 6.0f, 6.0f, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
            // When on, a wider, faint copy of the ring and stroke goes underneath as a glow.
            if (on)
            {
                g.setColour (Palette::accent.withAlpha (0.3f));
                g.strokePath (ring, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                g.drawLine (c.x, c.y - 8.0f, c.x, c.y - 1.0f, 4.0f);
            }
            g.setColour (symbol);
            g.strokePath (ring, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.drawLine (c.x, c.y - 8.0f, c.x, c.y - 1.5f, 1.8f);
        });
        assets.push_back ({ juce::String ("bypass") + (on ? "Down" : "Normal") + "Image", image, 1 });
    }
}

void AssetGenerator::addKnobStrips (std::vector<GeneratedAsset>& assets) const
{
    // Medium, small and large knob proportions; only the large output knob carries scale dots.
    const KnobStyle medium { 3.5f, 4.0f, false };
    const KnobStyle small { 3.0f, 3.5f, false };
    const KnobStyle large { 4.5f, 7.0f, true };

    // Every strip records 65 frames, matching drawKnobStrip.
    assets.push_back ({ "frequencyKnobStrip", drawKnobStrip (70, 67, medium), 65 });
    assets.push_back ({ "depthKnobStrip", drawKnobStrip (75, 67, medium), 65 });
    assets.push_back ({ "stereoKnobStrip", drawKnobStrip (72, 67, medium), 65 });
    assets.push_back ({ "attackKnobStrip", drawKnobStrip (56, 53, small), 65 });
    assets.push_back ({ "releaseKnobStrip", drawKnobStrip (56, 52, small), 65 });
    assets.push_back ({ "outputKnobStrip", drawKnobStrip (106, 102, large), 65 });
}

void AssetGenerator::addVoicesStrip (std::vector<GeneratedAsset>& assets) const
{
    // Frame k selects k + 2 voices: four keys in a recessed bar, the chosen one lit.
    auto strip = drawStrip (150, 46, 4, [this] (juce::Graphics& g, juce::Rectangle<float> frame, int k) {
        const auto bar = frame.reduced (1.0f, 5.0f);
        Drawing::well (g, bar, 6.0f);

        // The keys lie where the editor takes clicks for them.
        const auto keys = PanelLayout::voicesKeys.toFloat() + frame.getPosition();
        // Four equal cells across PanelLayout::voicesKeys; frame.getPosition() is 0,0 here, since
        // drawStrip gives each frame its own origin.
        const auto cellWidth = keys.getWidth() / 4.0f;
        for (int cell = 0; cell < 4; ++cell)
        {
            const auto area = keys.withX (keys.getX() + cellWidth * (float) cell).withWidth (cellWidth);
            const bool chosen = cell == k;

            // Separators sit on the left edge of unchosen cells, skipping cell 0 and the cell
            // right after the chosen one, so no line touches the lit key: for k = 1 only cell 3
            // gets one.
            if (chosen)
                Drawing::key (g, area.reduced (1.0f), 4.5f, true);
            else if (cell > 0 && cell != k + 1)
            {
                g.setColour (Palette::wellEdge);
                g.drawVerticalLine ((int) area.getX(), area.getY() + 6.0f, area.getBottom() - 6.0f);
            }

            // Labels run from 2 to 5, the chosen one larger and bright.
            Drawing::text (g, juce::String (cell + 2), area, font (chosen ? 17.0f : 14.0f), chosen ? Palette::brightText : Palette::captionDim);
        }
    });
    assets.push_back ({ "voicesSwitchStrip", strip, 4 });
}

void AssetGenerator::addMeterStrip (std::vector<GeneratedAsset>& assets) const
{
    // Frame k lights the lowest k of 13 segments in both columns: frame 0 is silence, frame 13 full level.
    const int segments = 13;
    // 14 frames for 13 segments. For the 54 x 137 frame the inner area is 28 x 123, so each column
    // is (28 - 4) / 2 = 12 px wide and the segment pitch is 123 / 13, about 9.46 px.
    auto strip = drawStrip (54, 137, segments + 1, [=] (juce::Graphics& g, juce::Rectangle<float> frame, int k) {
        const auto bezel = frame.reduced (8.0f, 1.0f);
        Drawing::well (g, bezel, 5.0f);

        const auto inner = bezel.reduced (5.0f, 6.0f);
        const auto pitch = inner.getHeight() / (float) segments;
        const auto columnWidth = (inner.getWidth() - 4.0f) * 0.5f;

        for (int segment = 0; segment < segments; ++segment)
        {
            // Segments 0 to 8 use the accent, 9 and 10 amber, 11 and 12 red; segment 0 is the
            // bottom one.
            const auto colour = segment >= 11 ? Palette::red : (segment >= 9 ? Palette::amber : Palette::accent);
            const bool lit = segment < k;
            // Each cell starts 1 px below its slot's top and is pitch - 2 tall, which leaves a 2
            // px gap between segments.
            const auto y = inner.getBottom() - pitch * (float) (segment + 1) + 1.0f;

            for (int column = 0; column < 2; ++column)
            {
                const auto cell = juce::Rectangle<float> (inner.getX() + (float) column * (columnWidth + 4.0f), y, columnWidth, pitch - 2.0f);
                if (lit)
                {
                    g.setColour (colour.withAlpha (0.35f));
                    g.fillRoundedRectangle (cell.expanded (1.0f), 2.0f);
                }
                // Unlit cells keep their colour's hue at low saturation and brightness, so the
                // bands still read when dark; lit cells get a 1 px halo first.
                g.setColour (lit ? colour : colour.withSaturation (0.25f).withBrightness (0.2f));
                g.fillRoundedRectangle (cell, 1.5f);
            }
        }
    });
    assets.push_back ({ "meterStrip", strip, segments + 1 });
}

void AssetGenerator::addWaveformFaces (std::vector<GeneratedAsset>& assets) const
{
    const std::pair<const char*, const char*> faces[] = {
        { "waveformSineImage", "SINE" },
        { "waveformSquareImage", "SQUARE" },
        { "waveformTriangleImage", "TRIANGLE" },
        { "waveformSawImage", "SAW" },
    };

    for (const auto& [name, shape] : faces)
    {
        // shape is copied into a juce::String because waveformPath compares it and Drawing::text
        // prints it; name becomes the asset name.
        auto image = drawPicture (110, 76, [this, shape = juce::String (shape)] (juce::Graphics& g, juce::Rectangle<float> area) {
            const auto screen = area.reduced (1.0f);
            Drawing::well (g, screen, 7.0f);

            // A 34 px plot starts 9 px below the screen's top. The centre line marks zero, and
            // three verticals split the plot into quarters, one per half cycle, since the trace
            // shows two cycles.
            const auto plot = screen.reduced (9.0f, 0.0f).withTrimmedTop (9.0f).withHeight (34.0f);
            g.setColour (Palette::wellEdge.withAlpha (0.6f));
            g.drawHorizontalLine ((int) plot.getCentreY(), plot.getX(), plot.getRight());
            for (int i = 1; i < 4; ++i)
                g.drawVerticalLine ((int) (plot.getX() + plot.getWidth() * (float) i / 4.0f), plot.getY(), plot.getBottom());

            // The trace is inset 3 px vertically so that peaks and glow stay inside the plot; a
            // faint 5 px stroke under a solid 1.8 px one gives the glow.
            const auto trace = waveformPath (shape, plot.reduced (0.0f, 3.0f));
            g.setColour (Palette::accent.withAlpha (0.25f));
            g.strokePath (trace, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (Palette::accent);
            g.strokePath (trace, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // The footer below the plot shows the shape name, with a chevron in its rightmost 20
            // px.
            const auto footer = screen.withTop (plot.getBottom() + 5.0f).withTrimmedBottom (5.0f);
            Drawing::text (g, shape, footer, font (11.0f, 0.12f), Palette::brightText);
            Drawing::chevronDown (g, footer.withLeft (footer.getRight() - 20.0f).reduced (5.0f), Palette::caption);
        });
        assets.push_back ({ name, image, 1 });
    }
}

void AssetGenerator::addToggles (std::vector<GeneratedAsset>& assets) const
{
    // Interpolation: off (normal) is cubic, on (down) is linear; both choices are listed, the
    // active one lit.
    for (const bool linear : { false, true })
    {
        auto image = drawPicture (95, 47, [this, linear] (juce::Graphics& g, juce::Rectangle<float> area) {
            const auto panel = area.reduced (1.0f);
            Drawing::well (g, panel, 6.0f);

            const auto rows = panel.reduced (8.0f, 5.0f);
            // Row 0 is LINEAR and row 1 CUBIC; exactly one is active, so the two images differ
            // only in which LED and label are lit.
            const std::pair<const char*, bool> choices[] = { { "LINEAR", linear }, { "CUBIC", ! linear } };
            for (int row = 0; row < 2; ++row)
            {
                const auto line = rows.withHeight (rows.getHeight() * 0.5f).translated (0.0f, rows.getHeight() * 0.5f * (float) row);
                const bool active = choices[row].second;
                Drawing::led (g, { line.getX() + 5.0f, line.getCentreY() }, 3.5f, active);
                Drawing::text (g, choices[row].first, line.withTrimmedLeft (15.0f), font (10.5f, 0.1f),
                               active ? Palette::brightText : Palette::captionDim, juce::Justification::centredLeft);
            }
        });
        assets.push_back ({ juce::String ("interpolation") + (linear ? "Down" : "Normal") + "Image", image, 1 });
    }

    // Builds a key with an LED and the word ON or OFF. With ledAbove, the LED sits 12 px below the
    // top and the word under it; otherwise the LED sits 12 px in from the left and the word to its
    // right. Either way, the text area skips the 20 px on the LED side.
    const auto lightKey = [this] (bool on, float ledRadius, float textHeight, bool ledAbove) {
        return [=] (juce::Graphics& g, juce::Rectangle<float> area) {
            const auto keyArea = area.reduced (2.0f);
            Drawing::key (g, keyArea, 6.0f, on);

            const auto word = on ? "ON" : "OFF";
            const auto textColour = on ? Palette::brightText : Palette::caption;
            if (ledAbove)
            {
                Drawing::led (g, { keyArea.getCentreX(), keyArea.getY() + 12.0f }, ledRadius, on);
                Drawing::text (g, word, keyArea.withTrimmedTop (20.0f).withTrimmedBottom (3.0f), font (textHeight, 0.1f), textColour);
            }
            else
            {
                Drawing::led (g, { keyArea.getX() + 12.0f, keyArea.getCentreY() }, ledRadius, on);
                Drawing::text (g, word, keyArea.withTrimmedLeft (20.0f).withTrimmedRight (3.0f), font (textHeight, 0.1f), textColour);
            }
        };
    };
    // tail uses the stacked layout, envelope the side-by-side one.
    for (const bool on : { false, true })
        assets.push_back ({ juce::String ("tail") + (on ? "Down" : "Normal") + "Image", drawPicture (61, 46, lightKey (on, 4.0f, 11.0f, true)), 1 });
    for (const bool on : { false, true })
        assets.push_back ({ juce::String ("envelope") + (on ? "Down" : "Normal") + "Image", drawPicture (57, 34, lightKey (on, 3.5f, 10.5f, false)), 1 });
}

void AssetGenerator::addDestinationFaces (std::vector<GeneratedAsset>& assets) const
{
    // A recessed field with its word at the left and a chevron in the right 13 px; the text area
    // stops 14 px from the right, so the word stays clear of the chevron.
    const auto field = [this] (const juce::String& word) {
        return [this, word] (juce::Graphics& g, juce::Rectangle<float> area) {
            Drawing::well (g, area, 3.0f);
            Drawing::text (g, word, area.withTrimmedLeft (5.0f).withTrimmedRight (14.0f), font (9.5f, 0.08f), Palette::brightText,
                           juce::Justification::centredLeft);
            Drawing::chevronDown (g, area.withLeft (area.getRight() - 13.0f).reduced (3.0f, 5.0f), Palette::caption);
        };
    };
    assets.push_back ({ "destinationFrequencyImage", drawPicture (77, 17, field ("FREQUENCY")), 1 });
    assets.push_back ({ "destinationDepthImage", drawPicture (77, 17, field ("DEPTH")), 1 });

    // Shown by no control: the same field with no choice in it.
    assets.push_back ({ "destinationSpareImage", drawPicture (77, 17, field ({})), 1 });
}

void AssetGenerator::addAboutProduct (std::vector<GeneratedAsset>& assets) const
{
    auto image = drawPicture (109, 77, [this] (juce::Graphics& g, juce::Rectangle<float> area) {
        g.fillAll (Palette::aboutBackground);

        const auto tile = area.reduced (2.0f);
        g.setGradientFill (juce::ColourGradient (Palette::panelTop, 0.0f, tile.getY(), Palette::bodyBottom, 0.0f, tile.getBottom(), false));
        g.fillRoundedRectangle (tile, 9.0f);
        g.setColour (Palette::panelEdge);
        g.drawRoundedRectangle (tile.reduced (0.5f), 9.0f, 1.0f);

        // Two detuned waves, the picture of a chorus.
        const auto waves = tile.reduced (10.0f, 0.0f).withTrimmedTop (9.0f).withHeight (22.0f);
        // Voice 0 spans two cycles, voice 1 spans 2.35 cycles shifted by a tenth of a cycle, both
        // at 40% of the band's height over 81 points. The first is drawn in the accent, the second
        // fainter and thinner.
        for (int voice = 0; voice < 2; ++voice)
        {
            juce::Path wave;
            for (int i = 0; i <= 80; ++i)
            {
                const auto t = (float) i / 80.0f;
                const auto y = std::sin ((t * (voice == 0 ? 2.0f : 2.35f) + 0.1f * (float) voice) * juce::MathConstants<float>::twoPi);
                const juce::Point<float> p (waves.getX() + waves.getWidth() * t, waves.getCentreY() - y * waves.getHeight() * 0.4f);
                if (i == 0)
                    wave.startNewSubPath (p);
                else
                    wave.lineTo (p);
            }
            g.setColour (voice == 0 ? Palette::accent : Palette::caption.withAlpha (0.6f));
            g.strokePath (wave, juce::PathStrokeType (voice == 0 ? 2.0f : 1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // The name and caption sit 32 and 54 px below the tile's top, under the waves' band from 9
        // to 31 px.
        Drawing::text (g, "Quillon", tile.withTrimmedTop (32.0f).withHeight (22.0f), font (21.0f), Palette::brightText);
        Drawing::text (g, "STEREO CHORUS", tile.withTrimmedTop (54.0f).withHeight (11.0f), font (7.5f, 0.25f), Palette::caption);
    });
    assets.push_back ({ "aboutProductImage", image, 1 });
}

void AssetGenerator::addLockIcons (std::vector<GeneratedAsset>& assets) const
{
    // The unlock items show the closed padlock (what they undo), the lock items the open one.
    assets.push_back ({ "unlockRandomIcon", drawPicture (12, 12, [] (juce::Graphics& g, juce::Rectangle<float> a) { paintPadlock (g, a, false); }), 1 });
    // Both icons are 12 x 12; paintPadlock places its parts by fixed pixel offsets from the area's
    // edges, as traced above for this size.
    assets.push_back ({ "lockRandomIcon", drawPicture (12, 12, [] (juce::Graphics& g, juce::Rectangle<float> a) { paintPadlock (g, a, true); }), 1 });
}
