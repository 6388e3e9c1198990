#pragma once

#include <juce_graphics/juce_graphics.h>

/** Paints the 900 x 257 editor surface: the header strip with the product name, the preset field
    and the maker's name, four panels (chorus, LFO, envelope follower, master) and the caption of
    every control, each placed at the control the editor lays over it.

    The editor draws no text of its own, so every caption the user reads lives in this picture.
*/
class BackgroundPainter
{
public:
    explicit BackgroundPainter (juce::Typeface::Ptr typefaceToUse);

    juce::Image paint() const;

private:
    juce::Font font (float heightPx, float kerning = 0.0f) const;

    void paintBody (juce::Graphics& g) const;
    void paintHeader (juce::Graphics& g) const;
    void paintPanels (juce::Graphics& g) const;
    void paintPanelTitles (juce::Graphics& g) const;
    void paintCaptions (juce::Graphics& g) const;
    void paintControlBeds (juce::Graphics& g) const;
    void paintMeterScale (juce::Graphics& g) const;

    juce::Typeface::Ptr typeface;
};
