#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing primitives shared by every asset family, so that all pictures use the same strokes,
    lights and lettering.
*/
namespace Drawing
{
/** A transparent ARGB image of the given size in pixels. */
juce::Image makeImage (int widthPx, int heightPx);

/** Writes text into area with the given font, squeezing it horizontally (never below 80 %)
    rather than cutting it when it is too wide.
*/
void text (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
           juce::Colour colour, juce::Justification justification = juce::Justification::centred);

/** Same as text, rotated a quarter turn anticlockwise about the centre of area (reads bottom to top). */
void verticalText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                   juce::Colour colour);

/** A round indicator light: a dark lens when off, an accent lens with a soft halo when on. */
void led (juce::Graphics& g, juce::Point<float> centre, float radiusPx, bool on);

/** A small downward chevron centred in area, marking a control that opens a menu. */
void chevronDown (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

/** A recessed field: a dark rounded rectangle with a thin edge, the look of displays and switches. */
void well (juce::Graphics& g, juce::Rectangle<float> area, float cornerPx);

/** A raised key: a rounded rectangle lit from above; lit keys glow in the accent colour. */
void key (juce::Graphics& g, juce::Rectangle<float> area, float cornerPx, bool lit);

/** Angle in radians (0 at twelve o'clock, clockwise) of a rotary control at proportion 0 to 1,
    sweeping 270 degrees from seven to five o'clock.
*/
float rotaryAngle (float proportion);

/** The point at radiusPx from centre in the direction angleRadians (0 up, clockwise). */
juce::Point<float> polar (juce::Point<float> centre, float radiusPx, float angleRadians);
} // namespace Drawing
