#pragma once

#include <juce_core/juce_core.h>

/** The maker's web site, on the maker's own reserved domain. The About dialog names its host; the
    editor's menu opens its address in the user's browser. */
namespace MakerWebSite
{
inline constexpr const char* host = QUILLON_COMPANY_WEB_HOST;

/** The site's front page: "https://", the host and "/". */
inline juce::URL getAddress()
{
    return juce::URL ("https://" + juce::String (host) + "/");
}
} // namespace MakerWebSite
