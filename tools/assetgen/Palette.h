#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the instrument panel: a dark blue-slate body, one teal accent for everything
    that is on or moving, and the blue-grey of the popup menus and preset box for the captions.
*/
namespace Palette
{
inline const juce::Colour bodyTop { 0xff1a252b };
inline const juce::Colour bodyBottom { 0xff10181c };
inline const juce::Colour headerTop { 0xff0e171b };
inline const juce::Colour headerBottom { 0xff0a1114 };
inline const juce::Colour panelTop { 0xff1d2a31 };
inline const juce::Colour panelBottom { 0xff152026 };
inline const juce::Colour panelEdge { 0xff2b3c45 };
inline const juce::Colour panelHighlight { 0x14ffffff };
inline const juce::Colour well { 0xff0a1114 };
inline const juce::Colour wellEdge { 0xff28373f };

inline const juce::Colour caption { 0xffa2baca };
inline const juce::Colour captionDim { 0xff5d717c };
inline const juce::Colour title { 0xff3e8f8c };
inline const juce::Colour brightText { 0xffe4f1f4 };

inline const juce::Colour accent { 0xff45d3c7 };
inline const juce::Colour accentDim { 0xff1b4d4b };
inline const juce::Colour ledOff { 0xff26343b };
inline const juce::Colour amber { 0xffe8b84a };
inline const juce::Colour red { 0xffe2564f };

inline const juce::Colour knobTrack { 0xff0b1215 };
inline const juce::Colour knobBodyLight { 0xff3a4a53 };
inline const juce::Colour knobBodyDark { 0xff162026 };
inline const juce::Colour knobRim { 0xff4a5d67 };
inline const juce::Colour pointer { 0xffeaf6f8 };

inline const juce::Colour aboutBackground { 0xff1e1e1e };
inline const juce::Colour icon { 0xffc8d3da };
} // namespace Palette
