#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor places each control, in editor pixels (x, y, width, height).

    The background picture is drawn around these rectangles: its labels, panels and wells must
    line up with the controls the editor lays over it. Sizes are the controls' final sizes,
    i.e. the sizes of the images drawn for them.
*/
namespace PanelLayout
{
inline const juce::Rectangle<int> editor { 0, 0, 900, 257 };
inline const int headerHeight = 34;

// Header
inline const juce::Rectangle<int> menuButton { 8, 6, 78, 20 };
inline const juce::Rectangle<int> previousPresetButton { 334, 5, 14, 20 };
inline const juce::Rectangle<int> presetComboBox { 351, 7, 197, 18 };
inline const juce::Rectangle<int> nextPresetButton { 554, 5, 14, 20 };
inline const juce::Rectangle<int> savePresetButton { 572, 9, 32, 15 };
inline const juce::Rectangle<int> deletePresetButton { 609, 9, 44, 16 };
inline const juce::Rectangle<int> spareHeaderButton { 739, 9, 38, 39 };
inline const juce::Rectangle<int> bypassButton { 867, 4, 28, 26 };

// Chorus
inline const juce::Rectangle<int> frequencySlider { 69, 51, 70, 67 };
inline const juce::Rectangle<int> depthSlider { 165, 51, 75, 67 };
inline const juce::Rectangle<int> stereoSlider { 269, 51, 72, 67 };
inline const juce::Rectangle<int> voicesSlider { 49, 173, 150, 46 };
// The voices switch's four keys, two to five voices from left to right, each a quarter of this
// area, in the switch's own pixels.
inline const juce::Rectangle<int> voicesKeys { 3, 7, 144, 32 };
inline const juce::Rectangle<int> interpolationButton { 201, 174, 95, 47 };
inline const juce::Rectangle<int> tailButton { 298, 173, 61, 46 };

// LFO
inline const juce::Rectangle<int> waveformButton { 396, 88, 110, 76 };

// Envelope follower
inline const juce::Rectangle<int> attackSlider { 564, 43, 56, 53 };
inline const juce::Rectangle<int> releaseSlider { 563, 133, 56, 52 };
inline const juce::Rectangle<int> envelopeSwitchButton { 633, 219, 57, 34 };
inline const juce::Rectangle<int> envelopeDestinationButton { 553, 229, 77, 17 };

// Master
inline const juce::Rectangle<int> outputSlider { 659, 65, 106, 102 };
inline const juce::Rectangle<int> outputMeter { 779, 65, 54, 137 };
} // namespace PanelLayout
