#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One picture as the program embeds it: its resource name and, for film strips, how many
    frames of equal height it stacks top to bottom (1 for a single picture).
*/
struct GeneratedAsset
{
    juce::String name;
    juce::Image image;
    int frames = 1;
};

/** Draws the editor's 37 pictures from scratch: the panel background, the header buttons, the
    knob and switch film strips, the meter strip, the switch and selector faces, the About
    product picture and the two menu padlocks.

    Every text is set in the given typeface (the font the program embeds), so the pictures do not
    depend on the fonts installed where they are generated. Drawing is deterministic: the same
    typeface always gives the same pixels.
*/
class AssetGenerator
{
public:
    explicit AssetGenerator (juce::Typeface::Ptr typefaceToUse);

    /** Every picture, each at its exact pixel size and frame layout. */
    std::vector<GeneratedAsset> drawAll() const;

private:
    juce::Font font (float heightPx, float kerning = 0.0f) const;

    void addHeaderPictures (std::vector<GeneratedAsset>& assets) const;
    void addKnobStrips (std::vector<GeneratedAsset>& assets) const;
    void addVoicesStrip (std::vector<GeneratedAsset>& assets) const;
    void addMeterStrip (std::vector<GeneratedAsset>& assets) const;
    void addWaveformFaces (std::vector<GeneratedAsset>& assets) const;
    void addToggles (std::vector<GeneratedAsset>& assets) const;
    void addDestinationFaces (std::vector<GeneratedAsset>& assets) const;
    void addAboutProduct (std::vector<GeneratedAsset>& assets) const;
    void addLockIcons (std::vector<GeneratedAsset>& assets) const;

    juce::Typeface::Ptr typeface;
};
