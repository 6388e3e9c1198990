#pragma once

#include "tools/assetgen/AssetGenerator.h"

/** Lays every picture out on one sheet for review: each asset under its name, film strips with
    their frames side by side in rows, on a neutral checkerboard that shows transparency.
*/
class ContactSheet
{
public:
    explicit ContactSheet (juce::Typeface::Ptr typefaceToUse);

    /** The sheet: two previews of the whole editor, then every asset under its name. */
    juce::Image render (const std::vector<GeneratedAsset>& assets) const;

    /** The editor as the user sees it: the background with every control at its place, each knob
        at the given proportion (0 to 1) and every toggle and selector in its first (alternate
        false) or second state.
    */
    static juce::Image composeEditor (const std::vector<GeneratedAsset>& assets, float proportion, bool alternate);

private:
    juce::Typeface::Ptr typeface;
};
