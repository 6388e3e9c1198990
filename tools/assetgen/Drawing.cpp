/*
 * Paints shared primitives straight into a caller's Graphics context, keeping no state between
 * calls and taking every colour from Palette. The text helpers fit one line into a box. led, well
 * and key build their look from gradients plus a thin outline. rotaryAngle and polar combine as
 * polar (centre, r, rotaryAngle (p)) to place a point on a knob's sweep.
 */
#include "tools/assetgen/Drawing.h"

#include "tools/assetgen/Palette.h"

namespace Drawing
{
juce::Image makeImage (int widthPx, int heightPx)
{
    // The last argument clears the pixels, so whatever a picture leaves unpainted stays fully
    // transparent.
    return juce::Image (juce::Image::ARGB, widthPx, heightPx, true);
}

void text (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
           juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    // One line only; text wider than the box is squeezed down to 80 % of its width, and beyond
    // that it is shortened.
    g.drawFittedText (text, area.toNearestInt(), justification, 1, 0.8f);
}

void verticalText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                   juce::Colour colour)
{
    const auto centre = area.getCentre();
    // Width and height swap about the same centre, so after the quarter turn the box covers area
    // again: a 20 x 100 column gives a 100 x 20 box whose text then runs up the column.
    const auto turned = juce::Rectangle<float> (area.getHeight(), area.getWidth()).withCentre (centre);

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    Drawing::text (g, text, turned, font, colour);
}

void led (juce::Graphics& g, juce::Point<float> centre, float radiusPx, bool on)
{
    const auto lens = juce::Rectangle<float> (radiusPx * 2.0f, radiusPx * 2.0f).withCentre (centre);

    if (on)
    {
        // Halo rings go outermost first with the faintest alpha: ring 3 grows the lens by 1.35
        // radii at 0.1, ring 2 by 0.9 at 0.2, ring 1 by 0.45 at 0.3, so the overlaps brighten
        // towards the lens.
        for (int ring = 3; ring >= 1; --ring)
        {
            g.setColour (Palette::accent.withAlpha (0.10f * (float) (4 - ring)));
            g.fillEllipse (lens.expanded ((float) ring * radiusPx * 0.45f));
        }
        g.setGradientFill (juce::ColourGradient (Palette::brightText, centre.x - radiusPx * 0.3f, centre.y - radiusPx * 0.3f,
                                                 Palette::accent, centre.x + radiusPx, centre.y + radiusPx, true));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (Palette::ledOff.brighter (0.3f), centre.x, centre.y - radiusPx,
                                                 Palette::ledOff.darker (0.5f), centre.x, centre.y + radiusPx, false));
    }

    g.fillEllipse (lens);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (lens, 0.8f);
}

void chevronDown (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto centre = area.getCentre();
    // The chevron spans twice halfWidth across and halfWidth down, so this bound keeps it inside
    // area: a 20 x 6 area gives halfWidth 6, a 12 x 6 mark.
    const auto halfWidth = juce::jmin (area.getWidth(), area.getHeight() * 2.0f) * 0.5f;

    juce::Path chevron;
    chevron.startNewSubPath (centre.x - halfWidth, centre.y - halfWidth * 0.5f);
    chevron.lineTo (centre.x, centre.y + halfWidth * 0.5f);
    chevron.lineTo (centre.x + halfWidth, centre.y - halfWidth * 0.5f);

    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void well (juce::Graphics& g, juce::Rectangle<float> area, float cornerPx)
{
    g.setGradientFill (juce::ColourGradient (Palette::well, 0.0f, area.getY(), Palette::well.brighter (0.15f), 0.0f,
                                             area.getBottom(), false));
    g.fillRoundedRectangle (area, cornerPx);
    g.setColour (Palette::wellEdge);
    g.drawRoundedRectangle (area.reduced (0.5f), cornerPx, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // The dark line sits 1.5 px below the top edge and stops short of the rounded corners, shading
    // the rim.
    g.drawLine (area.getX() + cornerPx, area.getY() + 1.5f, area.getRight() - cornerPx, area.getY() + 1.5f, 1.0f);
}

void key (juce::Graphics& g, juce::Rectangle<float> area, float cornerPx, bool lit)
{
    const auto top = lit ? Palette::accentDim.brighter (0.35f) : Palette::knobBodyLight;
    const auto bottom = lit ? Palette::accentDim : Palette::knobBodyDark;

    g.setGradientFill (juce::ColourGradient (top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, cornerPx);
    g.setColour (lit ? Palette::accent.withAlpha (0.8f) : Palette::knobRim.withAlpha (0.7f));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerPx, 1.0f);
}

float rotaryAngle (float proportion)
{
    const auto sweep = juce::MathConstants<float>::pi * 1.5f;
    // The sweep is 270 degrees centred on zero: proportion 0 gives -0.75 pi, 0.5 gives 0 (straight
    // up) and 1 gives +0.75 pi.
    return -sweep * 0.5f + sweep * proportion;
}

juce::Point<float> polar (juce::Point<float> centre, float radiusPx, float angleRadians)
{
    // Screen y grows downward, hence the minus: angle 0 gives a point above centre, pi/2 one to
    // its right.
    return { centre.x + radiusPx * std::sin (angleRadians), centre.y - radiusPx * std::cos (angleRadians) };
}
} // namespace Drawing
