#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fonts for the dialogs, which ask for their typeface by family name ("Arial").

    A family that is not installed would render through the system's fallback face and lose its
    bold style. DialogFont resolves the requested family to one that is installed: the family
    itself if it is there, else a metric-compatible substitute ("Arial" becomes "Liberation Sans",
    same widths, so texts fit their boxes as designed), else the default sans-serif face.
*/
class DialogFont
{
public:
    /** A font of the resolved family for requestedFamily, heightPx tall, with the given
        juce::Font style flags (bold is kept whichever family is chosen).
    */
    static juce::Font create (const juce::String& requestedFamily, float heightPx, int styleFlags);

    /** The family to use for requestedFamily among installedFamilies (names compared without
        regard to case): the requested family, else its metric-compatible substitute, else
        juce::Font::getDefaultSansSerifFontName().
    */
    static juce::String resolveFamily (const juce::String& requestedFamily, const juce::StringArray& installedFamilies);
};
